// The window's commands as QActions: one action per command, with its keys,
// shared by the menu (the menu button of the title area, or F10), the
// buttons and links that run it, and the context menus. Every control's
// tooltip names the keys of its command.
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>

#include "app/qt/chrome_widgets.h"
#include "app/qt/labels.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/sel_button.h"

namespace brakvel::qt {

namespace {

// Joins the keys in the platform's own notation, in the order they are listed: the two sequences
// of "redo" come out as "Ctrl+Shift+Z, Ctrl+Y" where keys are written that way. An empty list
// gives an empty string, which connectCommandControls() takes as the sign to leave the brackets
// off a tooltip.
QString keysText(const QList<QKeySequence>& keys) {
  QStringList texts;
  for (const QKeySequence& k : keys) texts << k.toString(QKeySequence::NativeText);
  return texts.join(QStringLiteral(", "));
}

}  // namespace

// Gives null for a name that createActions() did not register. The callers here use the result
// unchecked, so a renamed command must be renamed in the controls table, the menu lists and the
// context menu hook as well.
QAction* MainWindow::action(const QString& name) const { return actions_.value(name); }

// The match is on the editor's view itself, so focus in another control, such as the search box,
// gives null. Callers must handle that; the edit commands fall back to the article.
QtRichEditor* MainWindow::focusedEditor() const {
  QWidget* focus = QApplication::focusWidget();
  for (QtRichEditor* e : {article_.get(), synonyms_.get(), variations_.get(), result_.get()}) {
    if (e->view() == focus) return e;
  }
  return nullptr;
}

// Fills actions_, which connectCommandControls() and createMenu() look up by name, so it has to
// run before both of them. A slot may be a member function or a lambda, since make passes either
// on to connect() with the window as the receiver.
void MainWindow::createActions() {
  // `onWindow`: the keys work anywhere in the window. The editing commands
  // are not: the editor with the focus takes its own keys.
  auto make = [this](const char* name, const QString& text, const QList<QKeySequence>& keys,
                     auto slot, bool onWindow = true) {
    // The window is the parent and so owns the action; the map, the menus and the controls only
    // refer to it.
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    // A shortcut is live only through a widget that holds its action; adding it to the window
    // itself makes the keys work without the menu.
    if (onWindow) addAction(a);
    connect(a, &QAction::triggered, this, slot);
    // The object name is the key of the map, so names must be unique: a second action of the same
    // name would take the first one's place in every lookup.
    actions_.insert(a->objectName(), a);
    return a;
  };
  using K = QKeySequence;
  // ---- Project
  make("newProject", QStringLiteral("&New project"), {K(Qt::CTRL | Qt::Key_N)},
       &MainWindow::newProject);
  make("openProject", QStringLiteral("&Open project\u2026"), {K(Qt::CTRL | Qt::Key_O)},
       &MainWindow::openProject);
  make("saveProject", QStringLiteral("&Save project"), {K(Qt::CTRL | Qt::Key_S)},
       &MainWindow::saveProject);
  make("saveProjectAs", QStringLiteral("Save project &as\u2026"),
       {K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, &MainWindow::saveProjectAs);
  make("quit", QStringLiteral("&Quit"), {K(Qt::CTRL | Qt::Key_Q)}, &MainWindow::closeThroughPrompt);
  // Alt+F4 where no window manager takes it first.
  auto* altF4 = new QShortcut(K(Qt::ALT | Qt::Key_F4), this);
  // A shortcut of its own rather than a second key of "quit", so the action lists Ctrl+Q alone.
  // Both end in the same slot and so ask the same question.
  connect(altF4, &QShortcut::activated, this, &MainWindow::closeThroughPrompt);

  // ---- Edit (the focused editor's own keys)
  auto editor = [this] {
    // Looked up when a command is triggered, not when the action is made, so one action serves
    // whichever editor has the focus at that moment.
    QtRichEditor* e = focusedEditor();
    return e ? e : article_.get();
  };
  // Undo and redo act on the article whichever editor has the focus, unlike the clipboard commands
  // below. createMenu() enables them by the article's history for the same reason.
  make(
      "undo", QStringLiteral("&Undo"), {K(Qt::CTRL | Qt::Key_Z)}, [this] { article_->undo(); },
      false);
  make(
      "redo", QStringLiteral("&Redo"),
      {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), K(Qt::CTRL | Qt::Key_Y)}, [this] { article_->redo(); },
      false);
  make(
      "cut", QStringLiteral("Cu&t"), {K(Qt::CTRL | Qt::Key_X)},
      [editor] {
        // The focused editor may be a read-only one, and the action stays enabled there, so the
        // check is made here; Paste does the same. Copy and Select all change no text and need no
        // check.
        if (!editor()->ReadOnly()) editor()->CutToClipboard();
      },
      false);
  make(
      "copy", QStringLiteral("&Copy"), {K(Qt::CTRL | Qt::Key_C)},
      [editor] { editor()->CopyToClipboard(); }, false);
  make(
      "paste", QStringLiteral("&Paste"), {K(Qt::CTRL | Qt::Key_V)},
      [editor] {
        if (!editor()->ReadOnly()) editor()->PasteFromClipboard();
      },
      false);
  make(
      "selectAll", QStringLiteral("Select &all"), {K(Qt::CTRL | Qt::Key_A)},
      [editor] { editor()->SelectAll(); }, false);
  // The text after the tab appears in the menu's key column, but it is only a label: the key list
  // is empty, as a click with a modifier is no key sequence. The argument of TakeSentence() picks
  // the sentence (false) or the clause (true).
  make(
      "selectSentence", QStringLiteral("Select &sentence\tCtrl+Click"), {},
      [this] { workspace_->TakeSentence(false); }, false);
  make(
      "selectClause", QStringLiteral("Select c&lause\tCtrl+Shift+Click"), {},
      [this] { workspace_->TakeSentence(true); }, false);

  // ---- Spin
  make("autoSpin", QStringLiteral("Auto-&spin"), {K(Qt::CTRL | Qt::SHIFT | Qt::Key_A)}, [this] {
    // The shortcut works from any page, so the page with the article is shown before its text is
    // changed.
    showEditPage();
    autoSpin();
  });
  make("applyToAll", QStringLiteral("Apply to a&ll"), {}, [this] { workspace_->ApplyToAll(); });
  make("insertMultiline", QStringLiteral("Insert &multiline variation"), {},
       [this] { workspace_->InsertMultilineVariation(); });
  make("switchThesaurus", QStringLiteral("S&witch thesaurus"), {},
       [this] { workspace_->SwitchThesaurus(); });

  // ---- Rewrite (from any page: they show the Rewrite page first)
  make("rewriteArticle", QStringLiteral("&Rewrite article"), {K(Qt::CTRL | Qt::Key_R)}, [this] {
    showRewritePage();
    rewriteArticle();
  });
  make("copyToClipboard", QStringLiteral("Cop&y rewritten article"),
       {K(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}, [this] {
         showRewritePage();
         copyToClipboard();
       });
  make("saveCopies", QStringLiteral("Save rewritten articles\u2026"),
       {K(Qt::CTRL | Qt::SHIFT | Qt::Key_E)}, [this] {
         showRewritePage();
         toggleSavePanel();
       });

  // ---- Find
  make("find", QStringLiteral("&Find\u2026"), {K(Qt::CTRL | Qt::Key_F)}, &MainWindow::focusSearch);
  make("findNext", QStringLiteral("Find &next"), {K(Qt::Key_F3)},
       [this] { workspace_->FindNext(false); });
  // True searches backwards, the same argument that Shift+Enter in the search box passes.
  make("findPrevious", QStringLiteral("Find pre&vious"), {K(Qt::SHIFT | Qt::Key_F3)},
       [this] { workspace_->FindNext(true); });
  make("replace", QStringLiteral("R&eplace\u2026"), {K(Qt::CTRL | Qt::Key_H)},
       &MainWindow::focusReplace);

  // ---- View
  make("editPage", QStringLiteral("&Edit article"), {K(Qt::CTRL | Qt::Key_1)},
       &MainWindow::showEditPage);
  make("rewritePage", QStringLiteral("Re&write article"), {K(Qt::CTRL | Qt::Key_2)},
       &MainWindow::showRewritePage);
  make("options", QStringLiteral("&Options"), {K(Qt::CTRL | Qt::Key_3)},
       &MainWindow::toggleOptions);
  make("about", QStringLiteral("A&bout"), {K(Qt::CTRL | Qt::Key_4)}, &MainWindow::showAboutPage);
  // On many keyboards "+" is Shift+"=", so Ctrl+"=" lets the writer zoom in without holding Shift.
  make("zoomIn", QStringLiteral("Zoom &in"),
       {K(Qt::CTRL | Qt::Key_Plus), K(Qt::CTRL | Qt::Key_Equal)}, [this] { zoomBy(+1); });
  make("zoomOut", QStringLiteral("Zoom o&ut"), {K(Qt::CTRL | Qt::Key_Minus)},
       [this] { zoomBy(-1); });
  make("zoomReset", QStringLiteral("&Normal size"), {K(Qt::CTRL | Qt::Key_0)},
       [this] { setZoom(100); });
  // ---- Format: the article's own sizes, kept in the project (the page
  // bar's "_" and "+").
  make("smallerText", QStringLiteral("&Smaller text"), {K(Qt::CTRL | Qt::Key_BracketLeft)},
       [this] { workspace_->ChangeFontSize(-1); });
  make("largerText", QStringLiteral("&Larger text"), {K(Qt::CTRL | Qt::Key_BracketRight)},
       [this] { workspace_->ChangeFontSize(+1); });
}

// The controls run their command's action and name its keys.
void MainWindow::connectCommandControls() {
  // Each row ties a control to a command by its name in actions_, and the name must exist there,
  // as the loop uses the action without a check. Several controls may share a command, and a
  // command may have no control at all.
  const struct {
    QObject* control;
    const char* action;
    const char* tip;
  } controls[] = {
      {newButton_, "newProject", "Start a new, empty article"},
      {openButton_, "openProject", "Open a project or a text file"},
      {saveButton_, "saveProject", "Save the article as a project"},
      {rewriteButton_, "rewriteArticle", "Make a fresh rewritten copy of the article"},
      {copyButton_, "copyToClipboard",
       "Copy the rewritten copy, or its selection, to the clipboard"},
      {saveCopiesButton_, "saveCopies",
       "Save any number of rewritten copies as text files into a folder"},
      {autoSpinLink_, "autoSpin",
       "Wrap every word of the selection, or of the whole article, that the thesaurus knows "
       "with up to three of its synonyms"},
      {applyToAllLink_, "applyToAll",
       "Put the same variation in place of every other occurrence of the word"},
      {multilineLink_, "insertMultiline", "Put a variation of several lines into the article"},
      {switchThesaurus_, "switchThesaurus", "Open the next thesaurus of the list"},
      {editLabel_, "editPage", "Edit the article"},
      {rewriteLabel_, "rewritePage", "Rewrite the article and take copies out"},
      {optionsLabel_, "options", "Show or hide the options"},
      {aboutLabel_, "about", "About the program"},
      {smallerLabel_, "smallerText", "Make the text one point smaller"},
      {largerLabel_, "largerText", "Make the text one point larger"},
      {searchIcon_, "findNext", "Find again"},
  };
  for (const auto& c : controls) {
    QAction* a = action(QString::fromLatin1(c.action));
    // The cast is unchecked, so every control in the table has to be a widget.
    auto* widget = static_cast<QWidget*>(c.control);
    const QString keys = keysText(a->shortcuts());
    // "Open a project or a text file" becomes "Open a project or a text file (Ctrl+O)", while
    // "applyToAll", which has no keys, keeps its tip bare.
    widget->setToolTip(keys.isEmpty()
                           ? QString::fromLatin1(c.tip)
                           : QStringLiteral("%1 (%2)").arg(QString::fromLatin1(c.tip), keys));
    // The class of the control decides which signal runs the action. A control of none of these
    // three classes would get its tooltip but stay unconnected, so a new kind of control needs a
    // branch here.
    if (auto* b = qobject_cast<SelButton*>(widget)) {
      connect(b, &SelButton::clicked, a, &QAction::trigger);
    } else if (auto* l = qobject_cast<PageLabel*>(widget)) {
      connect(l, &PageLabel::clicked, a, &QAction::trigger);
    } else if (auto* link = qobject_cast<ClickLabel*>(widget)) {
      // Switch Thesaurus and the size labels act on the press, as before.
      const bool onPress =
          widget == switchThesaurus_ || widget == smallerLabel_ || widget == largerLabel_;
      connect(link, onPress ? &ClickLabel::pressed : &ClickLabel::clicked, a, &QAction::trigger);
    }
  }
}

// Needs the actions from createActions(), the article's editor and menuButtonPlace_ to exist
// already. The menus take the shared actions themselves, so a change to an action's text or
// enabled state shows wherever it is listed.
void MainWindow::createMenu() {
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("mainMenu"));
  menu_->setPalette(palette());
  auto add = [this](QMenu* m, std::initializer_list<const char*> names) {
    for (const char* n : names) {
      // An empty name in a list stands for a separator.
      if (*n == '\0') {
        m->addSeparator();
      } else {
        m->addAction(action(QString::fromLatin1(n)));
      }
    }
  };
  QMenu* project = menu_->addMenu(QStringLiteral("&Project"));
  add(project, {"newProject", "openProject"});
  // Added between the two calls of add() so that it sits right after "Open project". It has no
  // entries until showRecentFiles() fills it.
  recentMenu_ = project->addMenu(QStringLiteral("Open &recent"));
  recentMenu_->setObjectName(QStringLiteral("recentMenu"));
  add(project, {"saveProject", "saveProjectAs", "", "quit"});
  QMenu* edit = menu_->addMenu(QStringLiteral("&Edit"));
  add(edit, {"undo", "redo", "", "cut", "copy", "paste", "selectAll", "", "selectSentence",
             "selectClause"});
  QMenu* spin = menu_->addMenu(QStringLiteral("&Spin"));
  add(spin, {"autoSpin", "applyToAll", "insertMultiline", "", "switchThesaurus"});
  QMenu* rewrite = menu_->addMenu(QStringLiteral("&Rewrite"));
  add(rewrite, {"rewriteArticle", "copyToClipboard", "saveCopies"});
  QMenu* find = menu_->addMenu(QStringLiteral("&Find"));
  add(find, {"find", "findNext", "findPrevious", "replace"});
  QMenu* view = menu_->addMenu(QStringLiteral("&View"));
  add(view, {"editPage", "rewritePage", "options", "about", "", "zoomIn", "zoomOut", "zoomReset"});
  QMenu* format = menu_->addMenu(QStringLiteral("F&ormat"));
  add(format, {"largerText", "smallerText"});
  // Brought up to date each time the Edit menu is about to open, from the same editor the two
  // actions work on.
  connect(edit, &QMenu::aboutToShow, this, [this] {
    action(QStringLiteral("undo"))->setEnabled(article_->canUndo());
    action(QStringLiteral("redo"))->setEnabled(article_->canRedo());
  });
  // Tied to the Project menu rather than to the submenu, so that the submenu is filled and
  // enabled, or greyed when there are no files, before the writer can reach it.
  connect(project, &QMenu::aboutToShow, this, &MainWindow::showRecentFiles);

  menuButton_ = new QToolButton(menuButtonPlace_);
  menuButton_->setObjectName(QStringLiteral("menuButton"));
  menuButton_->setText(QStringLiteral("\u2630"));
  menuButton_->setToolTip(QStringLiteral("Menu: every command with its keys (F10)"));
  menuButton_->setAccessibleName(QStringLiteral("Menu"));
  menuButton_->setMenu(menu_);
  menuButton_->setPopupMode(QToolButton::InstantPopup);
  menuButton_->setAutoRaise(true);
  // Focus by Tab only: a click on the button leaves the focus in the editor, so that Cut, Copy and
  // Paste chosen from the menu still find it through focusedEditor().
  menuButton_->setFocusPolicy(Qt::TabFocus);
  auto* place = new QHBoxLayout(menuButtonPlace_);
  place->setContentsMargins(0, 0, 4, 0);
  place->addWidget(menuButton_);
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(f10, &QShortcut::activated, menuButton_, &QToolButton::showMenu);

  // The article's context menu: the clause and sentence commands after the
  // editing ones.
  article_->view()->addContextMenuHook([this](QMenu& m, const QPoint&) {
    m.addSeparator();
    m.addAction(action(QStringLiteral("selectSentence")));
    m.addAction(action(QStringLiteral("selectClause")));
    m.addAction(action(QStringLiteral("applyToAll")));
    m.addAction(action(QStringLiteral("autoSpin")));
  });
}

// Builds the submenu afresh from recentFiles_, newest first. Clearing it also deletes the entries
// made the last time, so no pointer to them may be kept.
void MainWindow::showRecentFiles() {
  recentMenu_->clear();
  for (const QString& file : recentFiles_) {
    QAction* a = recentMenu_->addAction(QFileInfo(file).fileName());
    a->setToolTip(file);
    a->setData(file);
    // The path is captured by value: the entry keeps its own copy, whatever happens to
    // recentFiles_ while the file is being opened.
    connect(a, &QAction::triggered, this, [this, file] { openFile(file); });
  }
  recentMenu_->setEnabled(!recentFiles_.isEmpty());
}

// Moves the file to the front of the list, without duplicates, and drops the oldest beyond
// kRecentFiles. With a, b, c in the list, using c gives c, a, b.
void MainWindow::projectFileUsed(const QString& path) {
  // The absolute path makes a file named relatively and in full count as one entry, as removeAll()
  // compares plain strings.
  const QString file = QFileInfo(path).absoluteFilePath();
  recentFiles_.removeAll(file);
  recentFiles_.prepend(file);
  while (recentFiles_.size() > kRecentFiles) recentFiles_.removeLast();
  // Stored at once, so the list does not depend on the window being closed in the usual way.
  saveSettings();
}

void MainWindow::openFile(const QString& path) { workspace_->OpenFile(path.toStdString()); }

void MainWindow::focusSearch() {
  // With the old text selected, typing starts a new search and Enter repeats the old one.
  searchBox_->setFocus(Qt::ShortcutFocusReason);
  searchBox_->selectAll();
}

void MainWindow::focusReplace() {
  // Shown before the focus is set, as a hidden box cannot take the keyboard.
  replaceRow_->setVisible(true);
  // With nothing to search for yet, the writer starts in the search box; otherwise the replacement
  // is what remains to be typed.
  if (searchBox_->text().isEmpty()) {
    focusSearch();
  } else {
    replaceBox_->setFocus(Qt::ShortcutFocusReason);
    replaceBox_->selectAll();
  }
}

// Steps are added, not multiplied: each one changes the percentage by kZoomStep, from the keys and
// from Ctrl+wheel alike.
void MainWindow::zoomBy(int steps) { setZoom(zoom() + steps * kZoomStep); }

// The article's zoom stands for all the views, since setZoom() gives them the same percentage.
int MainWindow::zoom() const { return article_->zoom(); }

// The views of the article and its copies zoom together; the article's own
// sizes stay as they are.
void MainWindow::setZoom(int percent) {
  // The synonyms' editor is left out and keeps its size.
  for (QtRichEditor* e : {article_.get(), variations_.get(), result_.get()}) e->setZoom(percent);
}

}  // namespace brakvel::qt
