// SpellCheck: spell checking of the article editor as the writer types.
//
// The article is checked against one dictionary (spelling::SpellChecker):
// the one of the thesaurus' language unless the writer chose another in
// Options, or none. Misspelt words get a red wavy underline (SpellMarks:
// drawn by the view only, never in the text or the project); the context menu offers corrections
// and "Add to dictionary" (the personal dictionary, kept across runs); F7 selects the next misspelt
// word after the caret.
//
// Threads: the dictionary is opened and the article checked on a worker
// thread of this object's own pool, at a lower priority than the
// user-interface thread. A check starts a moment after the last
// edit (kPauseMs), on a copy of the text; its result is drawn on the
// user-interface thread only if the view has not changed since the check
// began, otherwise the next check, started by that change, draws instead.
// Until then the underlines follow the edits. A newer check cancels an older
// one. The destructor cancels the work and waits for it.
//
// Owned by the window; the editor and the shortcut scope must outlive it.
#pragma once

#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "spelling/personal_dictionary.h"

class QMenu;
class QWidget;

namespace spelling {
class SpellChecker;
}

namespace brakvel::qt {

class QtRichEditor;
class SpellMarks;

class SpellCheck : public QObject {
  Q_OBJECT
 public:
  // The pause after an edit before the article is checked again.
  static constexpr int kPauseMs = 400;
  // What the language choice holds besides a dictionary name.
  static constexpr char kFollowThesaurus[] = "";
  static constexpr char kNoChecking[] = "-";

  // `collation` tells the open thesaurus' collation ("" while none is
  // open); F7 works anywhere in `shortcutScope`'s window.
  SpellCheck(QtRichEditor& editor, QWidget* shortcutScope, std::function<std::string()> collation,
             spelling::PersonalDictionary personal = spelling::PersonalDictionary());
  ~SpellCheck() override;

  // ---- The dictionary
  // kFollowThesaurus, kNoChecking or a dictionary name ("de_DE"); the
  // dictionary opens in the background.
  void setChoice(const std::string& choice);
  const std::string& choice() const { return choice_; }
  // The open thesaurus may have changed: follow its language if so chosen.
  void thesaurusChanged();
  // The dictionary in use ("en_US"); empty while none is open.
  QString dictionaryName() const;

  // ---- The misspelt words, as last checked and followed through edits
  // A misspelt word in model positions, with its text.
  struct Word {
    int start = 0;
    int length = 0;
    QString text;
  };
  std::vector<Word> misspelt() const;
  // The misspelt word at (or ending at) model position `position`.
  std::optional<Word> misspeltAt(int position) const;
  QStringList suggestions(const QString& word);
  // Accepts word for good: the personal dictionary keeps it. Throws what
  // the personal dictionary throws.
  void addToDictionary(const QString& word);
  // F7: selects the next misspelt word after the selection, round to the
  // start; false when there is none.
  bool selectNext();
  // The corrections and "Add to dictionary" for a click at `at` (viewport
  // coordinates of the view) put before the menu's first action.
  void addMenuActions(QMenu& menu, const QPoint& at);

  // True when `text` (a copy, not the article) holds a misspelt word; false
  // without a dictionary. Runs on the caller's thread.
  bool holdsMisspelling(const std::string& text);
  // The same check over the dictionary open now (opened here when needed),
  // callable from any thread while this object changes dictionaries.
  std::function<bool(const std::string&)> copyChecker();

  // Starts a check now instead of after the pause.
  void checkNow();
  // True while a check or the opening of a dictionary is under way or due.
  bool busy() const { return running_ > 0 || pause_.isActive(); }
  // True while a check or the opening of a dictionary is under way.
  bool working() const { return running_ > 0; }

 signals:
  // A check's result is drawn (also when no dictionary is in use).
  void checked();

 private:
  void viewChanged();
  void startCheck();
  void openDictionary(const std::string& tag);
  void dictionaryOpened(const std::string& tag, std::shared_ptr<spelling::SpellChecker> checker);
  void resultArrived(unsigned generation, bool cancelled, const std::vector<int>& starts,
                     const std::vector<int>& ends);
  std::string wantedTag() const;

  QtRichEditor& editor_;
  std::function<std::string()> collation_;
  spelling::PersonalDictionary personal_;
  SpellMarks* marks_;  // a child of this object
  QTimer pause_;
  QThreadPool pool_;
  std::string choice_ = kFollowThesaurus;
  // The tag the dictionary in use (or being opened) was asked for; none
  // before the first check, empty when checking is off.
  std::optional<std::string> tag_;
  std::shared_ptr<spelling::SpellChecker> checker_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  unsigned generation_ = 0;  // counts the view's changes
  int running_ = 0;          // jobs started and not yet answered
};

}  // namespace brakvel::qt
