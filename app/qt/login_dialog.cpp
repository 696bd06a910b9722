/*
 * Builds the password dialog and runs it as a login handler. The constructor places the widgets by
 * pixel and wires the buttons to accept and reject. showLoginDialog blocks in exec and, only on
 * acceptance, reads the password field, picks the byte encoding and fills the caller's secret. The
 * widgets belong to their Qt parents, so they go when the dialog leaves its scope.
 */
#include "app/qt/login_dialog.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>

#include "text/windows_1252.h"

namespace brakvel::qt {

namespace {

// A panel with an outer lowered and an inner raised bevel, one pixel each.
class BevelPanel : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  // Replaces QFrame's own painting; the second panel is inset by one pixel so that it does not
  // cover the first.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect outer = rect();
    qDrawShadePanel(&painter, outer, palette(), true, 1);
    qDrawShadePanel(&painter, outer.adjusted(1, 1, -1, -1), palette(), false, 1);
  }
};

// Shows every typed password character as '*'.
class StarPasswordStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// No layout sizes these labels, hence adjustSize; the parent owns the result.
QLabel* label(const QString& text, QWidget* parent, int left, int top) {
  auto* l = new QLabel(text, parent);
  l->move(left, top);
  l->adjustSize();
  return l;
}

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

}  // namespace

LoginDialog::LoginDialog(const QString& databaseName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("loginDialog"));
  setWindowTitle(QStringLiteral("Database Login"));
  setFont(QApplication::font("QMessageBox"));  // the desktop's message font
  setLayoutDirection(QGuiApplication::layoutDirection());
  setFixedSize(kWidth, kHeight);

  backPanel_ = new BevelPanel(this);
  backPanel_->setObjectName(QStringLiteral("BackPanel"));
  // width() is already 281 here because setFixedSize ran first, so the panel is 265 pixels wide.
  backPanel_->setGeometry(8, 8, width() - 16, 75);

  label(QStringLiteral("Database:"), backPanel_, 12, 15)
      ->setObjectName(QStringLiteral("DatabaseLabel"));
  label(QStringLiteral("Password:"), backPanel_, 12, 45)
      ->setObjectName(QStringLiteral("PasswordLabel"));

  // 265 - 98 = 167: fields that start at 86 end at 253, which leaves 12 pixels at the right, as
  // the labels have at the left.
  const int editWidth = backPanel_->width() - 98;
  databaseEdit_ = new QLineEdit(databaseName, backPanel_);
  databaseEdit_->setObjectName(QStringLiteral("DatabaseEdit"));
  databaseEdit_->setGeometry(86, 12, editWidth, 21);
  databaseEdit_->setReadOnly(true);
  databaseEdit_->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
  QPalette face = databaseEdit_->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  databaseEdit_->setPalette(face);

  passwordEdit_ = new QLineEdit(backPanel_);
  passwordEdit_->setObjectName(QStringLiteral("PasswordEdit"));
  passwordEdit_->setGeometry(86, 42, editWidth, 21);
  // setStyle does not take ownership, so the style is parented to the field and is deleted with
  // it.
  auto* stars = new StarPasswordStyle;
  stars->setParent(passwordEdit_);
  passwordEdit_->setStyle(stars);
  passwordEdit_->setEchoMode(QLineEdit::Password);

  okButton_ = new QPushButton(QStringLiteral("&OK"), this);
  okButton_->setObjectName(QStringLiteral("OkButton"));
  okButton_->setGeometry(109, 94, kButtonWidth, kButtonHeight);
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

  cancelButton_ = new QPushButton(QStringLiteral("&Cancel"), this);
  cancelButton_->setObjectName(QStringLiteral("CancelButton"));
  cancelButton_->setGeometry(191, 94, kButtonWidth, kButtonHeight);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

  setTabOrder(passwordEdit_, okButton_);
  setTabOrder(okButton_, cancelButton_);
  passwordEdit_->setFocus();
}

QString LoginDialog::password() const { return passwordEdit_->text(); }

// Centres the dialog with its window frame in the part of the primary screen that desktop panels
// leave free. Without a screen the position stays as it is.
void LoginDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  passwordEdit_->setFocus();
}

// On cancel the caller's secret is left untouched.
bool showLoginDialog(const std::string& databaseName, dataproc::TSecret& password) {
  LoginDialog dialog(QString::fromStdString(databaseName));
  if (dialog.exec() != QDialog::Accepted) return false;
  // Passwords the code page holds keep the bytes they always had, so files
  // encrypted before the program knew Unicode still open; others are UTF-8.
  // Every copy made on the way is wiped; the edit forgets what was typed.
  std::string typed = dialog.password().toStdString();
  dialog.passwordEdit()->clear();
  // bad ends as npos when the whole password fits the code page. An é, two bytes C3 A9 in UTF-8,
  // then becomes the single byte E9; a password with a Cyrillic letter is passed on whole in
  // UTF-8, not half converted.
  std::size_t bad = 0;
  std::string legacy = text::Utf8ToCp1252(typed, bad);
  password.Assign(bad == std::string::npos ? legacy : typed);
  // These may be overwritten only after Assign has read them; both are wiped, whichever was
  // chosen.
  dataproc::WipeMemory(legacy.data(), legacy.size());
  dataproc::WipeMemory(typed.data(), typed.size());
  return true;
}

}  // namespace brakvel::qt
