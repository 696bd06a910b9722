/*
 * Stores words in a plain text file that Load reads whole and Add only appends to. No word list is
 * held in memory: each call opens the file afresh, so a Load sees what other objects or processes
 * have appended. Add does not look for duplicates; they stay in the file and are dropped on
 * reading.
 */
#include "spelling/personal_dictionary.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <unordered_set>

namespace spelling {
namespace {

constexpr char kFolderName[] = "brakvel-rewriter";
constexpr char kFileName[] = "personal-dictionary.txt";

std::filesystem::path DataHome() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    std::filesystem::path path(xdg);
    if (path.is_absolute()) return path;
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
}

}  // namespace

PersonalDictionary::PersonalDictionary(std::filesystem::path path) : path_(std::move(path)) {}

std::filesystem::path PersonalDictionary::DefaultPath() {
  return DataHome() / kFolderName / kFileName;
}

std::vector<std::string> PersonalDictionary::Load() const {
  std::vector<std::string> words;
  std::error_code error;
  if (!std::filesystem::exists(path_, error)) return words;
  std::ifstream in(path_, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the personal dictionary " + path_.string());
  std::unordered_set<std::string> seen;
  std::string line;
  while (std::getline(in, line)) {
    // getline strips only the \n, so a file with CRLF line ends would otherwise yield words ending
    // in \r.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || !seen.insert(line).second) continue;
    words.push_back(line);
  }
  // The loop ends both at the end of the file and at a read error; bad() tells the error apart.
  if (in.bad()) throw std::runtime_error("cannot read the personal dictionary " + path_.string());
  return words;
}

void PersonalDictionary::Add(std::string_view word) const {
  if (word.empty() || word.find_first_of("\r\n") != std::string_view::npos) {
    throw std::invalid_argument("a personal dictionary word is one non-empty line");
  }
  const std::string failure = "cannot add to the personal dictionary " + path_.string();
  std::error_code error;
  std::filesystem::create_directories(path_.parent_path(), error);
  if (error) throw std::runtime_error(failure);
  // A file that a stopped run left without its last line break gets one first.
  bool needsBreak = false;
  if (std::filesystem::exists(path_, error) && std::filesystem::file_size(path_, error) > 0) {
    std::ifstream in(path_, std::ios::binary);
    in.seekg(-1, std::ios::end);
    needsBreak = in.get() != '\n';
  }
  // Append mode puts the write at the current end of the file, even if another window has added a
  // word since the check above.
  std::FILE* file = std::fopen(path_.c_str(), "ab");
  if (!file) throw std::runtime_error(failure);
  std::string line = needsBreak ? "\n" : "";
  line.append(word);
  line += '\n';
  const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  // fclose comes first in the condition so that the file is closed after a short write as well; it
  // also flushes the buffer, so a full disk may show only here.
  if (std::fclose(file) != 0 || !written) throw std::runtime_error(failure);
}

}  // namespace spelling
