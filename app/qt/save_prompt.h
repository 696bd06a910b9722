// SavePrompt: the small borderless window that asks "Would you like to save
// current project?" with the answers Yes, No and Cancel. The main window
// makes it, as its child, the first time it has a question, and keeps it;
// it shows modally, every showing starts with the answer 0 and centres
// itself over the main window. Closing it in any other way than by an
// answer leaves 0, which the caller reads as "No".
#pragma once

#include <QDialog>

namespace brakvel::qt {

class LinkLabel;

class SavePrompt : public QDialog {
  Q_OBJECT
 public:
  enum Answer { NotAnswered = 0, Yes = 1, No = 2, Cancel = 3 };

  explicit SavePrompt(QWidget* mainWindow);

  // Shows the prompt modally and returns its answer.
  Answer ask();
  Answer answer() const { return answer_; }

  LinkLabel* yesLabel() const { return yes_; }
  LinkLabel* noLabel() const { return no_; }
  LinkLabel* cancelLabel() const { return cancel_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void answerWith(Answer answer);

  Answer answer_ = NotAnswered;
  LinkLabel* yes_;
  LinkLabel* no_;
  LinkLabel* cancel_;
};

}  // namespace brakvel::qt
