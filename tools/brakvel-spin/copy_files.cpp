#include "tools/brakvel-spin/copy_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace spin_tool {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace

std::string ReadArticle(const std::string& path) {
  const bool fromStdin = path == "-";
  const std::string name = fromStdin ? "standard input" : Quoted(path);
  File owned;
  std::FILE* file = stdin;
  if (!fromStdin) {
    owned.reset(std::fopen(path.c_str(), "rb"));
    if (!owned) throw IoError("cannot read " + name + ": " + std::strerror(errno));
    file = owned.get();
  }
  std::string text;
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  if (std::ferror(file)) throw IoError("cannot read " + name + ": " + std::strerror(errno));
  return text;
}

std::filesystem::path CopyPath(const std::filesystem::path& folder, const std::string& prefix,
                               int number) {
  return folder / (prefix + std::to_string(number) + ".txt");
}

void WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary = path;
  temporary += ".part";
  auto fail = [&](int error) {
    std::remove(temporary.c_str());
    throw IoError("cannot write " + Quoted(path) + ": " + std::strerror(error));
  };
  File file(std::fopen(temporary.c_str(), "wb"));
  if (!file) fail(errno);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) fail(errno);
  if (std::fclose(file.release()) != 0) fail(errno);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) fail(errno);
}

}  // namespace spin_tool
