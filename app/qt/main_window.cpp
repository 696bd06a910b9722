/*
 * Builds the main window's widgets and joins them to the services behind them. The constructor
 * makes the editors first, then the platform, the thesaurus access and the spell checker, because
 * the page builders place the editors' views and hand out references to these objects. The
 * workspace comes next and works on all of them; ranking, actions, menu and shortcuts follow, as
 * they need both the widgets and the workspace. Controls forward clicks to the workspace, and the
 * window draws the resulting state through showView, which the constructor runs once for each view
 * part. The destructor closes and detaches the workspace while the objects it uses are still
 * alive.
 */
#include "app/qt/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/qt/article_status_bar.h"
#include "app/qt/chrome.h"
#include "app/qt/chrome_widgets.h"
#include "app/qt/labels.h"
#include "app/qt/message_line.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/save_prompt.h"
#include "app/qt/sel_button.h"
#include "app/qt/spell_check.h"
#include "app/qt/spell_language_box.h"
#include "app/qt/synonym_ranking.h"
#include "brakvel/version.h"
#include "thesaurus/thesaurus_auto_spin.h"
#include "thesaurus/thesaurus_folders.h"

namespace brakvel::qt {
namespace {

using chrome::arial;

// The window draws its own light chrome and light editors, so its text stays
// dark whatever the desktop's palette: on a dark system palette the window
// keeps its light look instead of light text on its white panels. The
// highlight (selection) colours stay the desktop's.
QPalette windowPalette(QPalette p) {
  // A QPalette keeps separate colours for its three groups, so each role is set in all of them; a
  // group left out would go back to the desktop's colours when the window loses the focus or a
  // control is disabled. Only the text roles differ between groups: black normally, grey 120 when
  // disabled.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = g == QPalette::Disabled;
    const QColor text = disabled ? QColor(120, 120, 120) : QColor(Qt::black);
    p.setColor(g, QPalette::Window, Qt::white);
    p.setColor(g, QPalette::WindowText, text);
    p.setColor(g, QPalette::Base, Qt::white);
    p.setColor(g, QPalette::AlternateBase, chrome::kEditorBack);
    p.setColor(g, QPalette::Text, text);
    p.setColor(g, QPalette::PlaceholderText, QColor(120, 120, 120));
    p.setColor(g, QPalette::Button, QColor(240, 240, 240));
    p.setColor(g, QPalette::ButtonText, text);
    p.setColor(g, QPalette::ToolTipBase, QColor(255, 255, 225));
    p.setColor(g, QPalette::ToolTipText, Qt::black);
    p.setColor(g, QPalette::Light, Qt::white);
    p.setColor(g, QPalette::Midlight, QColor(227, 227, 227));
    p.setColor(g, QPalette::Mid, QColor(160, 160, 160));
    p.setColor(g, QPalette::Dark, QColor(160, 160, 160));
    p.setColor(g, QPalette::Shadow, QColor(105, 105, 105));
    p.setColor(g, QPalette::Link, QColor(0, 0, 200));
  }
  return p;
}

// A panel with a one-pixel light grey frame around its content.
QWidget* framed(QWidget* content, QWidget* parent) {
  // The frame line is the grey background showing through the layout's one-pixel margin, so the
  // widget must fill its own background. The same grey shows wherever the content paints nothing,
  // which is why content that should look white has to fill itself. The layout makes the content a
  // child of the frame, which then deletes it.
  auto* frame = new QWidget(parent);
  frame->setAutoFillBackground(true);
  QPalette p = frame->palette();
  p.setColor(QPalette::Window, chrome::kLightFrame);
  frame->setPalette(p);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(content);
  return frame;
}

// Shared look of the four editors. The object name goes on the view, the actual widget, so that it
// can be found by name. Changing Base alone keeps the text colours the view already has.
void styleEditor(QtRichEditor& editor, const QString& name) {
  EditorView* view = editor.view();
  view->setObjectName(name);
  QPalette p = view->palette();
  p.setColor(QPalette::Base, chrome::kEditorBack);
  view->setPalette(p);
  editor.SetScrollBars(app::ScrollBars::kVertical);
}

// The fixed size is a starting point: createRewritePage widens its three buttons afterwards and
// keeps the height of 26.
SelButton* mainButton(const QString& caption, QWidget* parent) {
  auto* b = new SelButton(caption, parent);
  styleAsMainWindowButton(b);
  b->setFixedSize(150, 26);
  return b;
}

// The caption doubles as the object name, so rewording a caption also changes the name that
// findChild or a style sheet would have to use. Spaces count too, such as the three after ALT in
// one of the captions.
QCheckBox* optionBox(const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(caption);
  box->setFont(arial(12));
  return box;
}

}  // namespace

