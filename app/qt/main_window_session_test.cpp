// The end of the desktop session in the real window: Qt's commitDataRequest
// as the session manager of the platform sends it (the application's own
// QSessionManager, emitted through QGuiApplicationPrivate::commitData, the
// path the xcb platform takes on an XSMP "save yourself"), with a platform
// session manager of the test's that allows or refuses interaction and
// records release() and cancel(). Unsaved work keeps its recovery file when
// the writer cannot be asked; when asked, the save prompt is answered as the
// window manager's close answers it.
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qsessionmanager_p.h>
#include <QtGui/qpa/qplatformsessionmanager.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSessionManager>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/memory_editor.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/save_prompt.h"
#include "app/qt/testing/test_window.h"

namespace brakvel::qt {
namespace {

class FakeSession : public QPlatformSessionManager {
 public:
  explicit FakeSession(bool interaction)
      : QPlatformSessionManager(QStringLiteral("test"), QStringLiteral("key")),
        interaction_(interaction) {}
  bool allowsInteraction() override { return interaction_; }
  void release() override { ++released; }
  void cancel() override { ++cancelled; }
  int released = 0;
  int cancelled = 0;

 private:
  bool interaction_;
};

// Puts the fake in place of the application's platform session manager for
// as long as it lives.
class SessionSwap {
 public:
  explicit SessionSwap(FakeSession& fake) {
    QSessionManager* session = QGuiApplicationPrivate::instance()->session_manager;
    EXPECT_NE(session, nullptr);
    d_ = static_cast<QSessionManagerPrivate*>(QObjectPrivate::get(session));
    kept_ = d_->platformSessionManager;
    d_->platformSessionManager = &fake;
  }
  ~SessionSwap() { d_->platformSessionManager = kept_; }
  SessionSwap(const SessionSwap&) = delete;
  SessionSwap& operator=(const SessionSwap&) = delete;

 private:
  QSessionManagerPrivate* d_ = nullptr;
  QPlatformSessionManager* kept_ = nullptr;
};

std::string recoveredText(const std::filesystem::path& file) {
  QFile f(QString::fromStdString(file.string()));
  if (!f.open(QIODevice::ReadOnly)) return "<none>";
  app::MemoryEditor kept;
  kept.LoadFromString(f.readAll().toStdString());
  return kept.Text();
}

TEST(SessionEndTest, TheSessionManagersRequestIsAnsweredAsAClose) {
  const struct {
    const char* name;
    bool interaction;
    SavePrompt::Answer answer;  // when asked
    bool asked;
    bool sessionCancelled;
    bool recoveryKept;
    bool windowOpen;
    bool saved;
  } cases[] = {
      {"no interaction: nothing asked, the article kept", false, SavePrompt::Cancel, false, false,
       true, true, false},
      {"Cancel: the session stays, the article kept", true, SavePrompt::Cancel, true, true, true,
       true, false},
      {"No: the draft goes, as after a close", true, SavePrompt::No, true, false, false, false,
       false},
      {"Yes: saved, then closed", true, SavePrompt::Yes, true, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MainWindow w(gui_test::FoldersIn(dir));
    ASSERT_NO_FATAL_FAILURE(gui_test::ShowAndActivate(w));
    w.articleEditor().view()->setFocus();
    QTest::keyClicks(w.articleEditor().view(), QStringLiteral("unsaved words"));
    w.articleEditor().flush();
    w.workspace().OnTimer(app::TimerId::kAutoSave);
    w.articleEditor().SetText("unsaved words, then more");  // since the last autosave
    const std::filesystem::path recovery = w.workspace().AutoSavePath();
    const QString project = dir.filePath(QStringLiteral("story.rew"));
    w.platform().fileDialog = [&](const app::FileDialogOptions&, bool) {
      return std::optional<QString>(project);
    };

    bool asked = false;
    QTimer::singleShot(0, &w, [&] {
      SavePrompt& p = w.savePrompt();
      if (!p.isVisible()) return;
      asked = true;
      QTest::mouseClick(p.button(c.answer), Qt::LeftButton);
    });
    FakeSession fake(c.interaction);
    {
      const SessionSwap swap(fake);
      QGuiApplicationPrivate::instance()->commitData();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(fake.cancelled, c.sessionCancelled ? 1 : 0);
    EXPECT_EQ(fake.released, c.interaction ? 1 : 0);  // the interaction is given back
    if (c.recoveryKept) {
      EXPECT_EQ(recoveredText(recovery), "unsaved words, then more");
    } else {
      EXPECT_FALSE(std::filesystem::exists(recovery));
    }
    EXPECT_EQ(w.isVisible(), c.windowOpen);
    EXPECT_EQ(w.articleEditor().Text(), "unsaved words, then more");
    EXPECT_EQ(QFile::exists(project), c.saved);
    if (!c.windowOpen) continue;
    // A later close still asks: an answer to the session stands for nothing else.
    asked = false;
    QTimer::singleShot(0, &w, [&] {
      SavePrompt& p = w.savePrompt();
      asked = p.isVisible();
      if (asked) QTest::mouseClick(p.button(SavePrompt::No), Qt::LeftButton);
    });
    w.close();
    EXPECT_TRUE(asked);
  }
}

}  // namespace
}  // namespace brakvel::qt
