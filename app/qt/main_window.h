// MainWindow: the frameless main window of Brakvel Article Rewriter.
//
// A thin client of app::Workspace: it builds the widgets (header, window
// buttons, search box, page bar, the Edit, Rewrite and About pages, the
// option panel, the save prompt), draws its own frame, and forwards every
// user action to the workspace, showing what the workspace reports through
// the platform's ViewChanged. The window owns the four editors, the desktop
// platform, the thesaurus access and the workspace; the workspace is
// destroyed first.
#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "app/qt/desktop_platform.h"
#include "app/workspace.h"
#include "thesaurus/thesaurus_access.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace brakvel::qt {

class ArticleStatusBar;
class ClickLabel;
class LinkLabel;
class PageLabel;
class QtRichEditor;
class ResizeGrip;
class SavePrompt;
class SelButton;
class SpellCheck;
class SpellLanguageBox;
class SynonymRanking;

class MainWindow : public QWidget, public DesktopPlatform::Window {
  Q_OBJECT
 public:
  // Folders default to those of the running program.
  explicit MainWindow(app::WorkspaceFolders folders = defaultFolders(),
                      std::unique_ptr<thesaurus::ThesaurusAccess> thesaurus = nullptr);
  ~MainWindow() override;

  static app::WorkspaceFolders defaultFolders();

  // An article this long (a project, a text file or a recovery file) opens
  // with a progress bar and Cancel: bench/qt/large_article opens 8 MB in
  // 0.28 s and 16 MB in 0.57 s on a 15-core machine, so about half a second
  // from here on a laptop of half its speed.
  static constexpr int kLongArticleChars = 8'000'000;
  static constexpr QSize kMinimumSize{900, 600};
  static constexpr QSize kDefaultSize{947, 671};

  // The grey hint of the empty article editor.
  static constexpr char kArticleHint[] =
      "Paste or type your article here.\n"
      "Click a word to see its synonyms; click synonyms to build a group of\n"
      "alternatives such as <quick~fast>, which replaces the word at once.\n"
      "Then press \"Rewrite article\" on the Rewrite page for fresh copies.";

  app::Workspace& workspace() { return *workspace_; }
  DesktopPlatform& platform() { return *platform_; }
  // Made when first asked for: most runs never ask.
  SavePrompt& savePrompt() override;
  QtRichEditor& articleEditor() { return *article_; }
  QtRichEditor& synonymView() { return *synonyms_; }
  QtRichEditor& variationPanel() { return *variations_; }
  QtRichEditor& resultView() { return *result_; }
  ArticleStatusBar& articleStatus() { return *articleStatus_; }
  SpellCheck& spellCheck() { return *spellCheck_; }
  SynonymRanking& synonymRanking() { return *ranking_; }
  bool isMaximisedToWorkArea() const { return isMaximized() || maximisedByHand_; }

  // ---- Page bar
  void showEditPage() { workspace_->ShowEditPage(); }
  void showRewritePage() { workspace_->ShowRewritePage(); }
  void toggleOptions() { workspace_->ToggleOptions(); }
  void showAboutPage() { workspace_->ShowAboutPage(); }
  // ---- Projects (Edit page)
  void newProject() { workspace_->NewProject(); }
  void openProject() { workspace_->OpenProject(); }
  // Opens a file named on the command line or in the recent files.
  void openFile(const QString& path);
  // Before show(): the window restores this recovery file of a window no
  // longer running instead of offering any.
  void restoreOnShow(const QString& recoveryFile) {
    workspace_->RestoreOnShow(recoveryFile.toStdString());
  }
  void saveProject() { workspace_->SaveProject(); }
  void saveProjectAs() { workspace_->SaveProjectAs(); }
  // ---- Output (Rewrite page)
  void rewriteArticle() { workspace_->RewriteArticle(); }
  void copyToClipboard() { workspace_->CopyToClipboard(); }
  void toggleSavePanel() { workspace_->ToggleSavePanel(); }
  void saveRewrittenArticles() { workspace_->SaveLinkClicked(); }
  // ---- Edit page: auto-spin, ranked by the context model on a worker
  // thread when one is set (main_window_model.cpp).
  void autoSpin();
  // ---- Window buttons
  void minimise();
  void toggleMaximised();
  void closeThroughPrompt() { workspace_->CloseZoneClicked(); }
  // ---- Find, zoom
  // ---- Context model (main_window_model.cpp): a folder or a cached hub
  // name, "" for none, loaded on a worker thread; a model that cannot be
  // used is told in the status line and none is kept.
  void setContextModel(const QString& name);
  // ---- Find, zoom
  void focusSearch();   // Ctrl+F
  void focusReplace();  // Ctrl+H: shows the replace row
  // The view zoom (Ctrl+plus, Ctrl+minus, Ctrl+0, Ctrl+wheel) of the
  // article and the copies, in percent, kept in the settings; the page bar's
  // "_" and "+" change the article's own sizes instead.
  void zoomBy(int steps);
  void setZoom(int percent);
  int zoom() const;
  static constexpr int kZoomStep = 10;

  // ---- Commands: every one a QAction, by name ("newProject", "undo",
  // "findNext", ...), shared by the menu, the controls and the context menus.
  QAction* action(const QString& name) const;
  QMenu* mainMenu() const { return menu_; }
  const QStringList& recentFiles() const { return recentFiles_; }
  static constexpr int kRecentFiles = 8;

