/*
 * Builds saving and loading by file or string on the stream methods that an implementation
 * supplies, and prints a CharFormat for messages. Both file methods pass the whole document
 * through memory.
 */
#include "app/rich_editor.h"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/messages.h"

namespace app {

std::ostream& operator<<(std::ostream& out, const CharFormat& f) {
  auto hex = [](Color c) {
    char buf[16];
    // Red is the low byte of a Color, so Rgb(255, 0, 0), stored as 0x000000FF, prints as #ff0000.
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
    return std::string(buf);
  };
  out << '{' << f.fontName << ' ' << f.size << "pt " << hex(f.color);
  if (f.highlight != kNoHighlight) out << " on " << hex(f.highlight);
  if (f.bold) out << " bold";
  if (f.italic) out << " italic";
  if (f.underline) out << " underline";
  if (f.protect) out << " protected";
  return out << '}';
}

void RichEditor::SaveToFile(const std::string& path) const {
  std::ostringstream out;
  // Written to memory before the file is opened, because opening truncates it: if this throws, the
  // old file is intact.
  SaveToStream(out);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw EFileError(fmt::format(kMsgCannotCreateFile, path));
  const std::string bytes = out.str();
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so a full disk may show only in the check after it.
  file.close();
  if (!file) throw EFileError(fmt::format(kMsgCannotCreateFile, path));
}

void RichEditor::LoadFromFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw EFileError(fmt::format(kMsgCannotOpenFile, path));
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (file.bad()) throw EFileError(fmt::format(kMsgCannotOpenFile, path));
  LoadFromString(bytes.str());
}

std::string RichEditor::SaveToString() const {
  std::ostringstream out;
  SaveToStream(out);
  return out.str();
}

void RichEditor::LoadFromString(const std::string& content) {
  std::istringstream in(content);
  LoadFromStream(in);
}

}  // namespace app
