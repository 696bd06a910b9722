// The names of rewritten copies' files: prefix + number + ".txt", in the
// folder the writer chose. A prefix is part of one file name, so it may not
// lead out of that folder or name another path: the batch rewriter's
// --prefix and the desktop program's name box both refuse one that fails
// IsCopyNamePrefix, before any file is written.
#pragma once

#include <string_view>

namespace spin {

// False for a prefix holding a path delimiter "/", a ".." or a NUL byte
// (which would cut the name short); the empty prefix is fine.
inline bool IsCopyNamePrefix(std::string_view prefix) {
  return prefix.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos &&
         prefix.find("..") == std::string_view::npos;
}

}  // namespace spin