// Static because it supplies the constructor's default argument, before any window exists. The
// QApplication must already exist for the program's path, and its organisation and application
// names must be set by then, since AppDataLocation is built from them.
app::WorkspaceFolders MainWindow::defaultFolders() {
  app::WorkspaceFolders f;
  f.program = QCoreApplication::applicationDirPath().toStdString();
  // Recovery files: $XDG_STATE_HOME, else ~/.local/state.
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  // A relative value is treated like an unset one, so the recovery folder does not depend on where
  // the program was started. With the variable unset or "state", and the home folder /home/u, the
  // result is /home/u/.local/state/brakvel-rewriter.
  if (state.isEmpty() || QDir::isRelativePath(state)) {
    state = QDir::homePath() + QStringLiteral("/.local/state");
  }
  f.state = (state + QStringLiteral("/brakvel-rewriter")).toStdString();
  // Taken once, here: a later change of the current directory does not alter it.
  f.launch = QDir::currentPath().toStdString();
  // Thesauri: the installed data folder (relative to the program, so an
  // installation under any prefix finds its own), then the user's
  // ($XDG_DATA_HOME, usually ~/.local/share), as the tools look.
  f.thesauri = thesaurus::DataThesaurusFolders(
      f.program,
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString());
  // Earlier versions' temp.rew: the program's folder, else the user's data folder.
  f.old_drafts = {f.program,
                  QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString()};
  return f;
}

MainWindow::MainWindow(app::WorkspaceFolders folders,
                       std::unique_ptr<thesaurus::ThesaurusAccess> thesaurus)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("Brakvel Article Rewriter"));
  setMinimumSize(kMinimumSize);
  resize(kDefaultSize);
  // Without tracking, Qt sends move events only while a button is held. The window handles the
  // mouse over its own border itself, having no frame from the window manager, so it needs the
  // moves without a button too.
  setMouseTracking(true);
  setPalette(windowPalette(palette()));
  setAutoFillBackground(false);

  article_ = std::make_unique<QtRichEditor>(this);
  synonyms_ = std::make_unique<QtRichEditor>(this);
  variations_ = std::make_unique<QtRichEditor>(this);
  result_ = std::make_unique<QtRichEditor>(this);
  styleEditor(*article_, QStringLiteral("articleEditor"));
  styleEditor(*synonyms_, QStringLiteral("synonymView"));
  styleEditor(*result_, QStringLiteral("rewriteView"));
  styleEditor(*variations_, QStringLiteral("variationsEditor"));
  article_->setUndoEnabled(true);
  // The first start explains itself: a grey hint in the empty article, gone
  // as soon as it holds any text.
  article_->view()->setPlaceholderText(QString::fromLatin1(kArticleHint));
  synonyms_->SetReadOnly(true);

  // The window is passed twice because it plays two roles: it is a QWidget and it implements
  // DesktopPlatform::Window. The platform has no workspace yet; setWorkspace supplies it below,
  // once that exists.
  platform_ = std::make_unique<DesktopPlatform>(*this, *this);
  for (QtRichEditor* e : {article_.get(), synonyms_.get(), variations_.get(), result_.get()}) {
    e->SetClipboard(platform_.get());
  }
  // A null argument becomes a NoThesaurus, so thesaurus_ is not null from here on and can be
  // dereferenced without a check, as the lambdas and the workspace's construction below do.
  thesaurus_ = thesaurus ? std::move(thesaurus) : std::make_unique<thesaurus::NoThesaurus>();
  // The collation name is passed as a function, so it is read when asked for and follows a change
  // of thesaurus. This object must exist before createEditPage, whose option panel builds the
  // spelling box from a reference to it.
  spellCheck_ =
      std::make_unique<SpellCheck>(*article_, this, [this] { return thesaurus_->CollationName(); });

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  root->setSpacing(0);
  root->addWidget(createChrome());
  root->addWidget(createPageBar());
  // Two pages are added at this point. The About page is not among them, and aboutPage_ is still
  // null here.
  pages_ = new QStackedWidget(this);
  editPage_ = createEditPage();
  rewritePage_ = createRewritePage();
  pages_->addWidget(editPage_);
  pages_->addWidget(rewritePage_);
  root->addWidget(pages_, 1);
  // Leaves a strip below the pages for the resize grip, which is a direct child of the window
  // outside the layout. Because no layout moves the grip, it has to be positioned separately.
  root->addSpacing(chrome::kGripSize - 6);

  resizeGrip_ = new ResizeGrip(this);
  fitToScreen();

  // The workspace works on the window's own editors, platform and thesaurus, so those must outlive
  // it. Platform and workspace need each other: the platform is made first, and setWorkspace on
  // the next line closes the circle.
  workspace_ = std::make_unique<app::Workspace>(
      app::WorkspaceEditors{*article_, *synonyms_, *variations_, *result_}, *platform_, *thesaurus_,
      std::move(folders));
  platform_->setWorkspace(workspace_.get());
  // The spelling dictionary follows the language of each thesaurus opened.
  workspace_->SetThesaurusOpened([this] {
    spellCheck_->thesaurusChanged();
    // This callback is installed before ranking_ is made, and the destructor resets ranking_
    // before the workspace, so a thesaurus may be opened while there is no ranking to tell.
    if (ranking_) ranking_->thesaurusChanged();
  });
  ranking_ = std::make_unique<SynonymRanking>(*workspace_, this);
  ranking_->setLanguage(
      [this] { return thesaurus::CollationLanguage(thesaurus_->CollationName()); });
  connectContextModel();
  // Unlike the thesaurus callback, this one uses ranking_ without a check, so it must be installed
  // after ranking_ has been made.
  workspace_->SetSynonymsShown([this] { ranking_->rankShown(); });
  workspace_->SetCopySpelling([this] { return spellCheck_->copyChecker(); });
  article_->setLoadProgress(kLongArticleChars, [this](int done, int total) {
    return platform_->showOpenProgress(done, total);
  });
  // The actions come first because the menu and the controls share them by name. The pages are
  // already built, so the buttons and links exist by the time they are connected.
  createActions();
  createMenu();
  connectActions();
  connectCommandControls();
  createShortcuts();
  // A filter on the application object sees the events of every object in the GUI thread, child
  // widgets and dialogs included. From this line on eventFilter can run, even during the rest of
  // the constructor, so whatever it uses must exist by now.
  qApp->installEventFilter(this);
