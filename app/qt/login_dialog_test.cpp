// The "Database Login" dialog: its elements with their texts and geometry,
// and the answers of the login handler for OK and Cancel.
#include "app/qt/login_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

namespace brakvel::qt {
namespace {

// Pins the layout in literal pixels, so a change to the dialog's geometry has to be made here as
// well.
TEST(LoginDialog, ElementsTextsAndSizes) {
  LoginDialog dialog(QStringLiteral("/data/locked.tdb"));
  EXPECT_EQ(dialog.windowTitle(), "Database Login");
  EXPECT_EQ(dialog.size(), QSize(281, 154));
  EXPECT_EQ(dialog.backPanel()->objectName(), "BackPanel");
  EXPECT_EQ(dialog.backPanel()->geometry(), QRect(8, 8, 281 - 16, 75));
  struct Label {
    const char* name;
    const char* text;
    QPoint at;
  } const labels[] = {{"DatabaseLabel", "Database:", {12, 15}},
                      {"PasswordLabel", "Password:", {12, 45}}};
  for (const Label& l : labels) {
    auto* label = dialog.backPanel()->findChild<QLabel*>(l.name);
    // Ends the test on a missing label, since the pointer is used next; the streamed name tells
    // which one.
    ASSERT_NE(label, nullptr) << l.name;
    EXPECT_EQ(label->text(), l.text);
    EXPECT_EQ(label->pos(), l.at);
  }
  QLineEdit* database = dialog.databaseEdit();
  EXPECT_EQ(database->objectName(), "DatabaseEdit");
  EXPECT_EQ(database->geometry(), QRect(86, 12, 265 - 98, 21));
  EXPECT_EQ(database->text(), "/data/locked.tdb");
  EXPECT_TRUE(database->isReadOnly());
  // ClickFocus and TabFocus are separate bits, so this fails only if Tab could reach the field.
  EXPECT_FALSE(database->focusPolicy() & Qt::TabFocus);
  QLineEdit* password = dialog.passwordEdit();
  EXPECT_EQ(password->objectName(), "PasswordEdit");
  EXPECT_EQ(password->geometry(), QRect(86, 42, 265 - 98, 21));
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  // Asks the field's own style, where the star is set; the application's style may answer
  // otherwise.
  EXPECT_EQ(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password),
            '*');
  EXPECT_EQ(password->text(), "");
  EXPECT_EQ(dialog.okButton()->objectName(), "OkButton");
  EXPECT_EQ(dialog.okButton()->text(), "&OK");
  EXPECT_TRUE(dialog.okButton()->isDefault());
  EXPECT_EQ(dialog.okButton()->pos(), QPoint(109, 94));
  EXPECT_EQ(dialog.cancelButton()->objectName(), "CancelButton");
  EXPECT_EQ(dialog.cancelButton()->text(), "&Cancel");
  EXPECT_EQ(dialog.cancelButton()->pos(), QPoint(191, 94));
}

// Answers the next modal login dialog, once it is shown: enters text and
// presses a button.
void AnswerNextDialog(const QString& typed, bool ok) {
  // exec blocks the test, so the answer has to come from a timer that fires inside the dialog's
  // event loop. The lambda captures by value because this function has returned by then.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, typed, ok] {
    auto* dialog = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    // Stopped before the click, so that one call answers one dialog; deleteLater because the timer
    // is still delivering its signal.
    poll->stop();
    poll->deleteLater();
    dialog->passwordEdit()->insert(typed);
    QTest::mouseClick(ok ? dialog->okButton() : dialog->cancelButton(), Qt::LeftButton);
  });
  poll->start(10);
}

// The first case expects the single byte E9 for é, where UTF-8 would give two; the second expects
// a cancel to ignore the typed text and leave the secret as it was.
TEST(LoginDialog, HandlerReturnsThePasswordOrCancel) {
  struct Case {
    QString typed;
    bool ok;
    bool confirmed;
    std::string password;
  } const cases[] = {{QString::fromLatin1("s\xE9same"), true, true, "s\xE9same"},
                     {"secret", false, false, "unchanged"}};
  for (const Case& c : cases) {
    // Has to be armed before showLoginDialog, which returns only once the dialog is closed.
    AnswerNextDialog(c.typed, c.ok);
    dataproc::TSecret password("unchanged");
    EXPECT_EQ(showLoginDialog("/data/locked.tdb", password), c.confirmed);
    EXPECT_EQ(password.View(), c.password);
  }
}

}  // namespace
}  // namespace brakvel::qt
