// Where the tool gets the password of an encrypted database: the first line
// of the file named with --password-file, or typed at the terminal without
// echo. Never from the command line itself, where other users of the
// machine could read it.
#pragma once

#include <string>

namespace talcdb::tool {

// passwordFile empty: ask at the terminal (twice when confirm is set).
// Raises TToolError when the file cannot be read, when there is no terminal
// to ask at, or when the two entries differ.
std::string ObtainPassword(const std::string& passwordFile, bool confirm);

}  // namespace talcdb::tool