#if QT_CONFIG(sessionmanager)
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& session) {
    // allowsInteraction asks the session manager for leave to show a dialog. Once granted, it has
    // to be given back with release, or other programs would wait for their turn to ask. That is
    // done before cancel, which stops the logout when the writer chose to stay.
    const bool mayAsk = session.allowsInteraction();
    const bool goOn = commitSession(mayAsk);
    if (mayAsk) session.release();
    if (!goOn) session.cancel();
  });
#endif
  // The thesaurus opens once the window is painted (or at the first lookup
  // before that), so the window shows without waiting for the file.
  workspace_->Start(app::Workspace::DefaultThesaurus::kOpenWhenNeeded);
  // Needs every control in its list to exist, so it runs after the pages, the menu and the
  // controls are finished.
  setTabOrders();
  restoreSettings();
  // Draws each part from the workspace's present state, so the first picture does not depend on
  // which changes were reported during construction. The widgets need no starting state of their
  // own for these parts.
  for (app::ViewPart part :
       {app::ViewPart::kPage, app::ViewPart::kOptions, app::ViewPart::kSavePanel,
        app::ViewPart::kSearch, app::ViewPart::kThesaurusList, app::ViewPart::kCheckBoxes,
        app::ViewPart::kMessage}) {
    showView(part);
  }
  placeFloatingChrome();
}

// The order matters. The filter goes first, so that no event reaches a half-destroyed window.
// Close runs while the editors, platform and ranking still exist. The platform then forgets the
// workspace, so it holds no pointer to a deleted object, and the ranking goes before the workspace
// it refers to. The remaining members are destroyed after this body, and the child widgets last,
// by the QWidget base.
MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  if (workspace_) workspace_->Close();
  platform_->setWorkspace(nullptr);
  ranking_.reset();
  workspace_.reset();
}

// ---- Building the window

