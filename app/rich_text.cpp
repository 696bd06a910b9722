/*
 * Holds a document as two parallel stores, the characters in text_ and a format id for each in
 * ids_, so every edit must change the same range in both. An edit first turns its CharFormat into
 * an id with Intern, moves the character counts in uses_, and then replaces the range in both
 * stores. Reading a format goes from position to id to formats_. The builders for whole documents
 * fill the runs in one go and hand their character vector to text_. Ids index formats_ and uses_
 * alike, and are dropped only when the document becomes empty.
 */
#include "app/rich_text.h"

#include <algorithm>
#include <cassert>
#include <span>
#include <type_traits>

#include "spin/utf8.h"

namespace app {

namespace {

// One loop serves bytes and code points. Bytes work because no byte of a multi-byte UTF-8
// character equals CR or LF.
template <typename String, typename View>
String Normalized(View text) {
  String out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = text[i];
    if (c == '\r' || c == '\n') {
      out += '\r';
      out += '\n';
      // Only the opposite character completes a pair, so two equal ones are two breaks: CR CR LF
      // LF is read as CR, CR LF, LF and gives three.
      const auto other = c == '\r' ? '\n' : '\r';
      if (i + 1 < text.size() && text[i + 1] == static_cast<decltype(c)>(other)) ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string NormalizeLineBreaks(const std::string& text) {
  return Normalized<std::string>(std::string_view(text));
}

std::u32string NormalizeLineBreaks(std::u32string_view text) {
  return Normalized<std::u32string>(text);
}

std::u32string RichText::Chars() const { return CharsIn(0, text_.size()); }

std::u32string RichText::CharsIn(std::size_t start, std::size_t length) const {
  std::u32string out;
  out.reserve(length);
  text_.CopyTo(start, length, out);
  return out;
}

std::u32string_view RichText::CharsView(std::size_t start, std::size_t length,
                                        std::u32string& scratch) const {
  // Subtracting instead of adding keeps a huge length from wrapping round and passing; the first
  // test keeps the subtraction itself from wrapping.
  assert(start <= text_.size() && length <= text_.size() - start);
  if (const GapBuffer<char32_t>* wide = text_.Wide()) {
    const std::span<const char32_t> front = wide->Front();
    const std::span<const char32_t> back = wide->Back();
    // With 5 characters in front, start 3 and length 2 lie in front, start 5 is index 0 of back,
    // and start 4 with length 2 straddles the gap and falls through to the copy.
    if (start + length <= front.size()) return {front.data() + start, length};
    if (start >= front.size()) return {back.data() + (start - front.size()), length};
  }
  scratch = CharsIn(start, length);
  return scratch;
}

bool RichText::Holds(std::size_t start, std::u32string_view text) const {
  if (start > text_.size() || text.size() > text_.size() - start) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text_[start + i] != text[i]) return false;
  }
  return true;
}

std::size_t RichText::Find(std::u32string_view text, std::size_t from) const {
  // An empty text is found at `from` itself, the end of the document included, as
  // std::u32string::find has it.
  if (text.empty()) return from <= text_.size() ? from : npos;
  // Each stretch of the buffer is searched as an array for the first
  // character, and a match checked in place, so a match that spans the gap
  // is found too.
  std::size_t found = npos;
  std::size_t offset = 0;
  const char32_t first = text[0];
  text_.ForEachStretch(0, text_.size(), [&](auto part) {
    using Char = std::remove_const_t<typename decltype(part)::element_type>;
    // Turns `from` into an index within this stretch. With stretches of 5 and 10 and `from` 7, the
    // first begins at 7, past its end, and is passed over; the second begins at 2.
    const std::size_t begin = std::max(from, offset) - offset;
    // A first character too wide for this storage cannot occur in it, and narrowing it would match
    // a wrong one: U+0141 cut to a byte is 0x41, the letter A.
    const bool fits = first <= static_cast<char32_t>(static_cast<Char>(-1));
    // The test of `found` also keeps the second stretch from replacing a match made in the first.
    for (std::size_t p = begin; found == npos && fits && p < part.size(); ++p) {
      const auto at = std::find(part.begin() + static_cast<std::ptrdiff_t>(p), part.end(),
                                static_cast<Char>(first));
      if (at == part.end()) break;
      p = static_cast<std::size_t>(at - part.begin());
      if (Holds(offset + p, text)) found = offset + p;
    }
    offset += part.size();
  });
  return found;
}

std::string RichText::Text() const {
  // Straight from the two stretches of the gap buffer, each stretch of ASCII
  // narrowed at once (a loop the compiler vectorises).
  std::string out;
  // A byte a character is exact for ASCII; other characters make the string grow.
  out.reserve(text_.size());
  text_.ForEachStretch(0, text_.size(), [&out](auto part) {
    for (std::size_t at = 0; at < part.size();) {
      std::size_t end = at;
      while (end < part.size() && part[end] < 0x80) ++end;
      const std::size_t from = out.size();
      out.resize(from + (end - at));
      char* const into = out.data() + from;
      for (std::size_t i = 0; i < end - at; ++i) into[i] = static_cast<char>(part[at + i]);
      // The ASCII loop stopped at this character, so `end` must step over it or the outer loop
      // would never advance.
      if (end < part.size()) spin::AppendUtf8(out, part[end++]);
      at = end;
    }
  });
  return out;
}

void RichText::Append(const std::string& text, const CharFormat& format) {
  Append(spin::ToUtf32(text), format);
}

// The reference points into formats_, so it must not be kept across an edit, which may add a
// format or empty the table.
const CharFormat& RichText::FormatAt(std::size_t pos) const {
  assert(pos < ids_.Size());
  return formats_[ids_.At(pos)];
}

namespace {

// Equal formats must hash alike, while unequal ones may collide, since Intern compares in full.
// The flags share one number: bold with underline gives 1 + 4 = 5.
std::size_t HashOf(const CharFormat& f) {
  std::size_t h = std::hash<std::string>()(f.fontName);
  for (std::uint64_t v :
       {std::uint64_t(f.size), std::uint64_t(f.color), std::uint64_t(f.highlight),
        std::uint64_t(f.bold | f.italic << 1 | f.underline << 2 | f.protect << 3)}) {
    h = (h ^ v) * 0x100000001B3ull;
  }
  return h;
}

}  // namespace

std::uint32_t RichText::Intern(const CharFormat& format) {
  const std::size_t hash = HashOf(format);
  for (auto [it, end] = ids_by_hash_.equal_range(hash); it != end; ++it) {
    if (formats_[it->second] == format) return it->second;
  }
  formats_.push_back(format);
  // uses_ grows in step with formats_. The count starts at zero and the caller adds the
  // characters; a format whose count falls back to zero keeps its id and can be found again.
  uses_.push_back(0);
  const auto id = static_cast<std::uint32_t>(formats_.size() - 1);
  ids_by_hash_.emplace(hash, id);
  return id;
}

void RichText::Replace(std::size_t start, std::size_t length, std::u32string_view text,
                       const CharFormat& format) {
  assert(start <= text_.size() && length <= text_.size() - start);
  // A deletion interns nothing, so its format does not enter the table; id 0 then stands for no
  // characters.
  const std::uint32_t id = text.empty() ? 0 : Intern(format);
  // Must come before ids_ changes, as it reads the old runs. Replacing 3 of 10 characters in
  // format 0 by 5 in format 1 takes uses_ from 10, 0 to 7, 5.
  Forget(start, length);
  if (!text.empty()) uses_[id] += text.size();
  text_.Replace(start, length, text);
  ids_.Replace(start, length, text.size(), id);
  // With no characters left no id is in use, so the table can start afresh instead of carrying old
  // formats along.
  if (text_.empty()) {
    formats_.clear();
    uses_.clear();
    ids_by_hash_.clear();
  }
}

void RichText::Forget(std::size_t start, std::size_t length) {
  for (const FormatRuns::Run& run : ids_.Runs(start, start + length)) uses_[run.id] -= run.length;
}

RichText RichText::FromPlainText(std::string_view text, const CharFormat& format) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
    // ASCII (the usual article): straight into one byte a character.
    std::vector<unsigned char> chars;
    // Room for one added character in every 32: 3200 bytes with 100 lone LFs become exactly 3300.
    // Shorter lines only make the vector grow.
    chars.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c != '\r' && c != '\n') {
        chars.push_back(static_cast<unsigned char>(c));
        continue;
      }
      chars.push_back('\r');
      chars.push_back('\n');
      // A line break is one CR, one LF, CR LF or LF CR (NormalizeLineBreaks).
      if (i + 1 < text.size() && text[i + 1] == (c == '\r' ? '\n' : '\r')) ++i;
    }
    RichText doc;
    // Returns before Intern, so an empty document has an empty format table, as after Clear.
    if (chars.empty()) return doc;
    const std::uint32_t id = doc.Intern(format);
    doc.uses_[id] = chars.size();
    doc.ids_.Replace(0, 0, chars.size(), id);
    doc.text_.Assign(std::move(chars));
    return doc;
  }
  std::vector<char32_t> chars;
  chars.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size();) {
    // DecodeUtf8 moves `i` past the character, so the loop has no step of its own and text[i]
    // below is already the next byte.
    const char32_t c = spin::DecodeUtf8(text, i);
    if (c != U'\r' && c != U'\n') {
      chars.push_back(c);
      continue;
    }
    chars.push_back(U'\r');
    chars.push_back(U'\n');
    // A line break is one CR, one LF, CR LF or LF CR (NormalizeLineBreaks).
    if (i < text.size() && text[i] == (c == U'\r' ? '\n' : '\r')) ++i;
  }
  const std::size_t size = chars.size();
  return FromRuns(std::move(chars), {{size, format}});
}

