#include "app/rewritten_copies.h"

#include <charconv>
#include <filesystem>

#include "app/atomic_file.h"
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
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') first = last;  // no second sign
  }
  int value = 0;
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || first == last)
    throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}

void WriteCopies(const std::string& folder, const std::string& name, int count,
                 const std::function<std::string()>& next_copy) {
  for (int number = 1; number <= count; ++number)
    WriteFileAtomically(CopyFilePath(folder, name, number), CopyFileText(next_copy()));
}

}  // namespace app