// Tab goes through every control, page by page, in reading order; in the
// editors too (a tab character is pasted, not typed).
void MainWindow::setTabOrders() {
  for (QtRichEditor* e : {article_.get(), synonyms_.get(), variations_.get(), result_.get()}) {
    e->view()->setTabChangesFocus(true);
  }
  // The list is the reading order. A new control belongs at its place here; otherwise its position
  // in the Tab chain is left to the order of creation.
  const QList<QWidget*> order = {
      article_->view(),    synonyms_->view(), multilineLink_,  autoSpinLink_,  applyToAllLink_,
      variations_->view(), switchThesaurus_,  thesaurusList_,  markerStyle_,   showAsList_,
      showNearest_,        showSelection_,    ctrlSentence_,   altClause_,     newButton_,
      openButton_,         saveButton_,       result_->view(), rewriteButton_, copyButton_,
      saveCopiesButton_,   nameBox_,          countBox_,       differenceBox_, saveLink_,
      editLabel_,          rewriteLabel_,     optionsLabel_,   aboutLabel_,    smallerLabel_,
      largerLabel_,        searchIcon_,       searchBox_,      wholeWord_,     matchCase_,
      replaceBox_,         menuButton_};
  // Each call links one pair, so the loop starts at 1: the first call puts the synonym view after
  // the article, the next the multiline link after the synonym view. Going from front to back
  // keeps the links already made.
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// The window fits the screen's work area at any scale factor: its minimum
// size never exceeds it, and it opens whole and centred on it.
void MainWindow::fitToScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The minimum is lowered before resize, because resize cannot go below it. Width and height are
  // limited separately: on an 800 by 560 work area both sizes become 800 by 560, while on 1280 by
  // 620 the minimum stays 900 by 600 and the window opens at 947 by 620.
  setMinimumSize(kMinimumSize.boundedTo(area.size()));
  resize(kDefaultSize.boundedTo(area.size()));
  // For a work area of 1920 by 1040 at the origin the centres are (959, 519) and (473, 335), so
  // the window's corner goes to (486, 184). Starting from the area's centre also takes account of
  // a panel at the top or left.
  move(area.center() - rect().center());
}

QWidget* MainWindow::createChrome() {
  auto* top = new QWidget(this);
  auto* row = new QHBoxLayout(top);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new HeaderPicture(top), 0, Qt::AlignTop);
  row->addStretch(1);
  auto* right = new QVBoxLayout;
  right->setContentsMargins(0, 4, 4, 4);
  auto* buttons = new WindowButtons(top);
  windowButtons_ = buttons;
  auto* buttonRow = new QHBoxLayout;
  buttonRow->setContentsMargins(0, 0, 0, 0);
  // An empty place holder to the left of the window buttons. The layout reserves the spot now, and
  // the menu button is put there later.
  buttonRow->addWidget(menuButtonPlace_ = new QWidget(top));
  buttonRow->addWidget(buttons);
  // A zone other than these three does nothing. Closing goes to the workspace instead of straight
  // to close(), so that it can ask about unsaved work. The handlers use workspace_, which does not
  // exist yet at this point but does by the time a button can be clicked.
  connect(buttons, &WindowButtons::released, this, [this](chrome::WindowButton zone) {
    if (zone == chrome::WindowButton::Minimise) minimise();
    if (zone == chrome::WindowButton::Maximise) toggleMaximised();
    if (zone == chrome::WindowButton::Close) closeThroughPrompt();
  });
  right->addLayout(buttonRow);
  right->setAlignment(buttonRow, Qt::AlignRight);
  right->addStretch(1);
  right->addWidget(createSearchPanel(), 0, Qt::AlignRight);
  row->addLayout(right);
  return top;
}

