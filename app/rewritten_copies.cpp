/*
 * Turns the texts of the save panel's boxes into numbers, writes the numbered copies and words the
 * outcome. WriteCopies hands spin::MakeDistinctCopies a callback that does the file work for a
 * kept copy, and gathers the tallies in a SavedCopies. SavedLine and ShortfallLine read only that
 * struct, so they work without touching the disk.
 */
#include "app/rewritten_copies.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "app/atomic_file.h"
#include "app/messages.h"
#include "spin/copy_name.h"
#include "spin/line_breaks.h"

namespace app {

std::string CopyFilePath(const std::string& folder, const std::string& name, int number) {
  return folder + static_cast<char>(std::filesystem::path::preferred_separator) + name +
         std::to_string(number) + ".txt";
}

std::string CopyFileText(const std::string& copy) { return spin::WithCrLfLines(copy); }

int ParseCount(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  // std::from_chars takes a minus but no plus, so the plus is stepped over by hand. "+-5" would
  // then read as -5; emptying the range makes the check below refuse it.
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') first = last;  // no second sign
  }
  int value = 0;
  auto [end, ec] = std::from_chars(first, last, value);
  // A number too large for int sets ec, and "1a" or "5 " stops before last; both are refused.
  if (ec != std::errc() || end != last || first == last)
    throw EConvertError(fmt::format(kMsgNotAnInteger, text));
  return value;
}

double ParseMinDifference(const std::string& text) {
  if (text.empty()) return 0.0;
  int percent = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), percent);
  // Blanks are not skipped here, so " 5" fails, while "-1" parses and falls to the range check.
  if (ec != std::errc() || end != text.data() + text.size() || percent < 0 || percent > 100)
    throw EConvertError(fmt::format(kMsgNotAPercentage, text));
  return percent / 100.0;
}

SavedCopies WriteCopies(const std::string& folder, const std::string& name, int count,
                        double minDifference, std::uint64_t runSeed, const spin::DrawCopy& draw,
                        const CopySpelling& spelling,
                        const std::function<bool(int done, int total)>& keepGoing) {
  SavedCopies saved;
  saved.asked = count;
  saved.minDifference = minDifference;
  // This comes before the name check, so a count of 0 returns normally even with a bad name.
  if (count < 1) return saved;
  if (!spin::IsCopyNamePrefix(name)) throw EConvertError(fmt::format(kMsgNameNotAFileName, name));
  const spin::DistinctCopies made = spin::MakeDistinctCopies(
      count, minDifference, runSeed, draw, [&](int number, const std::string& copy) {
        // The file is written first, so misspelt counts only written copies and CopiesCancelled
        // includes the one just written.
        WriteFileAtomically(CopyFilePath(folder, name, number), CopyFileText(copy));
        if (spelling && spelling(copy)) ++saved.misspelt;
        if (keepGoing && !keepGoing(number, count)) throw CopiesCancelled(number);
      });
  saved.saved = made.made;
  // Without a pair to compare, closest keeps its initial 1.0.
  if (made.summary.pairs > 0) saved.closest = made.summary.smallest;
  return saved;
}

std::string PercentText(double difference) {
  // The tiny allowance keeps 0.3 computed as 0.29999... at 30 %.
  return std::to_string(static_cast<int>(std::floor(difference * 100.0 + 1e-9))) + "\u00a0%";
}

std::string SavedLine(const SavedCopies& saved) {
  std::string line =
      "Saved " + std::to_string(saved.saved) + (saved.saved == 1 ? " copy" : " copies");
  if (saved.saved >= 2) line += "; the closest two differ by " + PercentText(saved.closest);
  // With 5 of 5 misspelt this reads "all hold", but a single copy reads "1 holds".
  if (saved.misspelt > 0) {
    line += "; " +
            (saved.misspelt == saved.saved && saved.saved > 1 ? std::string("all")
                                                              : std::to_string(saved.misspelt)) +
            (saved.misspelt == 1 ? " holds" : " hold") + " a misspelt word";
  }
  return line;
}

std::string ShortfallLine(const SavedCopies& saved) {
  if (saved.saved >= saved.asked) return {};
  return "Only " + std::to_string(saved.saved) + " of " + std::to_string(saved.asked) +
         " copies differ from each other by at least " + PercentText(saved.minDifference) + ": " +
         (saved.saved == 1 ? "that one was saved."
                           : "those " + std::to_string(saved.saved) + " were saved.");
}

}  // namespace app
