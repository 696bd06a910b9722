// LoginDialog: the "Database Login" dialog that asks for the password of an
// encrypted database file.
//
// Built in code with fixed geometry: a bevelled panel "BackPanel" holding the
// labels "Database:" and "Password:", the read-only "DatabaseEdit" with the
// file name and the "PasswordEdit" (typing shows '*'), and the buttons
// "OkButton" and "CancelButton" below it. The dialog is 281 by 154 pixels
// (its client area; the desktop adds its frame), is not scaled, takes the
// application's layout direction and the desktop's message font, and is
// centred on the screen when shown.
//
// showLoginDialog is the engine's login handler of the program: it runs a
// fresh dialog modally and frees it again; false means cancelled.
#pragma once

#include <QDialog>
#include <string>

#include "dataproc/secret.h"

class QFrame;
class QLineEdit;
class QPushButton;

namespace brakvel::qt {

class LoginDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 281;
  static constexpr int kHeight = 154;

  explicit LoginDialog(const QString& databaseName, QWidget* parent = nullptr);

  QString password() const;
  QFrame* backPanel() const { return backPanel_; }
  QLineEdit* databaseEdit() const { return databaseEdit_; }
  QLineEdit* passwordEdit() const { return passwordEdit_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QFrame* backPanel_;
  QLineEdit* databaseEdit_;
  QLineEdit* passwordEdit_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
};

// Asks for the password of databaseName (UTF-8); true with the typed password
// on OK (in Windows-1252 when the code page holds it, else UTF-8), false when
// cancelled.
bool showLoginDialog(const std::string& databaseName, dataproc::TSecret& password);

}  // namespace brakvel::qt