// Nests three layers: the frame holds a column, and the column holds the find row above the
// replace row. Both inner and column fill themselves white, since the frame's grey would otherwise
// show through.
QWidget* MainWindow::createSearchPanel() {
  auto* inner = new QWidget(this);
  inner->setObjectName(QStringLiteral("searchPanel"));
  inner->setAutoFillBackground(true);
  inner->setFocusPolicy(Qt::ClickFocus);
  QPalette p = inner->palette();
  p.setColor(QPalette::Window, Qt::white);
  inner->setPalette(p);
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(4, 2, 4, 2);
  searchBox_ = new QLineEdit(inner);
  searchBox_->setObjectName(QStringLiteral("searchBox"));
  searchBox_->setFrame(false);
  searchBox_->setFixedWidth(140);
  searchBox_->setFont(arial(12));
  searchIcon_ = new ClickLabel(QString(), inner);
  searchIcon_->setObjectName(QStringLiteral("searchIcon"));
  // A new QImage holds undefined pixels, so it is cleared first. The circle has its centre at (6,
  // 6) and radius 4; the handle starts at (9, 9), about 4.2 from the centre, and so joins the
  // two-pixel outline. The inner block ends the painter before the image is turned into a pixmap.
  QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  {
    QPainter ip(&icon);
    ip.setRenderHint(QPainter::Antialiasing);
    ip.setPen(QPen(chrome::kDarkGrey, 2));
    ip.drawEllipse(QRectF(2, 2, 8, 8));
    ip.drawLine(QPointF(9, 9), QPointF(14, 14));
  }
  searchIcon_->setPixmap(QPixmap::fromImage(icon));
  searchIcon_->setCursor(Qt::PointingHandCursor);
  wholeWord_ = optionBox(QStringLiteral("whole word"), inner);
  matchCase_ = optionBox(QStringLiteral("match case"), inner);
  searchCount_ = new QLabel(inner);
  searchCount_->setObjectName(QStringLiteral("searchCount"));
  searchCount_->setFont(arial(11));
  // Keeps room for the count while it is empty, so that a short text appearing there does not
  // shift the check boxes.
  searchCount_->setMinimumWidth(64);
  row->addWidget(searchIcon_);
  row->addWidget(searchBox_);
  row->addWidget(searchCount_);
  row->addWidget(wholeWord_);
  row->addWidget(matchCase_);
  // The replace row, shown by Ctrl+H.
  auto* column = new QWidget(this);
  column->setObjectName(QStringLiteral("searchColumn"));
  column->setAutoFillBackground(true);
  column->setPalette(p);
  auto* rows = new QVBoxLayout(column);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addWidget(inner);
  replaceRow_ = new QWidget(column);
  replaceRow_->setObjectName(QStringLiteral("replaceRow"));
  auto* replaceLine = new QHBoxLayout(replaceRow_);
  // The left margin of 24 brings the replace box roughly under the search box: 4 for that row's
  // margin, 16 for the icon, and the rest towards the spacing.
  replaceLine->setContentsMargins(24, 0, 4, 2);
  replaceBox_ = new QLineEdit(replaceRow_);
  replaceBox_->setObjectName(QStringLiteral("replaceBox"));
  replaceBox_->setPlaceholderText(QStringLiteral("replace with"));
  replaceBox_->setFixedWidth(140);
  replaceBox_->setFont(arial(12));
  // No member holds the two replace buttons; their object names are the way to find them again.
  // The ampersands make Alt+R and Alt+L their keys.
  auto* replaceOne = new QPushButton(QStringLiteral("&Replace"), replaceRow_);
  replaceOne->setObjectName(QStringLiteral("replaceButton"));
  replaceOne->setToolTip(QStringLiteral("Replace the selected match and find the next"));
  auto* replaceAll = new QPushButton(QStringLiteral("Replace a&ll"), replaceRow_);
  replaceAll->setObjectName(QStringLiteral("replaceAllButton"));
  replaceAll->setToolTip(QStringLiteral("Replace every match at once (one undo step)"));
  replaceLine->addWidget(replaceBox_);
  replaceLine->addWidget(replaceOne);
  replaceLine->addWidget(replaceAll);
  replaceLine->addStretch(1);
  // Hidden explicitly, because a child would otherwise appear together with its parent. A hidden
  // row takes no space in the column, so the panel is one row high until it is shown.
  replaceRow_->setVisible(false);
  rows->addWidget(replaceRow_);
  searchPanel_ = framed(column, this);
  return searchPanel_;
}

QWidget* MainWindow::createPageBar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("pageBar"));
  bar->setAutoFillBackground(true);
  QPalette p = bar->palette();
  p.setColor(QPalette::Window, chrome::kDarkGrey);
  bar->setPalette(p);
  bar->setFixedHeight(32);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 8, 0);
  row->setSpacing(0);
  editLabel_ = new PageLabel(QStringLiteral("Edit Article"), bar);
  rewriteLabel_ = new PageLabel(QStringLiteral("Rewrite Article"), bar);
  optionsLabel_ = new PageLabel(QStringLiteral("Options"), bar);
  aboutLabel_ = new PageLabel(QStringLiteral("About"), bar);
  for (PageLabel* l : {editLabel_, rewriteLabel_, optionsLabel_, aboutLabel_}) {
    l->setFixedWidth(120);
    row->addWidget(l);
  }
  statusLine_ = new MessageLine(bar);
  statusLine_->setObjectName(QStringLiteral("statusLine"));
  statusLine_->setFont(arial(12, true));
  QPalette sp = statusLine_->palette();
  sp.setColor(QPalette::WindowText, QColor(255, 200, 80));  // readable on the dark bar
  statusLine_->setPalette(sp);
  row->addSpacing(12);
  // The stretch gives the message all the width left over and keeps the two size labels at the
  // right edge. In a window 900 wide that is 352 pixels: 900 less 16 for margins, 480 for the page
  // labels, 12 for the gap and 40 for the size labels.
  row->addWidget(statusLine_, 1);
  smallerLabel_ = new ClickLabel(QStringLiteral("_"), bar);
  largerLabel_ = new ClickLabel(QStringLiteral("+"), bar);
  for (ClickLabel* l : {smallerLabel_, largerLabel_}) {
    l->setFont(arial(16, true));
    QPalette lp = l->palette();
    lp.setColor(QPalette::WindowText, QColor(125, 125, 125));
    l->setPalette(lp);
    l->setCursor(Qt::PointingHandCursor);
    l->setFixedWidth(20);
    l->setAlignment(Qt::AlignCenter);
    row->addWidget(l);
  }
  return bar;
}

