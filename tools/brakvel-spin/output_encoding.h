// The encodings brakvel-spin writes its copies in: UTF-8 (no byte-order
// mark), or Windows-1252 for users whose other tools need the old form.
//
// Every character of a copy comes from the article, so a Windows-1252 run
// checks the whole article before anything is written: a character the code
// page cannot hold stops the run with an EncodingError that names its line
// and column in the article, and no copy is half-made.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace spin_tool {

enum class OutputEncoding { kUtf8, kWindows1252 };

class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "utf-8" or "windows-1252" (any case); nothing for another name.
bool ParseOutputEncoding(std::string_view name, OutputEncoding& encoding);

// Throws EncodingError "line L, column C: the character U+XXXX cannot be
// written in windows-1252" for the first such character of `article` (UTF-8;
// lines and columns from 1, columns in characters).
void CheckEncodable(std::string_view article, OutputEncoding encoding);

// `text` (UTF-8) in the encoding; CheckEncodable has passed its characters.
std::string Encode(std::string_view text, OutputEncoding encoding);

}  // namespace spin_tool
