// Rewritten copies as numbered text files, the save panel's count and
// "differ by at least N %" boxes, and the line that tells what a save made.
//
// Each copy goes to folder + path delimiter + name + number + ".txt" as plain
// UTF-8 text (no byte-order mark) with every line ended by CR LF. A folder that already
// ends in a delimiter (a root such as "/") gives a doubled delimiter, which
// the file system accepts. Existing files are replaced without asking, each
// through a temporary file and a rename.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "spin/distinct_copies.h"

namespace app {

// Raised for a count that is not a number.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// folder + delimiter + name + number + ".txt".
std::string CopyFilePath(const std::string& folder, const std::string& name, int number);

// The file content of one copy: every line (split at CR LF, CR or LF)
// followed by CR LF; an empty copy gives an empty file.
std::string CopyFileText(const std::string& copy);

// The count box's number: optional blanks, an optional sign, decimal
// digits. Throws EConvertError "'<text>' is not a valid integer value".
int ParseCount(const std::string& text);

// The "differ by at least N %" box as a minimum difference from 0 to 1: an
// empty box is 0 (no minimum); otherwise a whole number of percent from 0
// to 100. Throws EConvertError "'<text>' is not a percentage from 0 to 100".
double ParseMinDifference(const std::string& text);

// What a save made.
struct SavedCopies {
  int asked = 0;
  int saved = 0;
  double minDifference = 0.0;
  double closest = 1.0;  // smallest difference between two saved copies (1 with fewer than two)
  int misspelt = 0;      // saved copies that hold a misspelt word
};

// Whether a copy holds a misspelt word.
using CopySpelling = std::function<bool(const std::string& copy)>;

// Writes copies 1, 2, ... up to `count`, each differing from every earlier
// one by at least minDifference (spin::MakeDistinctCopies with the run seed
// and draw given), each file as soon as its copy is kept. Fewer are written
// when a copy cannot be placed. Throws at the first file that cannot be
// written; the files written before it stay. A count below 1 writes nothing.
// A name that is no file-name prefix (spin::IsCopyNamePrefix) throws
// EConvertError before anything is drawn or written.
// Given `spelling`, every saved copy is checked with it.
// `keepGoing`, when given, is told each copy written (copies written so far
// and the count asked); when it answers false the writing stops there with
// CopiesCancelled: every file written so far is whole, none is half-written.
struct CopiesCancelled : std::runtime_error {
  explicit CopiesCancelled(int saved)
      : std::runtime_error("saving the copies was cancelled"), saved(saved) {}
  int saved;
};
SavedCopies WriteCopies(const std::string& folder, const std::string& name, int count,
                        double minDifference, std::uint64_t runSeed, const spin::DrawCopy& draw,
                        const CopySpelling& spelling = {},
                        const std::function<bool(int done, int total)>& keepGoing = {});

// A difference as the writer reads it, in whole percent rounded down, so a
// copy that meets "at least 30 %" never reads as 29 %: "42 %", with a
// no-break space, so that a wrapped line never starts with the sign.
std::string PercentText(double difference);

// The caption after a save: "Saved 5 copies; the closest two differ by 42 %",
// "Saved 1 copy", "Saved 0 copies", and when copies hold a misspelt word,
// "Saved 5 copies; ...; 2 hold a misspelt word".
std::string SavedLine(const SavedCopies& saved);

// When fewer copies than asked were saved, the plain sentence that says so
// (empty otherwise): "Only 3 of 5 copies differ from each other by at least
// 90 %: those 3 were saved."
std::string ShortfallLine(const SavedCopies& saved);

}  // namespace app
