// PersonalDictionary: the writer's own words ("Add to dictionary"), kept
// across runs in one UTF-8 file, one word a line, for every language.
//
// Adding a word appends one line to the file, so the words already there are
// never rewritten: a program stopped while adding can at most leave that one
// line short, and a short line is read as a word like any other. Two windows
// may add to the same file; each reads the other's words at its next Load.
//
// The file lives in the user's data folder: $XDG_DATA_HOME/brakvel-rewriter/
// (~/.local/share/brakvel-rewriter/ when XDG_DATA_HOME is unset or not an
// absolute path), named personal-dictionary.txt.
//
// One thread at a time per object.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace spelling {

class PersonalDictionary {
 public:
  explicit PersonalDictionary(std::filesystem::path path = DefaultPath());

  static std::filesystem::path DefaultPath();

  const std::filesystem::path& Path() const { return path_; }

  // The words of the file, each once, in the order first written; none when
  // there is no file. Throws std::runtime_error "cannot read the personal
  // dictionary PATH" when the file is there but cannot be read.
  std::vector<std::string> Load() const;
  // Appends word, making the folder and the file when missing. Throws
  // std::invalid_argument for an empty word or one with a line break, and
  // std::runtime_error "cannot add to the personal dictionary PATH" when the
  // file cannot be written.
  void Add(std::string_view word) const;

 private:
  std::filesystem::path path_;
};

}  // namespace spelling
