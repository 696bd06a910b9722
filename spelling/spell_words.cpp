/*
 * Splits article text into the words worth spell checking, and brings a word into the form the
 * dictionary is asked for. One pass runs over the text with a byte offset and a character position
 * that advance together, since each word is reported in both. Addresses, words with digits,
 * acronyms and fragments attached to a group are passed over; the options inside a group are
 * checked like other words.
 */
#include "spelling/spell_words.h"

#include <unicode/uchar.h>

#include <cstdint>

#include "spin/char_case.h"
#include "spin/group_markers.h"
#include "spin/utf8.h"

namespace spelling {
namespace {

constexpr char32_t kTypographicApostrophe = U'\u2019';

bool IsLetter(char32_t c) { return u_isalpha(static_cast<UChar32>(c)); }

bool IsMark(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0; }

// The underscore counts as a digit so that names such as file_name are dropped whole, like mp3.
bool IsDigitLike(char32_t c) { return c == U'_' || u_isdigit(static_cast<UChar32>(c)); }

bool IsBlank(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

bool IsJoiner(char32_t c) { return c == U'\'' || c == kTypographicApostrophe || c == U'-'; }

// The markers of groups, asked for at increasing offsets.
class GroupMarkers {
 public:
  GroupMarkers(std::string_view text, const spin::TMarkerSet& markers)
      : offsets_(spin::GroupMarkerOffsets(text, markers)) {}

  // The cursor only moves forward, so a caller must not go back to a marker it has already passed.
  // In return, a whole pass over the text walks the list just once.
  bool At(std::size_t offset) {
    while (next_ < offsets_.size() && static_cast<std::size_t>(offsets_[next_]) < offset) ++next_;
    return next_ < offsets_.size() && static_cast<std::size_t>(offsets_[next_]) == offset;
  }

 private:
  std::vector<std::int32_t> offsets_;
  std::size_t next_ = 0;
};

// The end of the run of non-blank characters that starts at `i`.
std::size_t ChunkEnd(std::string_view text, std::size_t i) {
  while (i < text.size()) {
    std::size_t next = i;
    if (IsBlank(spin::DecodeUtf8(text, next))) break;
    i = next;
  }
  return i;
}

bool IsAddress(std::string_view chunk) {
  return chunk.find("://") != std::string_view::npos || chunk.find('@') != std::string_view::npos ||
         chunk.starts_with("www.");
}

bool IsAcronym(std::string_view word) {
  int letters = 0;
  for (std::size_t i = 0; i < word.size();) {
    const char32_t c = spin::DecodeUtf8(word, i);
    if (!IsLetter(c)) continue;
    if (!spin::IsUpperCase(c)) return false;
    ++letters;
  }
  return letters >= 2;
}

}  // namespace

std::vector<TextWord> WordsToCheck(std::string_view text, const spin::TMarkerSet& markers) {
  std::vector<TextWord> words;
  GroupMarkers groupMarkers(text, markers);
  std::size_t i = 0;
  std::size_t position = 0;
  bool atChunkStart = true;
  bool afterClose = false;  // the character before is the Close of a group
  while (i < text.size()) {
    if (atChunkStart) {
      atChunkStart = false;
      const std::size_t end = ChunkEnd(text, i);
      if (IsAddress(text.substr(i, end - i))) {
        position += spin::CharCount(text.substr(i, end - i));
        i = end;
        afterClose = false;
        continue;
      }
    }
    std::size_t next = i;
    const char32_t c = spin::DecodeUtf8(text, next);
    if (groupMarkers.At(i)) {
      afterClose = text[i] == markers.Close;
      i = next;
      ++position;
      continue;
    }
    if (!IsLetter(c) && !IsDigitLike(c)) {
      atChunkStart = IsBlank(c);
      afterClose = false;
      i = next;
      ++position;
      continue;
    }
    // A run of letters, marks, digits and inner joiners.
    TextWord word{i, 0, position, 0};
    bool digits = false;
    bool lastLetter = false;
    std::size_t end = i;
    std::size_t endPosition = position;
    // A joiner stays only between letters: don't and well-known are one word, while the last
    // apostrophe of dogs' ends it. In 3-day the run stops after 3, which is dropped, and day is
    // checked on its own.
    while (end < text.size() && !groupMarkers.At(end)) {
      std::size_t after = end;
      const char32_t d = spin::DecodeUtf8(text, after);
      // A mark joins the run only after its first character: e followed by U+0301 stays in one
      // word and counts as two characters.
      if (IsLetter(d) || IsDigitLike(d) || (IsMark(d) && end > word.offset)) {
        digits = digits || IsDigitLike(d);
        lastLetter = IsLetter(d) || IsMark(d);
      } else if (IsJoiner(d) && lastLetter && after < text.size() && !groupMarkers.At(after)) {
        std::size_t beyond = after;
        if (!IsLetter(spin::DecodeUtf8(text, beyond))) break;
        lastLetter = false;
      } else {
        break;
      }
      end = after;
      ++endPosition;
    }
    word.length = end - word.offset;
    word.chars = endPosition - position;
    // Text that touches a group is only part of a word: with < ~ > as markers, the ing of
    // <walk~talk>ing and the re of re<do~make> are not looked up.
    const bool beforeOpen = end < text.size() && text[end] == markers.Open && groupMarkers.At(end);
    if (!digits && !afterClose && !beforeOpen && !IsAcronym(text.substr(i, word.length))) {
      words.push_back(word);
    }
    afterClose = false;
    i = end;
    position = endPosition;
  }
  return words;
}

std::string CheckedForm(std::string_view word) {
  std::string form;
  form.reserve(word.size());
  for (std::size_t i = 0; i < word.size();) {
    const std::size_t start = i;
    const char32_t c = spin::DecodeUtf8(word, i);
    // Three bytes become one, so Don’t shrinks from 7 bytes to 5 and offsets into the form do not
    // match the text.
    if (c == kTypographicApostrophe) {
      form += '\'';
    } else {
      form.append(word.substr(start, i - start));
    }
  }
  return form;
}

}  // namespace spelling
