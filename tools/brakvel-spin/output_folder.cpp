/*
 * Readies the folder for the copies and looks for earlier ones, without writing a copy itself. The
 * folder is prepared first and searched second. The search turns each entry's name back into a
 * copy number, so one listing answers for the whole range of numbers.
 */
#include "tools/brakvel-spin/output_folder.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "tools/brakvel-spin/copy_files.h"
#include "tools/brakvel-spin/messages.h"

namespace spin_tool {

void PrepareOutputFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return;
  // symlink_status does not follow links, so a dangling link counts as something in the way.
  if (std::filesystem::exists(std::filesystem::symlink_status(folder, error))) {
    throw IoError(fmt::format(kMsgNotAFolder, folder.string()));
  }
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw IoError(fmt::format(kMsgCannotMakeFolder, folder.string(), error.message()));
  }
}

int CopyNumber(const std::string& name, const std::string& prefix) {
  const std::string_view suffix = ".txt";
  // At least one character must stand between prefix and suffix, which also makes *first below
  // valid to read.
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return 0;
  }
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size() - suffix.size();
  if (*first < '1' || *first > '9') return 0;  // also refuses a sign or a leading zero
  int number = 0;
  const auto [end, ec] = std::from_chars(first, last, number);
  // "1a" stops before `last`, and 2147483648 does not fit an int; both give 0.
  return ec == std::errc() && end == last ? number : 0;
}

void RefuseExistingCopies(const std::filesystem::path& folder, const std::string& prefix,
                          int count) {
  std::error_code error;
  int first = 0;
  std::filesystem::directory_iterator entries(folder, error);
  if (!error) {
    for (const std::filesystem::directory_entry& entry : entries) {
      const int number = CopyNumber(entry.path().filename().string(), prefix);
      // Entries come in no fixed order, so the lowest number is kept: 9, 2, 5 ends with 2.
      if (number >= 1 && number <= count && (first == 0 || number < first)) first = number;
    }
  } else {
    for (int i = 1; i <= count && first == 0; ++i) {
      const std::filesystem::path path = CopyPath(folder, prefix, i);
      if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) first = i;
    }
  }
  if (first > 0)
    throw IoError(fmt::format(kMsgCopyExists, CopyPath(folder, prefix, first).string()));
}

}  // namespace spin_tool
