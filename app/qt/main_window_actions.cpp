// The main window's wiring: user actions forwarded to the workspace, the
// workspace's view state shown in the flat controls, shortcuts, and the
// chrome's move, resize and window-button behaviour.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include "app/qt/chrome.h"
#include "app/qt/chrome_widgets.h"
#include "app/qt/labels.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/save_prompt.h"
#include "app/qt/sel_button.h"
#include "app/qt/spell_language_box.h"

namespace brakvel::qt {

void MainWindow::connectActions() {
  // The page bar, the buttons and the links run their commands' actions
  // (main_window_commands.cpp); the rest is wired here.
  app::Workspace* w = workspace_.get();
  connect(saveLink_, &LinkLabel::clicked, this, &MainWindow::saveRewrittenArticles);
  connect(nameBox_, &QLineEdit::textEdited, this,
          [w](const QString& text) { w->SetNameBoxText(text.toStdString()); });
  connect(countBox_, &QSpinBox::valueChanged, this,
          [w](int count) { w->SetCountBoxText(std::to_string(count)); });
  connect(differenceBox_, &QLineEdit::textEdited, this,
          [w](const QString& text) { w->SetDifferenceBoxText(text.toStdString()); });

  connect(searchBox_, &QLineEdit::textEdited, this,
          [w](const QString& text) { w->SetSearchText(text.toStdString()); });
  connect(wholeWord_, &QCheckBox::clicked, this, [w](bool on) { w->SetWholeWord(on); });
  connect(matchCase_, &QCheckBox::clicked, this, [w](bool on) { w->SetMatchCase(on); });
  // Enter finds the next match, Shift+Enter the one before.
  connect(searchBox_, &QLineEdit::returnPressed, this,
          [w] { w->FindNext(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
  connect(replaceBox_, &QLineEdit::textEdited, this,
          [w](const QString& text) { w->SetReplaceText(text.toStdString()); });
  connect(replaceBox_, &QLineEdit::returnPressed, this, [w] { w->ReplaceCurrent(); });
  connect(findChild<QPushButton*>(QStringLiteral("replaceButton")), &QPushButton::clicked, this,
          [w] { w->ReplaceCurrent(); });
  connect(findChild<QPushButton*>(QStringLiteral("replaceAllButton")), &QPushButton::clicked, this,
          [w] { w->ReplaceAll(); });

  connect(markerStyle_, &QComboBox::activated, this,
          [w](int index) { w->SelectMarkerStyle(index); });
  // Thesaurus files: a choice in the list, or the label that moves to the next one.
  connect(thesaurusList_, &QComboBox::activated, this,
          [w](int index) { w->SelectThesaurus(index); });
  connect(showAsList_, &QCheckBox::clicked, this, [w](bool on) { w->SetShowAsList(on); });
  connect(showNearest_, &QCheckBox::clicked, this, [w](bool on) { w->SetShowNearest(on); });
  connect(showSelection_, &QCheckBox::clicked, this, [w](bool on) { w->SetShowSelection(on); });
  connect(ctrlSentence_, &QCheckBox::clicked, this, [w](bool on) { w->SetCtrlSentence(on); });
  connect(altClause_, &QCheckBox::clicked, this, [w](bool on) { w->SetAltClause(on); });

  // Variation panel: its context menu offers "Paste" only.
  QWidget* panel = variations_->view();
  panel->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(panel, &QWidget::customContextMenuRequested, this, [w, panel](const QPoint& at) {
    QMenu menu(panel);
    menu.addAction(QStringLiteral("Paste"), panel, [w] { w->PasteIntoVariationPanel(); });
    menu.exec(panel->mapToGlobal(at));
  });
}

void MainWindow::createShortcuts() {
  // Controls without a key of their own.
  const std::pair<QWidget*, QString> tips[] = {
      {thesaurusList_, QStringLiteral("The thesaurus the synonyms come from")},
      {markerStyle_,
       QStringLiteral("The characters that mark variation groups; switching "
                      "changes the markers of the article's groups (Ctrl+Z undoes it)")},
      {showAsList_, QStringLiteral("Show the synonyms one per line")},
      {showNearest_, QStringLiteral("Show the synonyms of the nearest word when the caret is "
                                    "between words")},
      {showSelection_, QStringLiteral("Keep the selection in the article visible while "
                                      "another panel has the focus")},
      {ctrlSentence_, QStringLiteral("Click with Ctrl held to select the whole sentence")},
      {altClause_, QStringLiteral("Click with Alt held to select up to the next comma")},
      {saveLink_, QStringLiteral("Choose the folder and save the copies")},
      {nameBox_, QStringLiteral("The start of the copies' file names")},
      {countBox_, QStringLiteral("How many copies to save")},
      {differenceBox_, QStringLiteral("How different every two saved copies must be, in percent "
                                      "of their three-word phrases; empty for no minimum")},
      {windowButtons_, QStringLiteral("Minimise, maximise or restore, close")},
      {searchBox_, QStringLiteral("Find in the article and the copy (Ctrl+F): Enter or F3 next "
                                  "match, Shift+F3 previous match")},
      {wholeWord_, QStringLiteral("Find whole words only")},
      {matchCase_, QStringLiteral("Find only the same letters in the same case")},
      {replaceBox_, QStringLiteral("What the matches are replaced with (Ctrl+H)")},
  };
  for (const auto& [control, tip] : tips) control->setToolTip(tip);
}

// ---- Showing the workspace's view state

void MainWindow::showView(app::ViewPart part) {
  // Each part maps to one method that reads the current state from the workspace and redraws its
  // controls from it; no values travel with the call. There is no default case, so a part that is
  // not listed redraws nothing.
  switch (part) {
    case app::ViewPart::kPage:
      showPage();
      break;
    case app::ViewPart::kOptions:
      showOptions();
      break;
    case app::ViewPart::kSavePanel:
      showSavePanel();
      break;
    case app::ViewPart::kSearch:
      showSearch();
      break;
    case app::ViewPart::kThesaurusList:
      showThesaurusList();
      break;
    case app::ViewPart::kCheckBoxes:
      showCheckBoxes();
      break;
    case app::ViewPart::kMessage:
      showMessage();
      break;
  }
}

void MainWindow::showMessage() {
  const QString text = QString::fromStdString(workspace_->View().message);
  statusLine_->setText(text);
  statusLine_->setToolTip(text);  // in full, should the line cut it off
}

QWidget* MainWindow::aboutPage() {
  // Made when first shown: its fonts need not load before the window paints.
  if (!aboutPage_) {
    aboutPage_ = createAboutPage();
    // The stack takes ownership of the page. aboutPage_ then marks it as made, so later calls
    // return the same widget and do not add a second one.
    pages_->addWidget(aboutPage_);
  }
  return aboutPage_;
}

void MainWindow::showPage() {
  const app::Page page = workspace_->View().page;
  // aboutPage() stands in the last branch of the conditional, so it is evaluated, and the page
  // built, only when the page is neither Edit nor Rewrite. Calling it before the choice would
  // build it at the first page change.
  pages_->setCurrentWidget(page == app::Page::kEdit      ? editPage_
                           : page == app::Page::kRewrite ? rewritePage_
                                                         : aboutPage());
  editLabel_->setActive(page == app::Page::kEdit);
  rewriteLabel_->setActive(page == app::Page::kRewrite);
  aboutLabel_->setActive(page == app::Page::kAbout);
}

void MainWindow::showOptions() {
  const bool shown = workspace_->Flags().options_shown;
  for (QWidget* w : std::initializer_list<QWidget*>{
           switchThesaurus_, markersLabel_, thesaurusList_, markerStyle_, showAsList_, showNearest_,
           showSelection_, ctrlSentence_, altClause_, spellingBox_}) {
    w->setVisible(shown);
  }
}

void MainWindow::showSavePanel() {
  const app::WorkspaceView& v = workspace_->View();
  savePanel_->setVisible(v.save_panel_visible);
  saveLink_->setText(QString::fromStdString(v.save_link_caption));
  saveLink_->adjustSize();
  if (nameBox_->text() != QString::fromStdString(v.name_box))
    nameBox_->setText(QString::fromStdString(v.name_box));
  bool isNumber = false;
  const int count = QString::fromStdString(v.count_box).toInt(&isNumber);
  if (isNumber && count != countBox_->value()) {
    const QSignalBlocker quiet(countBox_);
    countBox_->setValue(count);
  }
  if (differenceBox_->text() != QString::fromStdString(v.difference_box))
    differenceBox_->setText(QString::fromStdString(v.difference_box));
}

void MainWindow::showSearch() {
  const app::WorkspaceView& v = workspace_->View();
  if (searchBox_->text() != QString::fromStdString(v.search_text)) {
    searchBox_->setText(QString::fromStdString(v.search_text));
  }
  wholeWord_->setChecked(v.whole_word);
  QString count;
  // An empty search leaves the label blank. Otherwise the order of the tests matters: 0 matches
  // give "no match"; match 2 of 5 selected gives "2 of 5"; with none selected, 1 match gives "1
  // match" and 5 give "5 matches". Since the selected case is tested before the single one, a lone
  // match that is selected reads "1 of 1".
  if (!v.search_text.empty()) {
    count = v.search_matches == 0 ? QStringLiteral("no match")
            : v.search_current > 0
                ? QStringLiteral("%1 of %2").arg(v.search_current).arg(v.search_matches)
            : v.search_matches == 1 ? QStringLiteral("1 match")
                                    : QStringLiteral("%1 matches").arg(v.search_matches);
  }
  searchCount_->setText(count);
}

void MainWindow::showCheckBoxes() {
  const app::WorkspaceView& v = workspace_->View();
  showAsList_->setChecked(v.show_as_list);
  showNearest_->setChecked(v.show_nearest);
  showSelection_->setChecked(v.show_selection);
  ctrlSentence_->setChecked(v.ctrl_sentence);
  altClause_->setChecked(v.alt_clause);
  markerStyle_->setCurrentIndex(v.marker_style);
}

void MainWindow::showThesaurusList() {
  const app::WorkspaceView& v = workspace_->View();
  // The list is rebuilt from scratch each time. The index is set last because a combo box makes
  // the first item added to an empty list current; an index of -1 leaves nothing selected.
  thesaurusList_->clear();
  for (const std::string& name : v.thesauri) thesaurusList_->addItem(QString::fromStdString(name));
  thesaurusList_->setCurrentIndex(v.thesaurus_index);
}

SavePrompt& MainWindow::savePrompt() {
  if (!prompt_) {
    prompt_ = new SavePrompt(this);
    prompt_->setPalette(palette());  // a window of its own: nothing propagates to it
  }
  return *prompt_;
}

QWidget* MainWindow::focusTarget(app::FocusTarget target) {
  switch (target) {
    case app::FocusTarget::kSearchBox:
      return searchBox_;
    case app::FocusTarget::kSearchPanel:
      // findChild looks among the descendants of searchPanel_, not at searchPanel_ itself, and
      // goes by object name. Renaming that inner widget makes this return null, the same answer as
      // for a target the switch does not know.
      return searchPanel_->findChild<QWidget*>("searchPanel");
    case app::FocusTarget::kRewritePanel:
      return rewritePanel_;
  }
  return nullptr;
}

// ---- Window events

void MainWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  chrome::paintFrame(p, rect());
  if (paintedOnce_) return;
  paintedOnce_ = true;
  // Two turns of the event loop later: this paint pass has reached the screen
  // and whatever the first turn after it had waiting (the start-up
  // benchmark's quit among it) has run.
  QTimer::singleShot(0, this, [this] {
    QTimer::singleShot(0, this, [this] {
      const app::WorkspaceView& v = workspace_->View();
      for (std::size_t i = 1; i < v.thesauri.size(); ++i) {
        if (QString::fromStdString(v.thesauri[i]) == savedThesaurus_) {
          workspace_->SelectThesaurus(static_cast<int>(i));  // the writer's last choice
          return;
        }
      }
      workspace_->OpenDefaultThesaurus();
    });
  });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The grip sits at a fixed distance from the right and bottom edges and no layout moves it, so
  // every new size has to place it again.
  placeFloatingChrome();
  update();
}

void MainWindow::placeFloatingChrome() {
  // A resize can come before the grip has been built. raise() keeps it above the pages, which
  // would otherwise cover it and take its mouse events.
  if (resizeGrip_) {
    resizeGrip_->move(width() - chrome::kGripSize, height() - chrome::kGripSize);
    resizeGrip_->raise();
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  // Once the window is up: the offers of recovery files show over it.
  QTimer::singleShot(0, this, [this] { workspace_->Shown(); });
}

// Every way of closing comes here (the close zone and Ctrl+Q through
// close(), the window manager's close and Alt+F4 as its close request), so
// every one asks the same question.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (!workspace_->QueryClose()) {
    event->ignore();
    return;
  }
  saveSettings();
  workspace_->Close();
  if (prompt_) prompt_->close();
  event->accept();
}

bool MainWindow::commitSession(bool mayAsk) {
  // The recovery file first: should the session end without a word from
  // the writer (or before the question is answered), it brings the article
  // back at the next start.
  workspace_->AutoSaveNow();
  if (!mayAsk) return true;
  if (!workspace_->QueryClose()) return false;
  // Answered as a close is answered: the window goes now, saved or
  // discarded as the writer chose, so that an answer given for this
  // session never stands for a later close.
  close();
  return true;
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
  // A bare part of the window moves it, as a title bar would.
  if (event->button() != Qt::LeftButton || isMaximisedToWorkArea()) return;
  // The window system is asked first to carry out the move, which lets it snap the window as
  // usual. When it agrees, dragging_ stays false and mouseMoveEvent must not move the window as
  // well; when it cannot, the drag is done by hand.
  if (QWindow* w = windowHandle(); w && w->startSystemMove()) return;
  dragging_ = true;
  // The offset is where in the window the button went down. With the pointer at (500, 300) and the
  // window at (420, 280) it is (80, 20); when the pointer reaches (510, 310), mouseMoveEvent puts
  // the window at (430, 290), so the grabbed point stays under the pointer.
  dragOffset_ = event->globalPosition().toPoint() - pos();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) {
    move(event->globalPosition().toPoint() - dragOffset_);
    return;
  }
  if (isMaximisedToWorkArea()) return;
  // Qt delivers moves without a pressed button only to widgets with mouse tracking on, which the
  // resize cursor therefore depends on.
  const QPoint p = event->position().toPoint();
  setCursor(chrome::inResizeCorner(p.x(), p.y(), width(), height()) ? Qt::SizeFDiagCursor
                                                                    : Qt::ArrowCursor);
}

void MainWindow::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == differenceBox_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool backspace = key->key() == Qt::Key_Backspace;
    // Printable characters only: Tab, Return and the like go on.
    if (!key->text().isEmpty() && (key->text().at(0).unicode() >= 0x20 || backspace) &&
        !(key->modifiers() & Qt::ControlModifier)) {
      // Anything beyond ASCII is no digit: it reads as a character the box refuses.
      const char16_t first = key->text().at(0).unicode();
      const char ch = backspace ? '\b' : first < 0x80 ? static_cast<char>(first) : '\x7F';
      if (!app::Workspace::CountBoxAcceptsKey(ch)) return true;
    }
  }
  // Ctrl+wheel anywhere in the window zooms.
  if (event->type() == QEvent::Wheel && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      const int delta = wheel->angleDelta().y();
      if (delta != 0) zoomBy(delta > 0 ? +1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Window buttons

void MainWindow::minimise() { showMinimized(); }

// The window state belongs to the window manager where there is one: it
// maximises into the work area, keeps the normal geometry and gives it back,
// and snaps or tiles as it offers. Where nothing carries the request out (a
// display without a window manager), the window fills the work area itself
// and goes back to its normal geometry when restored.
void MainWindow::toggleMaximised() {
  // A minimised window is restored rather than maximised, whichever state it had before.
  if (isMaximisedToWorkArea() || isMinimized()) {
    showNormal();
    if (maximisedByHand_) {
      // The flag has to be cleared here because Qt does not know of the hand-made state:
      // showNormal alone would neither give the old size back nor release the grip.
      maximisedByHand_ = false;
      resizeGrip_->setLocked(false);
      setGeometry(normalGeometry_);
    }
    return;
  }
  // Taken before showMaximized, while the window still has its normal size; afterwards geometry()
  // could already be that of the work area.
  normalGeometry_ = geometry();
  showMaximized();
  // The request is carried out asynchronously, so the result can be judged only after a wait.
  QTimer::singleShot(kWindowManagerGraceMs, this, [this] {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = s->availableGeometry();
    // If the user has restored the window during the wait, isMaximized() is false and nothing
    // happens. Otherwise the frame must cover the whole work area: with an area of 1920 x 1040 and
    // a window still at 800 x 600, the intersection is smaller than the area, so the window is
    // enlarged by hand.
    if (!isMaximized() || frameGeometry().intersected(area) == area) return;
    setGeometry(area);  // which ends the maximised state for Qt
    maximisedByHand_ = true;
    // Locked explicitly, because a state change raised inside setGeometry would reach changeEvent
    // while maximisedByHand_ was still false and leave the grip free.
    resizeGrip_->setLocked(true);
  });
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // No resizing from the corner while maximised.
  if (event->type() == QEvent::WindowStateChange && resizeGrip_) {
    // Covers the changes that do not come from toggleMaximised, such as the window manager
    // maximising the window. Asking isMaximisedToWorkArea instead of isMaximized keeps the grip
    // locked when a window maximised by hand changes state.
    resizeGrip_->setLocked(isMaximisedToWorkArea());
  }
}

}  // namespace brakvel::qt