RichText RichText::FromRuns(std::vector<char32_t>&& chars, const std::vector<FormatRun>& runs) {
  return FromRunsOf(std::move(chars), runs);
}

template <typename Char>
RichText RichText::FromRunsOf(std::vector<Char>&& chars, const std::vector<FormatRun>& runs) {
  RichText doc;
  std::vector<FormatRuns::Piece> pieces;
  pieces.reserve(runs.size());
  for (const FormatRun& run : runs) {
    if (run.length == 0) continue;
    const std::uint32_t id = doc.Intern(run.format);
    // Adds, because separate runs may share a format: lengths 2, 3, 3 in A, B, A count 5 for A and
    // 3 for B.
    doc.uses_[id] += run.length;
    pieces.push_back({run.length, id});
  }
  doc.ids_.Replace(0, 0, pieces);
  // The lengths must add up to the characters, or positions in the two stores would no longer
  // agree; builds with NDEBUG do not check it.
  assert(doc.ids_.Size() == chars.size());
  if (chars.empty()) return doc;
  doc.text_.Assign(std::move(chars));
  return doc;
}

RichText RichText::FromPieces(std::vector<char32_t>&& chars, const std::vector<CharFormat>& formats,
                              std::vector<FormatRuns::Piece> pieces) {
  return FromPiecesOf(std::move(chars), formats, std::move(pieces));
}

