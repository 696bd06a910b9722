/*
 * Builds a small fixed-size dialog and turns a click on one of its three link labels into the
 * return value of ask(). A click runs answerWith, which stores the answer and ends the modal loop
 * that ask() is waiting in. The dialog can be shown again and again, so ask() clears the stored
 * answer before each run.
 */
#include "app/qt/save_prompt.h"

#include <QLabel>
#include <QPainter>

#include "app/qt/chrome.h"
#include "app/qt/labels.h"

namespace brakvel::qt {

SavePrompt::SavePrompt(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("savePrompt"));
  setModal(true);
  setFixedSize(309, 104);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  auto* header = new QLabel(this);
  // The strip of 300 x 58 pixels shrinks to height 26 with its proportions kept: 300 * 26 / 58
  // gives a width of 134.
  header->setPixmap(QPixmap::fromImage(
      chrome::headerPicture().copy(0, 22, 300, 58).scaledToHeight(26, Qt::SmoothTransformation)));
  header->move(8, 8);

  auto* question = new QLabel(QStringLiteral("Would you like to save current project?"), this);
  question->setFont(chrome::arial(13));
  question->setGeometry(8, 40, 293, 20);
  question->setAlignment(Qt::AlignCenter);

  yes_ = new LinkLabel(QStringLiteral("Yes"), LinkLabel::Kind::Command, this);
  no_ = new LinkLabel(QStringLiteral("No"), LinkLabel::Kind::Command, this);
  cancel_ = new LinkLabel(QStringLiteral("Cancel"), LinkLabel::Kind::Command, this);
  yes_->move(30, 72);
  no_->move(140, 72);
  cancel_->move(238, 72);
  for (LinkLabel* l : {yes_, no_, cancel_}) l->adjustSize();

  connect(yes_, &LinkLabel::clicked, this, [this] { answerWith(Yes); });
  connect(no_, &LinkLabel::clicked, this, [this] { answerWith(No); });
  connect(cancel_, &LinkLabel::clicked, this, [this] { answerWith(Cancel); });
}

SavePrompt::Answer SavePrompt::ask() {
  // Escape closes the dialog without passing through answerWith, so without this reset the
  // previous answer would be returned again.
  answer_ = NotAnswered;
  exec();
  return answer_;
}

void SavePrompt::answerWith(Answer answer) {
  answer_ = answer;
  done(answer);
}

void SavePrompt::showEvent(QShowEvent* event) {
  if (QWidget* w = parentWidget()) {
    // For an owner of 947 x 671 at (100, 100) the centre is (573, 435), and the prompt's corner
    // goes to (419, 383).
    move(w->geometry().center() - QPoint(width() / 2, height() / 2));
  }
  QDialog::showEvent(event);
}

void SavePrompt::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), chrome::kLightFrame);
  p.fillRect(rect().adjusted(4, 4, -4, -4), Qt::white);
}

}  // namespace brakvel::qt