QWidget* MainWindow::createEditPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("editPage"));
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(6, 8, 6, 4);
  row->setSpacing(8);

  // The editing area: synonyms and variation panel over the article.
  auto* top = new QSplitter(Qt::Horizontal);
  top->addWidget(synonyms_->view());
  auto* variationBox = new QWidget;
  auto* vcol = new QVBoxLayout(variationBox);
  vcol->setContentsMargins(0, 0, 0, 0);
  vcol->setSpacing(2);
  auto* links = new QHBoxLayout;
  links->setContentsMargins(4, 2, 4, 2);
  multilineLink_ =
      new LinkLabel(QStringLiteral("Insert multiline variation"), LinkLabel::Kind::Command);
  applyToAllLink_ = new LinkLabel(QStringLiteral("Apply to all"), LinkLabel::Kind::Command);
  autoSpinLink_ = new LinkLabel(QStringLiteral("Auto-spin"), LinkLabel::Kind::Command);
  links->addWidget(multilineLink_);
  links->addStretch(1);
  links->addWidget(autoSpinLink_);
  links->addSpacing(12);
  links->addWidget(applyToAllLink_);
  // The links' row belongs to no widget until this call, which is also when its three labels
  // become children of variationBox.
  vcol->addLayout(links);
  vcol->addWidget(variations_->view(), 1);
  top->addWidget(variationBox);
  auto* area = new QSplitter(Qt::Vertical);
  area->setObjectName(QStringLiteral("editingArea"));
  area->addWidget(top);
  auto* articleBox = new QWidget;
  auto* articleColumn = new QVBoxLayout(articleBox);
  articleColumn->setContentsMargins(0, 0, 0, 0);
  articleColumn->setSpacing(0);
  articleColumn->addWidget(article_->view(), 1);
  articleStatus_ = new ArticleStatusBar(*article_, articleBox);
  articleColumn->addWidget(articleStatus_);
  area->addWidget(articleBox);
  // The stretch factors favour the article when the height changes later. setSizes gives the
  // starting split, and QSplitter treats its numbers as weights: 150 of 530 is about 28 % for the
  // upper part, whatever the real height, as long as the minimum sizes allow it.
  area->setStretchFactor(0, 2);
  area->setStretchFactor(1, 5);
  area->setSizes({150, 380});
  // After a drag the editors' scroll bars are set anew. Going through kBoth makes the second call
  // a real change of mode, where kVertical alone would ask for the mode they already have. The
  // copies' view is not in these splitters and is left out.
  auto afterSplit = [this] {
    for (QtRichEditor* e : {synonyms_.get(), variations_.get(), article_.get()}) {
      e->SetScrollBars(app::ScrollBars::kBoth);
      e->SetScrollBars(app::ScrollBars::kVertical);
    }
  };
  connect(top, &QSplitter::splitterMoved, this, afterSplit);
  connect(area, &QSplitter::splitterMoved, this, afterSplit);
  row->addWidget(framed(area, page), 1);
  // createOptionPanel sets markerStyle_, so it must run before the connection below, which would
  // otherwise have a null sender.
  row->addWidget(createOptionPanel());
  // A style change may make groups of characters it did not replace: read the
  // article again once the workspace has applied it.
  connect(markerStyle_, &QComboBox::activated, articleStatus_, &ArticleStatusBar::refresh,
          Qt::QueuedConnection);
  return page;
}

