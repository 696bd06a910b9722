// RichText: a document of characters (Unicode code points) with one
// CharFormat per character.
//
// The model under MemoryEditor and the RTF codec. The text is held as code
// points at the narrowest width that holds them all (CodePoints: one byte a
// character for Western text), so a position is an index, the unit of the
// editor contract. Formats are interned: the document keeps a table of the
// distinct formats it has seen and the runs of characters in each
// (FormatRuns), so a long English article with a few colours costs a byte a
// character and a few bytes a run. Characters are kept in a gap buffer and
// the runs around a gap of their own, so an edit costs its own length plus
// the distance from the last edit, not the length of the document: read
// single characters with At and ranges with CharsIn or ForEachStretch; Chars
// copies the whole text. Line breaks are CR LF; the model stores what it is given,
// and callers that take outside text pass it through NormalizeLineBreaks
// first. Positions are 0-based character offsets. A RichText is a value: copy
// it freely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/code_points.h"
#include "app/format_runs.h"
#include "app/rich_editor.h"

namespace app {

// `text` with every lone CR, lone LF and LF CR turned into CR LF.
std::string NormalizeLineBreaks(const std::string& text);
std::u32string NormalizeLineBreaks(std::u32string_view text);

class RichText {
 public:
  // A stretch of characters that share one format.
  struct Run {
    std::size_t start;
    std::size_t length;
    const CharFormat* format;
  };

  // The whole text, copied: for passes over all of it.
  std::u32string Chars() const;
  // The characters start .. start + length.
  std::u32string CharsIn(std::size_t start, std::size_t length) const;
  // The same characters without a copy when the text is held four bytes a
  // character and they lie on one side of the gap, else copied into
  // `scratch`; the view holds until the document or `scratch` changes.
  std::u32string_view CharsView(std::size_t start, std::size_t length,
                                std::u32string& scratch) const;
  // Calls `f` with the characters start .. start + length as at most two
  // stretches in text order, each a std::span of the storage's own element
  // type (see CodePoints::ForEachStretch): for passes over many characters.
  template <typename F>
  void ForEachStretch(std::size_t start, std::size_t length, F&& f) const {
    text_.ForEachStretch(start, length, f);
  }
  char32_t At(std::size_t pos) const { return text_[pos]; }
  // Whether the characters from `start` are `text` (false past the end).
  bool Holds(std::size_t start, std::u32string_view text) const;
  // The first position from `from` where `text` starts; npos when none.
  std::size_t Find(std::u32string_view text, std::size_t from = 0) const;
  static constexpr std::size_t npos = std::u32string::npos;
  // The text as UTF-8.
  std::string Text() const;
  std::size_t Size() const { return text_.size(); }
  bool Empty() const { return text_.empty(); }
  const CharFormat& FormatAt(std::size_t pos) const;

  // Replaces `length` characters from `start` by `text`, all in `format`.
  void Replace(std::size_t start, std::size_t length, std::u32string_view text,
               const CharFormat& format);
  void Append(std::u32string_view text, const CharFormat& format) {
    Replace(text_.size(), 0, text, format);
  }
  // UTF-8 text.
  void Append(const std::string& text, const CharFormat& format);
  // A document of the UTF-8 `text` with its line breaks made CR LF (as
  // NormalizeLineBreaks makes them), all in `format`: decoded in one pass
  // into the storage the document keeps, for a whole plain-text file.
  static RichText FromPlainText(std::string_view text, const CharFormat& format);
  // A document of `chars`, whose storage it takes over, in the formats of
  // `runs` (lengths in order, adding up to chars.size()): for readers that
  // gather a whole file front to back.
  struct FormatRun {
    std::size_t length;
    CharFormat format;
  };
  static RichText FromRuns(std::vector<char32_t>&& chars, const std::vector<FormatRun>& runs);
  // The same with the formats given by number: each piece's id is an index
  // into `formats` (which may repeat a format or hold unused ones), so a
  // reader resolves each distinct format once, not once a run.
  static RichText FromPieces(std::vector<char32_t>&& chars, const std::vector<CharFormat>& formats,
                             std::vector<FormatRuns::Piece> pieces);
  // The same for characters all below U+0100, one a byte.
  static RichText FromNarrowPieces(std::vector<unsigned char>&& chars,
                                   const std::vector<CharFormat>& formats,
                                   std::vector<FormatRuns::Piece> pieces);
  // Replaces `length` characters from `start` by `piece`, formats and all.
  void Replace(std::size_t start, std::size_t length, const RichText& piece);
  // The characters start .. start + length with their formats.
  RichText Slice(std::size_t start, std::size_t length) const;
  void Clear();

  // Whether `change` alters the format of any character of the document
  // (one call per distinct format, not per character).
  bool ChangesAny(const std::function<void(CharFormat&)>& change) const;
  // Calls `change` on the format of every character of start .. start + length.
  void ChangeFormat(std::size_t start, std::size_t length,
                    const std::function<void(CharFormat&)>& change);

  // The maximal runs of equal formats, in order.
  std::vector<Run> Runs() const { return Runs(0, text_.size()); }
  // The same for the characters start .. end (end exclusive).
  std::vector<Run> Runs(std::size_t start, std::size_t end) const;

  // Same characters and the same format on every character.
  bool operator==(const RichText& other) const;

 private:
  template <typename Char>
  static RichText FromRunsOf(std::vector<Char>&& chars, const std::vector<FormatRun>& runs);
  template <typename Char>
  static RichText FromPiecesOf(std::vector<Char>&& chars, const std::vector<CharFormat>& formats,
                               std::vector<FormatRuns::Piece> pieces);
  std::uint32_t Intern(const CharFormat& format);
  // Counts the characters start .. start + length out of their formats' uses.
  void Forget(std::size_t start, std::size_t length);

  CodePoints text_;
  FormatRuns ids_;                   // the format id of every character of text_
  std::vector<CharFormat> formats_;  // interned formats, by id
  std::vector<std::size_t> uses_;    // characters in each format, by id
  std::unordered_multimap<std::size_t, std::uint32_t> ids_by_hash_;
};

}  // namespace app
