/*
 * Turns an article's text and edits into the short phrases, problem places and caret lookups of a
 * status line. A full update measures the text twice, once as chunks for the totals and once whole
 * for places, while a refresh after edits measures only chunks and drops the place data if no
 * problem is left. The flag whole_ records which of the two a caret lookup must use. When a
 * refresh returns false, UpdatePlaces has to follow with the same article before carets or
 * problems are asked for.
 */
#include "app/article_status.h"

#include <algorithm>
#include <utility>

#include "spin/utf8.h"

namespace app {
namespace {

constexpr std::size_t kStepChars = 4096;  // characters between two noted offsets
constexpr std::size_t kCountBlock = 64;   // bytes counted at once between them

// Thousands separated by commas: "2,000".
std::string Grouped(std::string digits) {
  // Stopping at three digits keeps a comma from landing in front: "1100" gets one at 1, and "100"
  // gets none.
  for (std::size_t at = digits.size(); at > 3;) {
    at -= 3;
    digits.insert(at, 1, ',');
  }
  return digits;
}

// "1 group", "12 groups", "2,000 groups".
std::string Counted(std::int64_t n, const std::string& noun) {
  return Grouped(std::to_string(n)) + " " + noun + (n == 1 ? "" : "s");
}

// "1 copy", "49,152 copies", "about 3.2 × 10^412 copies".
std::string CopiesText(const spin::BigUnsigned& copies) {
  const std::string number = copies.ToShortString();
  // A space occurs only in the shortened form, whose digits must not be grouped.
  const bool exact = number.find(' ') == std::string::npos;
  return (exact ? Grouped(number) : number) +
         (copies == spin::BigUnsigned(1) ? " copy" : " copies");
}

}  // namespace

void ArticleStatus::Update(std::string_view text, const spin::TMarkerSet& markers) {
  markers_ = markers;
  // The chunks go first because UpdatePlaces takes the copies from them.
  chunks_.Reset(text, markers);
  UpdatePlaces(text);
}

bool ArticleStatus::Refresh(ArticleChunks::Reader read) {
  // The reader is kept because CaretText may read a chunk through it long after this call.
  read_ = std::move(read);
  chunks_.Refresh(read_);
  if (!(chunks_.Copies() == shownCopies_)) {
    shownCopies_ = chunks_.Copies();
    copiesText_ = CopiesText(shownCopies_);
  }
  // Leaves whole_ and the old problem lists untouched; UpdatePlaces replaces them.
  if (chunks_.Problems() > 0) return false;
  whole_ = false;
  problems_.clear();
  problemPositions_.clear();
  return true;
}

void ArticleStatus::UpdatePlaces(std::string_view text) {
  whole_ = true;
  size_ = text.size();
  stats_.Measure(text, markers_);
  problems_ = spin::CheckMarkup(text, stats_.Forest(), markers_);
  if (!(chunks_.Copies() == shownCopies_)) {
    shownCopies_ = chunks_.Copies();
    copiesText_ = CopiesText(shownCopies_);
  }
  // The steps: blocks without the next noted character are only counted.
  steps_.clear();
  std::size_t lead = 0;  // the characters before `at`
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(at + kCountBlock, text.size());
    const std::size_t leads = spin::CharCount(text.substr(at, end - at));
    // The next character to note has index steps_.size() * kStepChars. With one step noted that is
    // 4096, so a block ending at a count of exactly 4096 is skipped and the following block notes
    // it.
    if (lead + leads <= steps_.size() * kStepChars) {
      lead += leads;
      at = end;
      continue;
    }
    for (; at < end; ++at) {
      if (spin::IsLeadByte(text[at]) && lead++ % kStepChars == 0) steps_.push_back(at);
    }
  }
  stepBytes_.assign(steps_.size(), std::string());
  for (std::size_t k = 0; k < steps_.size(); ++k) {
    const std::size_t end = k + 1 < steps_.size() ? steps_[k + 1] : text.size();
    const std::size_t chars = k + 1 < steps_.size() ? kStepChars : lead - k * kStepChars;
    // Bytes equal characters only in pure ASCII. A step holds at least one character, so an empty
    // string can stand for ASCII.
    if (end - steps_[k] != chars) stepBytes_[k] = text.substr(steps_[k], end - steps_[k]);
  }
  // The problems stand in text order: one pass turns their bytes into characters.
  problemPositions_.clear();
  problemPositions_.reserve(problems_.size());
  std::size_t byte = 0;
  std::size_t chars = 0;
  for (const spin::MarkupProblem& problem : problems_) {
    // Counts only from the previous problem on, so offsets must never decrease.
    chars += spin::CharCount(text.substr(byte, problem.offset - byte));
    byte = problem.offset;
    problemPositions_.push_back(chars);
  }
}

std::size_t ArticleStatus::ByteOffset(std::size_t chars) const {
  if (steps_.empty()) return size_;
  // A caret past the end falls into the last step.
  const std::size_t step = std::min(chars / kStepChars, steps_.size() - 1);
  const std::size_t from = steps_[step];
  const std::size_t within = chars - step * kStepChars;
  if (stepBytes_[step].empty()) return std::min(from + within, size_);  // ASCII
  return from + spin::ByteOffsetOfChar(stepBytes_[step], within);
}

std::string ArticleStatus::ArticleText() const {
  if (chunks_.Groups() == 0) return "no groups";
  return Counted(chunks_.Groups(), "group") + ", " + copiesText_;
}

std::string ArticleStatus::CaretText(std::size_t caretChars) {
  if (caretChars == 0) return {};
  if (!whole_) {
    const spin::ArticleStats::Group* group = chunks_.GroupAround(caretChars, read_);
    if (group == nullptr) return {};
    return "this group: " + Counted(group->options, "option") + ", " + CopiesText(group->copies);
  }
  const std::size_t caret = ByteOffset(caretChars);
  // The innermost group holding the character before the caret, unless that
  // character is the group's Close: then the caret stands after the group.
  std::int32_t id = stats_.GroupAt(caret - 1);
  const auto& opens = stats_.Forest().Opens();
  // Right after a nested group's Close this moves to the parent, whose own Close still lies ahead.
  while (id >= 0 && static_cast<std::size_t>(opens[static_cast<std::size_t>(id)].close) < caret) {
    id = opens[static_cast<std::size_t>(id)].parent;
  }
  if (id < 0) return {};
  const spin::ArticleStats::Group& group = stats_.GroupInfo(id);
  return "this group: " + Counted(group.options, "option") + ", " + CopiesText(group.copies);
}

std::string ArticleStatus::ProblemsText() const {
  if (problems_.empty()) return {};
  return Counted(static_cast<std::int64_t>(problems_.size()), "markup problem");
}

int ArticleStatus::NextProblem(std::size_t caret) const {
  if (problems_.empty()) return -1;
  // With problems at 1 and 13, caret 2 gives index 1 and caret 14 wraps to 0.
  const auto next = std::lower_bound(problemPositions_.begin(), problemPositions_.end(), caret);
  return next == problemPositions_.end() ? 0 : static_cast<int>(next - problemPositions_.begin());
}

}  // namespace app