RichText RichText::FromNarrowPieces(std::vector<unsigned char>&& chars,
                                    const std::vector<CharFormat>& formats,
                                    std::vector<FormatRuns::Piece> pieces) {
  return FromPiecesOf(std::move(chars), formats, std::move(pieces));
}

template <typename Char>
RichText RichText::FromPiecesOf(std::vector<Char>&& chars, const std::vector<CharFormat>& formats,
                                std::vector<FormatRuns::Piece> pieces) {
  RichText doc;
  // Each number of `formats` becomes the document's own on first use.
  constexpr std::uint32_t kUnseen = UINT32_MAX;
  std::vector<std::uint32_t> ids(formats.size(), kUnseen);
  for (FormatRuns::Piece& piece : pieces) {
    if (piece.length == 0) continue;
    // A number outside `formats` throws std::out_of_range. The reference lets the next line record
    // the id for later pieces; if entries 0 and 2 are equal formats, Intern gives both the same
    // id.
    std::uint32_t& id = ids.at(piece.id);
    if (id == kUnseen) id = doc.Intern(formats[piece.id]);
    doc.uses_[id] += piece.length;
    piece.id = id;
  }
  doc.ids_.Replace(0, 0, pieces);
  assert(doc.ids_.Size() == chars.size());
  if (chars.empty()) return doc;
  doc.text_.Assign(std::move(chars));
  return doc;
}

