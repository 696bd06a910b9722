// The exit status of talcdb, as grep has it: 0 when the command did what
// it was asked and found what it looked for, 1 when a search found nothing
// (find, lookup, filter, delete and update that select no record) or
// check found a problem, 2 when the command line is wrong, 3 for every
// error (a file that cannot be read or written, a wrong password, a value
// that does not fit, a full disk, output that cannot be written).
#pragma once

namespace talcdb::tool {

inline constexpr int kExitDone = 0;
inline constexpr int kExitNoMatch = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitError = 3;

}  // namespace talcdb::tool