QWidget* MainWindow::createOptionPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("optionPanel"));
  panel->setFixedWidth(215);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  switchThesaurus_ = new LinkLabel(QStringLiteral("Switch Thesaurus"), LinkLabel::Kind::Command);
  thesaurusList_ = new QComboBox;
  thesaurusList_->setObjectName(QStringLiteral("thesaurusBox"));
  markersLabel_ = new QLabel(QStringLiteral("markers (tags)"));
  markersLabel_->setFont(arial(12, true));
  markerStyle_ = new QComboBox;
  markerStyle_->setObjectName(QStringLiteral("markerStyleBox"));
  markerStyle_->addItems({QStringLiteral("< ~ >"), QStringLiteral("< - >"), QStringLiteral("{ | }"),
                          QStringLiteral("[ | ]"), QStringLiteral("[ - ]")});
  showAsList_ = optionBox(QStringLiteral("show synonyms as a list"), panel);
  showNearest_ = optionBox(QStringLiteral("show nearest word"), panel);
  showSelection_ = optionBox(QStringLiteral("show selection"), panel);
  ctrlSentence_ = optionBox(QStringLiteral("hold CTRL to select sentence"), panel);
  altClause_ = optionBox(QStringLiteral("hold ALT   to select till comma"), panel);
  col->addWidget(switchThesaurus_);
  col->addWidget(thesaurusList_);
  col->addSpacing(6);
  col->addWidget(markersLabel_);
  col->addWidget(markerStyle_);
  spellingBox_ = new SpellLanguageBox(*spellCheck_, panel);
  col->addSpacing(6);
  col->addWidget(spellingBox_);
  col->addSpacing(6);
  col->addWidget(createModelOptions(panel));
  col->addSpacing(6);
  for (QCheckBox* b : {showAsList_, showNearest_, showSelection_, ctrlSentence_, altClause_}) {
    col->addWidget(b);
  }
  // The stretch pushes the three project buttons to the bottom of the panel.
  col->addStretch(1);
  newButton_ = mainButton(QStringLiteral("New project"), panel);
  openButton_ = mainButton(QStringLiteral("Open project"), panel);
  saveButton_ = mainButton(QStringLiteral("Save project"), panel);
  for (SelButton* b : {newButton_, openButton_, saveButton_}) col->addWidget(b, 0, Qt::AlignRight);
  return panel;
}

QWidget* MainWindow::createRewritePage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("rewritePage"));
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(6, 8, 6, 4);
  row->setSpacing(8);
  row->addWidget(framed(result_->view(), page), 1);

  rewritePanel_ = new QWidget(page);
  rewritePanel_->setObjectName(QStringLiteral("rewritePanel"));
  rewritePanel_->setFocusPolicy(Qt::ClickFocus);
  rewritePanel_->setFixedWidth(260);
  auto* col = new QVBoxLayout(rewritePanel_);
  col->setContentsMargins(0, 0, 0, 0);
  rewriteButton_ = mainButton(QStringLiteral("Rewrite article"), rewritePanel_);
  copyButton_ = mainButton(QStringLiteral("Copy to clipboard"), rewritePanel_);
  saveCopiesButton_ = mainButton(QStringLiteral("Save rewritten articles"), rewritePanel_);
  for (SelButton* b : {rewriteButton_, copyButton_, saveCopiesButton_}) {
    b->setFixedWidth(180);
    col->addWidget(b);
  }

  // Not hidden here: whether the panel shows is the workspace's state, drawn when the constructor
  // calls showView for kSavePanel.
  savePanel_ = new QWidget(rewritePanel_);
  savePanel_->setObjectName(QStringLiteral("savePanel"));
  auto* form = new QVBoxLayout(savePanel_);
  form->setContentsMargins(0, 10, 0, 0);
  auto* nameLabel = new QLabel(QStringLiteral("choose article name"), savePanel_);
  nameBox_ = new QLineEdit(savePanel_);
  nameBox_->setObjectName(QStringLiteral("nameBox"));
  auto* countLabel = new QLabel(QStringLiteral("how many rewritten copies to save"), savePanel_);
  countBox_ = new QSpinBox(savePanel_);
  countBox_->setObjectName(QStringLiteral("countBox"));
  // The range is set before the value because setValue cuts its argument to the current range.
  countBox_->setRange(1, app::Workspace::kMaxCopies);
  countBox_->setValue(20);
  countBox_->setFixedWidth(90);
  countBox_->setAccelerated(true);
  // "differ by at least [  ] %" on one line.
  auto* differenceRow = new QWidget(savePanel_);
  auto* differenceLine = new QHBoxLayout(differenceRow);
  differenceLine->setContentsMargins(0, 0, 0, 0);
  auto* differenceLabel = new QLabel(QStringLiteral("differ by at least"), differenceRow);
  differenceBox_ = new QLineEdit(differenceRow);
  differenceBox_->setObjectName(QStringLiteral("differenceBox"));
  // Limits the length, not the content: "100" fits, but so do letters or nothing at all, so code
  // that reads the box has to allow for both.
  differenceBox_->setMaxLength(3);
  differenceBox_->setFixedWidth(50);
  auto* percentLabel = new QLabel(QStringLiteral("%"), differenceRow);
  for (QWidget* w : {static_cast<QWidget*>(differenceLabel), static_cast<QWidget*>(differenceBox_),
                     static_cast<QWidget*>(percentLabel)}) {
    w->setFont(arial(12));
    differenceLine->addWidget(w);
  }
  differenceLine->addStretch(1);
  saveLink_ = new LinkLabel(QString(), LinkLabel::Kind::Command, savePanel_);
  saveLink_->setObjectName(QStringLiteral("saveLink"));
  saveLink_->setWordWrap(true);  // "Saved 20 copies; the closest two differ by 42 %"
  // The casts give all entries one type, which a braced list in a range-for needs. differenceRow
  // is skipped for the font because its three children were given theirs above.
  for (QWidget* w : {static_cast<QWidget*>(nameLabel), static_cast<QWidget*>(nameBox_),
                     static_cast<QWidget*>(countLabel), static_cast<QWidget*>(countBox_),
                     differenceRow, static_cast<QWidget*>(saveLink_)}) {
    if (w != differenceRow) w->setFont(arial(12, w == saveLink_));
    form->addWidget(w);
  }
  col->addWidget(savePanel_);
  col->addStretch(1);
  row->addWidget(rewritePanel_);
  return page;
}

