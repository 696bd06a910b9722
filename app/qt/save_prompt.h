// SavePrompt: the small borderless window that asks "Would you like to save
// current project?" with the answers Yes, No and Cancel. The main window
// makes it, as its child, the first time it has a question, and keeps it;
// it shows modally, every showing starts with the answer NotAnswered, the
// focus on Yes, and centres itself over the main window.
//
// The answers are push buttons: Return takes the focused one (Yes at
// first), Space presses the focused one, Tab moves between them with the
// focus shown, and Alt+Y, Alt+N, Alt+C (or Y, N, C alone) answer at once.
// Escape and closing the prompt's window mean Cancel: nothing is thrown
// away without the writer's word.
#pragma once

#include <QDialog>

class QPushButton;

namespace brakvel::qt {

class SavePrompt : public QDialog {
  Q_OBJECT
 public:
  enum Answer { NotAnswered = 0, Yes = 1, No = 2, Cancel = 3 };

  explicit SavePrompt(QWidget* mainWindow);

  // Shows the prompt modally and returns its answer.
  Answer ask();
  Answer answer() const { return answer_; }

  QPushButton* yesButton() const { return yes_; }
  QPushButton* noButton() const { return no_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* button(Answer answer) const;

  // Escape and the window's close.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void answerWith(Answer answer);

  Answer answer_ = NotAnswered;
  QPushButton* yes_;
  QPushButton* no_;
  QPushButton* cancel_;
};

}  // namespace brakvel::qt
