// Where the tool gets the password of an encrypted database: the first line
// of the file named with --password-file, or typed at the terminal without
// echo. Never from the command line itself, where other users of the
// machine could read it. The password goes straight into locked memory
// (dataproc/secret.h) and every other copy of it is wiped.
#pragma once

#include <string>

#include "dataproc/secret.h"

namespace talcdb::tool {

enum class TPasswordUse {
  kOpen,     // to open an existing file: asked once
  kNewFile,  // to encrypt a new file: asked twice, never empty
};

// passwordFile empty: ask at the terminal, with prompt. Raises TToolError
// when the file cannot be read, when there is no terminal to ask at, when
// the two entries differ, or when a password for a new file is empty.
dataproc::TSecret ObtainPassword(const std::string& passwordFile, TPasswordUse use,
                                 const char* prompt = "Password: ");

}  // namespace talcdb::tool