  // ---- Settings (QSettings in $XDG_CONFIG_HOME/brakvel-rewriter): the
  // thesaurus, the marker style, the options, the window's geometry, the
  // recent files and the dialogs' folder. Read at start, written on close
  // and when a project file is used.
  void saveSettings();
  static void resetSettings();
  // The desktop session is ending: keeps the article in the recovery file,
  // then, when it may ask, asks as a close does (false: the writer
  // cancelled, the session should not end) and closes the window after Yes
  // or No.
  bool commitSession(bool mayAsk);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // DesktopPlatform::Window
  QWidget* focusTarget(app::FocusTarget target) override;
  void showView(app::ViewPart part) override;
  void projectFileUsed(const QString& path) override;

  QWidget* createChrome();
  QWidget* createSearchPanel();
  QWidget* createPageBar();
  QWidget* createEditPage();
  QWidget* createOptionPanel();
  QWidget* createModelOptions(QWidget* panel);
  void connectContextModel();
  QWidget* createRewritePage();
  QWidget* createAboutPage();
  QWidget* aboutPage();
  void connectActions();
  void createShortcuts();
  void createActions();
  void connectCommandControls();
  void createMenu();
  void showRecentFiles();
  void restoreSettings();
  void fitToScreen();
  void setTabOrders();
  QtRichEditor* focusedEditor() const;
  void showPage();
  void showOptions();
  void showSavePanel();
  void showSearch();
  void showCheckBoxes();
  void showThesaurusList();
  void showMessage();
  void placeFloatingChrome();

  // Editors and services first: the workspace below uses them.
  std::unique_ptr<QtRichEditor> article_;
  std::unique_ptr<QtRichEditor> synonyms_;
  std::unique_ptr<QtRichEditor> variations_;
  std::unique_ptr<QtRichEditor> result_;
  SavePrompt* prompt_ = nullptr;
  std::unique_ptr<DesktopPlatform> platform_;
  std::unique_ptr<thesaurus::ThesaurusAccess> thesaurus_;
  std::unique_ptr<SpellCheck> spellCheck_;  // of the article editor
  std::unique_ptr<app::Workspace> workspace_;
  std::unique_ptr<SynonymRanking> ranking_;  // of the synonym view, over the workspace

  // Chrome
  QWidget* windowButtons_ = nullptr;
  ResizeGrip* resizeGrip_ = nullptr;
  QWidget* searchPanel_ = nullptr;
  QWidget* menuButtonPlace_ = nullptr;  // where the menu button goes in the title area
  // Time a window manager has to carry out a maximise request.
  static constexpr int kWindowManagerGraceMs = 300;
  bool maximisedByHand_ = false;  // no window manager did it
  QRect normalGeometry_;
  bool shownOnce_ = false;
  bool paintedOnce_ = false;
  bool dragging_ = false;
  QPoint dragOffset_;

  // Page bar
  PageLabel* editLabel_ = nullptr;
  PageLabel* rewriteLabel_ = nullptr;
  PageLabel* optionsLabel_ = nullptr;
  PageLabel* aboutLabel_ = nullptr;
  ClickLabel* smallerLabel_ = nullptr;
  ClickLabel* largerLabel_ = nullptr;
  QLabel* statusLine_ = nullptr;  // the workspace's message
  QStackedWidget* pages_ = nullptr;
  QWidget* editPage_ = nullptr;
  QWidget* rewritePage_ = nullptr;
  QWidget* aboutPage_ = nullptr;

  // Edit page
  LinkLabel* switchThesaurus_ = nullptr;
  LinkLabel* multilineLink_ = nullptr;
  LinkLabel* applyToAllLink_ = nullptr;
  LinkLabel* autoSpinLink_ = nullptr;
  QLabel* markersLabel_ = nullptr;
  QComboBox* thesaurusList_ = nullptr;
  QComboBox* markerStyle_ = nullptr;
  SpellLanguageBox* spellingBox_ = nullptr;
  QLineEdit* contextModel_ = nullptr;
  QComboBox* fitQuality_ = nullptr;
  QCheckBox* showAsList_ = nullptr;
  QCheckBox* showNearest_ = nullptr;
  QCheckBox* showSelection_ = nullptr;
  QCheckBox* ctrlSentence_ = nullptr;
  QCheckBox* altClause_ = nullptr;
  SelButton* newButton_ = nullptr;
  SelButton* openButton_ = nullptr;
  SelButton* saveButton_ = nullptr;
  ArticleStatusBar* articleStatus_ = nullptr;

  // Rewrite page
  SelButton* rewriteButton_ = nullptr;
  SelButton* copyButton_ = nullptr;
  SelButton* saveCopiesButton_ = nullptr;
  QWidget* savePanel_ = nullptr;
  QLineEdit* nameBox_ = nullptr;
  QSpinBox* countBox_ = nullptr;
  QLineEdit* differenceBox_ = nullptr;  // "differ by at least N %"
  LinkLabel* saveLink_ = nullptr;
  QWidget* rewritePanel_ = nullptr;

  // Commands
  QHash<QString, QAction*> actions_;
  QMenu* menu_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QToolButton* menuButton_ = nullptr;
  QStringList recentFiles_;
  QString savedThesaurus_;  // the settings' thesaurus, opened after the first paint

  // Search box
  QLineEdit* searchBox_ = nullptr;
  QCheckBox* wholeWord_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QWidget* replaceRow_ = nullptr;
  QLineEdit* replaceBox_ = nullptr;
  ClickLabel* searchIcon_ = nullptr;
  QLabel* searchCount_ = nullptr;  // how many matches, and which F3 selected
};

}  // namespace brakvel::qt
