// RichText: a document of Windows-1252 bytes with one CharFormat per byte.
//
// The model under MemoryEditor and the RTF codec. Formats are interned: the
// document keeps a table of the distinct formats it has seen and one index per
// byte, so a long article with a few colours costs four bytes a character.
// Line breaks are CR LF; the model stores what it is given, and callers that
// take outside text pass it through NormalizeLineBreaks first. Positions are
// 0-based byte offsets. A RichText is a value: copy it freely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/rich_editor.h"

namespace app {

// `text` with every lone CR, lone LF and LF CR turned into CR LF.
std::string NormalizeLineBreaks(const std::string& text);

// The lower-case form of a Windows-1252 letter; other bytes unchanged.
char LowerCase1252(char c);

class RichText {
 public:
  // A stretch of bytes that share one format.
  struct Run {
    std::size_t start;
    std::size_t length;
    const CharFormat* format;
  };

  const std::string& Text() const { return text_; }
  std::size_t Size() const { return text_.size(); }
  bool Empty() const { return text_.empty(); }
  const CharFormat& FormatAt(std::size_t pos) const;

  // Replaces `length` bytes from `start` by `text`, all in `format`.
  void Replace(std::size_t start, std::size_t length, const std::string& text,
               const CharFormat& format);
  void Append(const std::string& text, const CharFormat& format) {
    Replace(text_.size(), 0, text, format);
  }
  void Clear();

  // Calls `change` on the format of every byte of start .. start + length.
  void ChangeFormat(std::size_t start, std::size_t length,
                    const std::function<void(CharFormat&)>& change);

  // The maximal runs of equal formats, in order.
  std::vector<Run> Runs() const;

  // Same bytes and the same format on every byte.
  bool operator==(const RichText& other) const;

 private:
  std::uint32_t Intern(const CharFormat& format);

  std::string text_;
  std::vector<std::uint32_t> ids_;      // one per byte of text_
  std::vector<CharFormat> formats_;     // interned formats, by id
  std::unordered_multimap<std::size_t, std::uint32_t> ids_by_hash_;
};

}  // namespace app
