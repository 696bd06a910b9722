/*
 * Keeps the article's misspelt words underlined: an edit restarts a pause, its end hands a copy of
 * the text to a worker, and the answer is queued back to become the spans of marks_. The jobs work
 * on copies and shared pointers, and the members change on the user-interface thread. While a tag
 * is set and checker_ is null, running_ tells an opening under way (above 0) from a language
 * without a dictionary (0). The menu, F7 and the word lists read the drawn spans rather than check
 * again.
 */
#include "app/qt/spell_check.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

#include "app/qt/qt_rich_editor.h"
#include "app/qt/spell_marks.h"
#include "spelling/dictionary_choice.h"
#include "spelling/spell_checker.h"
#include "spin/marker_set.h"

namespace brakvel::qt {
namespace {

// The dictionary of a tag with the writer's words accepted; nullptr when the
// language has none. A personal dictionary that cannot be read leaves the
// dictionary without the writer's words rather than without checking.
std::shared_ptr<spelling::SpellChecker> OpenChecker(const std::string& tag,
                                                    const spelling::PersonalDictionary& personal) {
  std::shared_ptr<spelling::SpellChecker> checker;
  try {
    checker = spelling::SpellChecker::ForLanguage(tag);
  } catch (const std::exception&) {
    return nullptr;  // a dictionary that cannot be read is none
  }
  if (!checker) return nullptr;
  try {
    for (const std::string& word : personal.Load()) checker->Accept(word);
  } catch (const std::exception&) {
  }
  return checker;
}

// The worker's share of the processor below the user-interface thread's, so
// that a check never competes with typing (Linux: each thread has its own
// nice value). Once per worker thread.
void YieldToTheUserInterface() {
  thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  constexpr int kNice = 10;
  // An unprivileged thread cannot take a raised nice value back, so this belongs in pool jobs, not
  // on the user-interface thread. A failure just leaves the priority as it was.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNice);
}

}  // namespace

SpellCheck::SpellCheck(QtRichEditor& editor, QWidget* shortcutScope,
                       std::function<std::string()> collation,
                       spelling::PersonalDictionary personal)
    : editor_(editor), collation_(std::move(collation)), personal_(std::move(personal)) {
  // One thread makes the jobs run and answer in the order they were started, so a cancelled check
  // has answered before the dictionary opened after it arrives.
  pool_.setMaxThreadCount(1);
  pause_.setSingleShot(true);
  // Each start() begins the pause anew: edits at 0, 300 and 500 ms lead to one check at 900 ms.
  pause_.setInterval(kPauseMs);
  connect(&pause_, &QTimer::timeout, this, &SpellCheck::startCheck);
  QTextDocument* document = editor_.view()->document();
  marks_ = new SpellMarks(editor_);
  marks_->setParent(this);
  connect(document, &QTextDocument::contentsChange, this, [this] { viewChanged(); });
  if (shortcutScope) {
    auto* next = new QShortcut(QKeySequence(Qt::Key_F7), shortcutScope);
    next->setContext(Qt::WindowShortcut);
    connect(next, &QShortcut::activated, this, [this] {
      if (!selectNext()) QApplication::beep();
    });
  }
  editor_.view()->addContextMenuHook(
      [this](QMenu& menu, const QPoint& at) { addMenuActions(menu, at); });
}

SpellCheck::~SpellCheck() {
  // The flag lets a running check end early. The wait must come before the object goes, because
  // jobs post their answers to it; the opening of a dictionary has no flag and is waited for in
  // full.
  if (cancel_) cancel_->store(true);
  pool_.waitForDone();
}

// ---- The dictionary

std::string SpellCheck::wantedTag() const {
  if (choice_ == kNoChecking) return {};
  if (choice_ == kFollowThesaurus) {
    return spelling::DictionaryTagOfCollation(collation_ ? collation_() : std::string());
  }
  return choice_;
}

void SpellCheck::setChoice(const std::string& choice) {
  choice_ = choice;
  // Before the first check tag_ is unset and the choice is just recorded; startCheck opens the
  // dictionary later. A choice that leads to the same tag keeps the open one.
  if (tag_ && *tag_ != wantedTag()) openDictionary(wantedTag());
}

void SpellCheck::thesaurusChanged() {
  if (choice_ == kFollowThesaurus && tag_ && *tag_ != wantedTag()) openDictionary(wantedTag());
}

QString SpellCheck::dictionaryName() const {
  return checker_ ? QString::fromStdString(checker_->Name()) : QString();
}

// tag_ changes at once, so that dictionaryOpened can tell a late answer for another language by
// its tag. The job takes its own copies of the tag and personal_, since the members may change
// while it runs.
void SpellCheck::openDictionary(const std::string& tag) {
  pause_.stop();
  if (cancel_) cancel_->store(true);
  tag_ = tag;
  checker_.reset();
  if (tag.empty()) {
    marks_->setSpans({});
    emit checked();
    return;
  }
  ++running_;
  pool_.start([this, tag, personal = personal_] {
    YieldToTheUserInterface();
    std::shared_ptr<spelling::SpellChecker> checker = OpenChecker(tag, personal);
    QMetaObject::invokeMethod(
        this, [this, tag, checker] { dictionaryOpened(tag, checker); }, Qt::QueuedConnection);
  });
}

void SpellCheck::dictionaryOpened(const std::string& tag,
                                  std::shared_ptr<spelling::SpellChecker> checker) {
  --running_;
  if (!tag_ || *tag_ != tag) return;  // another language was asked for since
  checker_ = std::move(checker);
  startCheck();
}

// ---- Checking

void SpellCheck::viewChanged() {
  ++generation_;
  if (tag_ && tag_->empty()) return;  // no checking
  pause_.start();
}

void SpellCheck::checkNow() { startCheck(); }

void SpellCheck::startCheck() {
  pause_.stop();
  // The first check has no tag yet, and the collation may have changed unannounced. Unless
  // checking is off, dictionaryOpened comes back here when the opening has ended.
  if (!tag_ || *tag_ != wantedTag()) {
    openDictionary(wantedTag());
    return;
  }
  if (!checker_) {
    if (running_ == 0) {  // the language has no dictionary
      marks_->setSpans({});
      emit checked();
    }
    return;
  }
  // Drawing a pending change raises generation_, so this must come before generation_ and the text
  // are copied; otherwise the result would count as out of date on arrival.
  editor_.flush();
  if (cancel_) cancel_->store(true);
  // A new flag for each check: resetting the old one would let the older job, which shares it, go
  // on.
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  ++running_;
  pool_.start([this, checker = checker_, cancel = cancel_, generation = generation_,
               text = editor_.Text(), markers = spin::CurrentMarkers()] {
    YieldToTheUserInterface();
    std::vector<int> starts;
    std::vector<int> ends;
    for (const spelling::TextWord& w : checker->Misspellings(text, markers, cancel.get())) {
      starts.push_back(static_cast<int>(w.position));
      // Ends are exclusive: in "a raod" the misspelt word gives start 2 and end 6.
      ends.push_back(static_cast<int>(w.position + w.chars));
    }
    QMetaObject::invokeMethod(
        this,
        [this, generation, cancel, starts = std::move(starts), ends = std::move(ends)] {
          // The flag is read on delivery, so a cancel that comes after the worker has finished
          // still drops the result.
          resultArrived(generation, *cancel, starts, ends);
        },
        Qt::QueuedConnection);
  });
}

void SpellCheck::resultArrived(unsigned generation, bool cancelled, const std::vector<int>& starts,
                               const std::vector<int>& ends) {
  --running_;
  editor_.flush();  // a change not yet drawn counts as one
  if (cancelled || generation != generation_) return;
  const std::vector<int> viewStarts = editor_.viewPositions(starts);
  const std::vector<int> viewEnds = editor_.viewPositions(ends);
  std::vector<ViewSpan> spans;
  spans.reserve(viewStarts.size());
  for (std::size_t i = 0; i < viewStarts.size(); ++i) {
    spans.push_back({viewStarts[i], viewEnds[i] - viewStarts[i]});
  }
  marks_->setSpans(spans);
  emit checked();
}

// ---- The misspelt words

std::vector<SpellCheck::Word> SpellCheck::misspelt() const {
  editor_.flush();
  std::vector<Word> words;
  for (const ViewSpan& s : marks_->spans()) {
    const int start = editor_.modelPosition(s.start);
    const int length = editor_.modelPosition(s.end()) - start;
    words.push_back({start, length, QString::fromStdString(editor_.TextRange(start, length))});
  }
  return words;
}

std::optional<SpellCheck::Word> SpellCheck::misspeltAt(int position) const {
  editor_.flush();
  const std::optional<ViewSpan> s = marks_->spanAt(editor_.viewPosition(position));
  if (!s) return std::nullopt;
  const int start = editor_.modelPosition(s->start);
  const int length = editor_.modelPosition(s->end()) - start;
  return Word{start, length, QString::fromStdString(editor_.TextRange(start, length))};
}

QStringList SpellCheck::suggestions(const QString& word) {
  QStringList list;
  if (!checker_) return list;
  for (const std::string& s : checker_->Suggestions(word.toStdString())) {
    list.append(QString::fromStdString(s));
  }
  return list;
}

void SpellCheck::addToDictionary(const QString& word) {
  const std::string w = word.toStdString();
  // Add comes first: if it throws, the checker has not accepted the word and the underlines stay.
  personal_.Add(w);
  if (checker_) checker_->Accept(w);
  // Every other place of the word loses its underline at once.
  std::vector<ViewSpan> kept;
  for (const Word& m : misspelt()) {
    // Compared exactly, so the word with other capitals keeps its underline until a later check.
    if (m.text != word) {
      const int start = editor_.viewPosition(m.start);
      kept.push_back({start, editor_.viewPosition(m.start + m.length) - start});
    }
  }
  marks_->setSpans(kept);
}

bool SpellCheck::selectNext() {
  const std::vector<Word> words = misspelt();
  if (words.empty()) return false;
  const int after = editor_.SelStart() + editor_.SelLength();
  // The second test takes a word that begins inside the selection and reaches past its end: in
  // "raod dog quik" with the first 11 characters selected, quik runs from 9 to 13 and is chosen.
  // With a bare caret at 2, both tests fail for raod and quik is next.
  auto next = std::find_if(words.begin(), words.end(), [&](const Word& w) {
    return w.start >= after || (w.start + w.length > after && w.start > editor_.SelStart());
  });
  if (next == words.end()) next = words.begin();
  editor_.SetSelStart(next->start);
  editor_.SetSelLength(next->length);
  editor_.SetFocus();
  return true;
}

void SpellCheck::addMenuActions(QMenu& menu, const QPoint& at) {
  if (!checker_) return;
  editor_.flush();
  const std::optional<ViewSpan> span =
      marks_->spanAt(editor_.view()->cursorForPosition(at).position());
  if (!span) return;
  const int start = editor_.modelPosition(span->start);
  const int length = editor_.modelPosition(span->end()) - start;
  const QString word = QString::fromStdString(editor_.TextRange(start, length));
  // New entries all go before this same action, so they keep the order in which they are added; in
  // an empty menu it is null and insertAction appends.
  QAction* before = menu.actions().isEmpty() ? nullptr : menu.actions().first();
  const QStringList corrections = suggestions(word);
  for (const QString& correction : corrections) {
    auto* action = new QAction(correction, &menu);
    QFont bold = action->font();
    bold.setBold(true);
    action->setFont(bold);
    connect(action, &QAction::triggered, this, [this, start, length, word, correction] {
      // The word may have moved or changed since the menu opened.
      if (editor_.TextRange(start, length) != word.toStdString()) return;
      editor_.BeginUndoStep({}, {});
      editor_.SetSelStart(start);
      editor_.SetSelLength(length);
      editor_.SetSelText(correction.toStdString());
    });
    menu.insertAction(before, action);
  }
  if (corrections.isEmpty()) {
    auto* none = new QAction(QStringLiteral("(no suggestions)"), &menu);
    none->setEnabled(false);
    menu.insertAction(before, none);
  }
  auto* add = new QAction(QStringLiteral("Add to dictionary"), &menu);
  add->setObjectName(QStringLiteral("addToDictionary"));
  connect(add, &QAction::triggered, this, [this, word] {
    try {
      addToDictionary(word);
    } catch (const std::exception&) {
      QApplication::beep();  // the word stays underlined: it was not kept
    }
  });
  menu.insertAction(before, add);
  if (before) menu.insertSeparator(before);
}

bool SpellCheck::holdsMisspelling(const std::string& text) {
  // A null checker_ with no job running means the language has no dictionary, so it is not looked
  // for again. An opening under way for the same tag goes on, and its answer later replaces the
  // checker opened here.
  if (!tag_ || *tag_ != wantedTag() || (!checker_ && running_ > 0)) {
    // The save of copies cannot wait for the background: open it here.
    const std::string tag = wantedTag();
    tag_ = tag;
    checker_ = tag.empty() ? nullptr : OpenChecker(tag, personal_);
  }
  // A copy holds no groups any more: its marker characters are its text.
  return checker_ && !checker_->Misspellings(text, spin::TMarkerSet{}).empty();
}

// Call this on the user-interface thread, as it may change tag_ and checker_. The returned
// function holds its own reference, so its dictionary outlives a switch to another; without a
// dictionary it answers false.
std::function<bool(const std::string&)> SpellCheck::copyChecker() {
  holdsMisspelling(std::string());  // opens the dictionary wanted now
  // The checker itself may be called from any thread at once.
  return [checker = checker_](const std::string& text) {
    return checker && !checker->Misspellings(text, spin::TMarkerSet{}).empty();
  };
}

}  // namespace brakvel::qt