void RichText::Clear() {
  text_.clear();
  ids_.Clear();
  formats_.clear();
  uses_.clear();
  // Has to go together with formats_: an id left here would make Intern index an entry that no
  // longer exists.
  ids_by_hash_.clear();
}

bool RichText::ChangesAny(const std::function<void(CharFormat&)>& change) const {
  for (std::size_t id = 0; id < formats_.size(); ++id) {
    // Formats left over from earlier edits have no characters, so a change to them does not count.
    if (uses_[id] == 0) continue;
    CharFormat f = formats_[id];
    change(f);
    if (!(f == formats_[id])) return true;
  }
  return false;
}

void RichText::ChangeFormat(std::size_t start, std::size_t length,
                            const std::function<void(CharFormat&)>& change) {
  assert(start <= text_.size() && length <= text_.size() - start);
  // Each distinct old format maps to one new format: remember the mapping so
  // the change runs once per format, not once per byte.
  std::vector<std::int64_t> mapped(formats_.size(), -1);
  std::vector<FormatRuns::Piece> pieces;
  for (const FormatRuns::Run& run : ids_.Runs(start, start + length)) {
    if (mapped[run.id] < 0) {
      // Works on a copy, since the table entry may still serve characters outside the range.
      CharFormat f = formats_[run.id];
      change(f);
      // Intern may lengthen formats_ beyond `mapped`, but the runs being walked hold only older
      // ids, so the indexing stays in range.
      mapped[run.id] = Intern(f);
    }
    const auto id = static_cast<std::uint32_t>(mapped[run.id]);
    // If the change leaves the format as it was, both ids are the same and the two steps cancel
    // out.
    uses_[run.id] -= run.length;
    uses_[id] += run.length;
    pieces.push_back({run.length, id});
  }
  ids_.Replace(start, length, pieces);
}

void RichText::Replace(std::size_t start, std::size_t length, const RichText& piece) {
  assert(start <= text_.size() && length <= text_.size() - start);
  // The piece's runs in this document's format ids.
  std::vector<FormatRuns::Piece> pieces;
  std::vector<std::int64_t> mapped(piece.formats_.size(), -1);
  for (const FormatRuns::Run& run : piece.ids_.Runs(0, piece.ids_.Size())) {
    if (mapped[run.id] < 0) mapped[run.id] = Intern(piece.formats_[run.id]);
    const auto id = static_cast<std::uint32_t>(mapped[run.id]);
    uses_[id] += run.length;
    pieces.push_back({run.length, id});
  }
  Forget(start, length);
  // The piece's runs and characters are both copied out before either store changes, so a document
  // can be inserted into itself.
  const std::u32string chars = piece.Chars();
  text_.Replace(start, length, chars);
  ids_.Replace(start, length, pieces);
  if (text_.empty()) {
    formats_.clear();
    uses_.clear();
    ids_by_hash_.clear();
  }
}

RichText RichText::Slice(std::size_t start, std::size_t length) const {
  assert(start <= text_.size() && length <= text_.size() - start);
  RichText piece;
  for (const Run& run : Runs(start, start + length)) {
    // Appending gives the slice its own table with just the formats it uses, so its ids may differ
    // from those here.
    piece.Append(CharsIn(run.start, run.length), *run.format);
  }
  return piece;
}

std::vector<RichText::Run> RichText::Runs(std::size_t start, std::size_t end) const {
  assert(start <= end && end <= ids_.Size());
  std::vector<Run> runs;
  for (const FormatRuns::Run& run : ids_.Runs(start, end)) {
    // The pointers lead into formats_, so the runs are to be used before the next edit.
    runs.push_back({run.start, run.length, &formats_[run.id]});
  }
  return runs;
}

bool RichText::operator==(const RichText& other) const {
  if (text_ != other.text_) return false;
  // Runs are maximal and formats interned, so equal documents have the same
  // runs in equal formats.
  const std::vector<Run> mine = Runs();
  const std::vector<Run> theirs = other.Runs();
  if (mine.size() != theirs.size()) return false;
  for (std::size_t i = 0; i < mine.size(); ++i) {
    // Compares formats by value, because ids depend on each document's history. Starts need no
    // test: equal lengths in order give equal starts.
    if (mine[i].length != theirs[i].length || !(*mine[i].format == *theirs[i].format)) return false;
  }
  return true;
}

}  // namespace app
