/*
 * Builds a modal question with three buttons and runs it as a blocking call that returns the
 * chosen answer. Button clicks, letter keys, Escape and closing the window all end in answerWith,
 * which stores the answer and stops the event loop that ask waits in. The same object can be asked
 * again, so ask clears the old answer and showEvent restores focus and position each time.
 */
#include "app/qt/save_prompt.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/qt/chrome.h"

namespace brakvel::qt {

SavePrompt::SavePrompt(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("savePrompt"));
  setWindowTitle(QStringLiteral("Save the project?"));
  setModal(true);

  auto* header = new QLabel(this);
  header->setPixmap(QPixmap::fromImage(
      chrome::headerPicture().copy(0, 22, 300, 58).scaledToHeight(26, Qt::SmoothTransformation)));
  auto* question = new QLabel(QStringLiteral("Would you like to save current project?"), this);
  question->setFont(chrome::arial(13));
  question->setAlignment(Qt::AlignCenter);

  yes_ = new QPushButton(QStringLiteral("&Yes"), this);
  no_ = new QPushButton(QStringLiteral("&No"), this);
  cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
  yes_->setToolTip(QStringLiteral("Save the project, then go on"));
  no_->setToolTip(QStringLiteral("Go on without saving: the changes are lost"));
  cancel_->setToolTip(QStringLiteral("Go back to the article (Esc)"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {yes_, no_, cancel_}) {
    b->setAutoDefault(true);  // Return takes the focused answer
    buttons->addWidget(b);
  }
  yes_->setDefault(true);
  buttons->addStretch(1);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(12, 10, 12, 12);
  col->addWidget(header, 0, Qt::AlignLeft);
  col->addWidget(question);
  col->addSpacing(6);
  col->addLayout(buttons);

  connect(yes_, &QPushButton::clicked, this, [this] { answerWith(Yes); });
  connect(no_, &QPushButton::clicked, this, [this] { answerWith(No); });
  connect(cancel_, &QPushButton::clicked, this, [this] { answerWith(Cancel); });
}

// NotAnswered has no button and gives null, so callers must check for it.
QPushButton* SavePrompt::button(Answer answer) const {
  switch (answer) {
    case Yes:
      return yes_;
    case No:
      return no_;
    case Cancel:
      return cancel_;
    case NotAnswered:
      break;
  }
  return nullptr;
}

SavePrompt::Answer SavePrompt::ask() {
  answer_ = NotAnswered;
  exec();
  return answer_;
}

// The answer is stored before done, so a slot run by the finished signal already reads it. The
// value also becomes the dialog's result code: Yes is 1, the same as QDialog::Accepted, while
// Cancel is 3, not Rejected, so the rejected signal isn't emitted.
void SavePrompt::answerWith(Answer answer) {
  answer_ = answer;
  done(answer);
}

void SavePrompt::reject() { answerWith(Cancel); }

// The mnemonics, with Alt or without it as message boxes take them (and
// with Alt even where no shortcut map reaches the prompt).
void SavePrompt::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is dropped before comparing; Ctrl or Shift with a letter still goes to
  // QDialog.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::NoModifier || mods == Qt::AltModifier) {
    switch (event->key()) {
      case Qt::Key_Y:
        answerWith(Yes);
        return;
      case Qt::Key_N:
        answerWith(No);
        return;
      case Qt::Key_C:
        answerWith(Cancel);
        return;
      default:
        break;
    }
  }
  QDialog::keyPressEvent(event);
}

void SavePrompt::showEvent(QShowEvent* event) {
  // The size must be settled before the move, which uses it: a 300 by 120 prompt starts 150 left
  // of and 60 above the parent's centre.
  adjustSize();
  if (QWidget* w = parentWidget()) {
    move(w->geometry().center() - QPoint(width() / 2, height() / 2));
  }
  yes_->setFocus(Qt::OtherFocusReason);
  QDialog::showEvent(event);
}

void SavePrompt::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), chrome::kLightFrame);
  // Insetting by 4 leaves the first fill visible as a 4-pixel border, which the layout's margins
  // of 10 and 12 keep clear of widgets.
  p.fillRect(rect().adjusted(4, 4, -4, -4), palette().color(QPalette::Window));
}

}  // namespace brakvel::qt