QWidget* MainWindow::createAboutPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("aboutPage"));
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(40, 40, 40, 40);
  // The three values go in with one arg call, which replaces all the places at once, so a percent
  // sign inside a value is not taken for another place.
  auto* title = new QLabel(
      QStringLiteral("%1 (Version %2, %3)")
          .arg(QString::fromUtf8(brakvel::kProductName), QString::fromUtf8(brakvel::kVersion),
               QString::fromUtf8(brakvel::kReleaseDay)),
      page);
  title->setObjectName(QStringLiteral("aboutTitle"));
  title->setFont(arial(18, true));
  auto* copyright = new QLabel(QString::fromUtf8(brakvel::kCopyright), page);
  copyright->setObjectName(QStringLiteral("copyrightLabel"));
  copyright->setFont(arial(10, false));
  // As debian/copyright says: the program MIT, each thesaurus its own. The
  // copyright file is installed beside the documents.
  const QString docs = QString::fromStdString(brakvel::DocFolder());
  const QString copyrightFile =
      docs == QStringLiteral("docs")
          ? QStringLiteral("debian/copyright")
          : docs.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/copyright");
  auto* licence = new QLabel(
      QStringLiteral("The program is under the MIT licence. Each thesaurus keeps the licence "
                     "of the MyThes thesaurus it was made from (LGPL, GPL or a permissive "
                     "licence); \"talcdb list-thesauri\" and \"talcdb info FILE\" show it, "
                     "and %1 names them all.")
          .arg(copyrightFile),
      page);
  licence->setObjectName(QStringLiteral("licenceLabel"));
  licence->setWordWrap(true);
  licence->setFont(arial(10, false));
  auto* product = new LinkLabel(QString::fromLatin1(app::Workspace::kProductPageUrl),
                                LinkLabel::Kind::Web, page);
  auto* video =
      new LinkLabel(QStringLiteral("Watch demonstration video"), LinkLabel::Kind::Web, page);
  product->setToolTip(QStringLiteral("Open the product page in the browser"));
  video->setToolTip(QStringLiteral("Open the demonstration video in the browser"));
  // Both links go through the workspace rather than opening an address themselves. workspace_ is
  // read at the time of the click, so the handlers hold no copy of the pointer.
  connect(product, &LinkLabel::clicked, this, [this] { workspace_->OpenProductPage(); });
  connect(video, &LinkLabel::clicked, this, [this] { workspace_->OpenDemoVideo(); });
  col->addWidget(title);
  col->addWidget(copyright);
  col->addWidget(licence);
  col->addSpacing(16);
  col->addWidget(product);
  col->addWidget(video);
  col->addStretch(1);
  return page;
}

}  // namespace brakvel::qt
