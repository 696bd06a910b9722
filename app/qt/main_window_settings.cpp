// The window's settings between runs, in QSettings' INI file under
// $XDG_CONFIG_HOME/brakvel-rewriter (~/.config when unset). Only the
// writer's choices are kept, never the article.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include "app/qt/main_window.h"
#include "app/qt/spell_check.h"
#include "app/qt/spell_language_box.h"

namespace brakvel::qt {

namespace {

// QSettings can be neither copied nor moved; the returned temporary is constructed directly in the
// caller's variable. Each caller thus has its own object on the same file.
QSettings settingsFile() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("brakvel-rewriter"),
                   QStringLiteral("brakvel-rewriter"));
}

// A key per screen layout, so a window moved between a laptop and a
// monitor comes back where it was on each.
QString geometryKey() {
  // A 1920x1080 laptop with a 2560x1440 monitor to its right gives
  // "geometry/1920x1080@0,0;2560x1440@1920,0;". Size, position and list order all count, so a
  // changed layout finds no saved value and the window keeps its geometry.
  QString key = QStringLiteral("geometry/");
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry();
    key += QStringLiteral("%1x%2@%3,%4;").arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y());
  }
  return key;
}

}  // namespace

// Empties the file only, including the geometry of every screen layout. The window's current
// choices stay, and a later saveSettings() writes them back.
void MainWindow::resetSettings() {
  QSettings s = settingsFile();
  s.clear();
  s.sync();
}

// The keys and value types must match those in restoreSettings(), which silently takes its default
// for a key it does not find.
void MainWindow::saveSettings() {
  QSettings s = settingsFile();
  const app::WorkspaceView& v = workspace_->View();
  // With no valid index the name stored earlier stays. The name is kept rather than the index, so
  // a reordered list does not select another thesaurus.
  if (v.thesaurus_index >= 0 && v.thesaurus_index < static_cast<int>(v.thesauri.size())) {
    s.setValue(QStringLiteral("thesaurus"),
               QString::fromStdString(v.thesauri[static_cast<std::size_t>(v.thesaurus_index)]));
  }
  s.setValue(QStringLiteral("markerStyle"), v.marker_style);
  s.setValue(QStringLiteral("options/showAsList"), v.show_as_list);
  s.setValue(QStringLiteral("options/showNearest"), v.show_nearest);
  s.setValue(QStringLiteral("options/showSelection"), v.show_selection);
  s.setValue(QStringLiteral("options/ctrlSentence"), v.ctrl_sentence);
  s.setValue(QStringLiteral("options/altClause"), v.alt_clause);
  s.setValue(QStringLiteral("search/wholeWord"), v.whole_word);
  s.setValue(QStringLiteral("search/matchCase"), v.match_case);
  s.setValue(QStringLiteral("model/context"), contextModel_->text().trimmed());
  // The item's data, not its index, is stored; restoreSettings() looks it up with findData().
  s.setValue(QStringLiteral("model/quality"), fitQuality_->currentData());
  s.setValue(QStringLiteral("spelling/dictionary"), QString::fromStdString(spellCheck_->choice()));
  s.setValue(QStringLiteral("view/zoom"), zoom());
  s.setValue(QStringLiteral("recentFiles"), recentFiles_);
  s.setValue(QStringLiteral("dialogFolder"), platform_->fileDialogFolder());
  // A window that is not visible leaves the stored geometry alone; other layouts have keys of
  // their own and are never overwritten here.
  if (isVisible()) s.setValue(geometryKey(), saveGeometry());
  s.sync();
}

void MainWindow::restoreSettings() {
  QSettings s = settingsFile();
  app::Workspace& w = *workspace_;
  const int style = s.value(QStringLiteral("markerStyle"), 0).toInt();
  // A missing or non-numeric value reads as 0 and is skipped like one out of range: with five
  // styles, only 1 to 4 are applied.
  if (style > 0 && style < markerStyle_->count()) w.StartWithMarkerStyle(style);
  w.SetShowAsList(s.value(QStringLiteral("options/showAsList"), false).toBool());
  w.SetShowNearest(s.value(QStringLiteral("options/showNearest"), false).toBool());
  w.SetShowSelection(s.value(QStringLiteral("options/showSelection"), false).toBool());
  // This option and the next default to on, the other switches to off.
  w.SetCtrlSentence(s.value(QStringLiteral("options/ctrlSentence"), true).toBool());
  w.SetAltClause(s.value(QStringLiteral("options/altClause"), true).toBool());
  w.SetWholeWord(s.value(QStringLiteral("search/wholeWord"), false).toBool());
  w.SetMatchCase(s.value(QStringLiteral("search/matchCase"), false).toBool());
  const int quality = fitQuality_->findData(s.value(QStringLiteral("model/quality")).toString());
  // findData() gives -1 for a quality the box does not offer, and the current one stays.
  if (quality >= 0) fitQuality_->setCurrentIndex(quality);
  const QString contextModel = s.value(QStringLiteral("model/context")).toString();
  if (!contextModel.isEmpty()) setContextModel(contextModel);
  // A dictionary no longer installed leaves the thesaurus' language.
  const QString spelling = s.value(QStringLiteral("spelling/dictionary")).toString();
  if (spellingBox_->findData(spelling) >= 0) {
    // The choice is set before the box is told to show it.
    spellCheck_->setChoice(spelling.toStdString());
    spellingBox_->showDictionary();
  }
  setZoom(s.value(QStringLiteral("view/zoom"), 100).toInt());
  recentFiles_ = s.value(QStringLiteral("recentFiles")).toStringList();
  const QString folder = s.value(QStringLiteral("dialogFolder")).toString();
  // A folder deleted since the last run is ignored.
  if (!folder.isEmpty() && QDir(folder).exists()) platform_->setFileDialogFolder(folder);
  // The thesaurus opens after the first paint, as the default one would.
  savedThesaurus_ = s.value(QStringLiteral("thesaurus")).toString();
  const QByteArray saved = s.value(geometryKey()).toByteArray();
  if (!saved.isEmpty() && restoreGeometry(saved)) {
    // Kept inside the work area of the screen it is on.
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    // The saved centre can lie on no screen; the primary one then takes the window.
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    QRect g = geometry();
    // The minimum size is itself cut to the work area, so it cannot push the window past a small
    // screen. In a 1280x800 area with a 900x600 minimum, a saved 1600x500 becomes 1280x600.
    g.setSize(g.size().boundedTo(area.size()).expandedTo(minimumSize().boundedTo(area.size())));
    // QRect::right() is left + width - 1, hence the + 1: in an area from 0 to 1279, a 1000 wide
    // window may start at 280 at most. The size must be bounded first, or the upper limit could
    // fall below the lower, which std::clamp does not allow.
    g.moveLeft(std::clamp(g.left(), area.left(), area.right() - g.width() + 1));
    g.moveTop(std::clamp(g.top(), area.top(), area.bottom() - g.height() + 1));
    setGeometry(g);
  }
}

}  // namespace brakvel::qt
