#include "app/rich_text.h"

#include <algorithm>
#include <cassert>
#include <span>

#include "spin/utf8.h"

namespace app {

namespace {

template <typename String, typename View>
String Normalized(View text) {
  String out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = text[i];
    if (c == '\r' || c == '\n') {
      out += '\r';
      out += '\n';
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
  assert(start <= text_.size() && length <= text_.size() - start);
  const std::span<const char32_t> front = text_.Front();
  const std::span<const char32_t> back = text_.Back();
  if (start + length <= front.size()) return {front.data() + start, length};
  if (start >= front.size()) return {back.data() + (start - front.size()), length};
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
  if (text.empty()) return from <= text_.size() ? from : npos;
  // Each stretch of the buffer is searched as an array; a match that spans
  // the gap is looked for at the few places where it can start.
  const std::span<const char32_t> front = text_.Front();
  const std::u32string_view before(front.data(), front.size());
  if (from < before.size()) {
    const std::size_t at = before.find(text, from);
    if (at != npos) return at;
    const std::size_t first =
        std::max(from, before.size() - std::min(before.size(), text.size() - 1));
    for (std::size_t p = first; p < before.size(); ++p) {
      if (Holds(p, text)) return p;
    }
  }
  const std::span<const char32_t> back = text_.Back();
  const std::u32string_view after(back.data(), back.size());
  const std::size_t skip = std::max(from, before.size()) - before.size();
  if (skip > after.size()) return npos;
  const std::size_t at = after.find(text, skip);
  return at == npos ? npos : before.size() + at;
}

std::string RichText::Text() const {
  // Straight from the two stretches of the gap buffer, each stretch of ASCII
  // narrowed at once (a loop the compiler vectorises).
  std::string out;
  out.reserve(text_.size());
  for (const std::span<const char32_t> part : {text_.Front(), text_.Back()}) {
    for (std::size_t at = 0; at < part.size();) {
      std::size_t end = at;
      while (end < part.size() && part[end] < 0x80) ++end;
      const std::size_t from = out.size();
      out.resize(from + (end - at));
      char* const into = out.data() + from;
      for (std::size_t i = 0; i < end - at; ++i) into[i] = static_cast<char>(part[at + i]);
      if (end < part.size()) spin::AppendUtf8(out, part[end++]);
      at = end;
    }
  }
  return out;
}

void RichText::Append(const std::string& text, const CharFormat& format) {
  Append(spin::ToUtf32(text), format);
}

const CharFormat& RichText::FormatAt(std::size_t pos) const {
  assert(pos < ids_.size());
  return formats_[ids_[pos]];
}

namespace {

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
  uses_.push_back(0);
  const auto id = static_cast<std::uint32_t>(formats_.size() - 1);
  ids_by_hash_.emplace(hash, id);
  return id;
}

void RichText::Replace(std::size_t start, std::size_t length, std::u32string_view text,
                       const CharFormat& format) {
  assert(start <= text_.size() && length <= text_.size() - start);
  const std::uint32_t id = text.empty() ? 0 : Intern(format);
  Forget(start, length);
  if (!text.empty()) uses_[id] += text.size();
  text_.Replace(start, length, std::span<const char32_t>(text.data(), text.size()));
  ids_.Replace(start, length, text.size(), id);
  if (text_.empty()) {
    formats_.clear();
    uses_.clear();
    ids_by_hash_.clear();
  }
}

void RichText::Forget(std::size_t start, std::size_t length) {
  for (std::size_t i = start; i < start + length; ++i) --uses_[ids_[i]];
}

RichText RichText::FromPlainText(std::string_view text, const CharFormat& format) {
  std::vector<char32_t> chars;
  chars.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size();) {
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
  RichText doc;
  std::vector<std::uint32_t> ids;
  ids.reserve(chars.size());
  for (const FormatRun& run : runs) {
    if (run.length == 0) continue;
    const std::uint32_t id = doc.Intern(run.format);
    doc.uses_[id] += run.length;
    ids.insert(ids.end(), run.length, id);
  }
  assert(ids.size() == chars.size());
  if (chars.empty()) return doc;
  doc.ids_.Assign(std::move(ids));
  doc.text_.Assign(std::move(chars));
  return doc;
}

void RichText::Clear() {
  text_.clear();
  ids_.clear();
  formats_.clear();
  uses_.clear();
  ids_by_hash_.clear();
}

bool RichText::ChangesAny(const std::function<void(CharFormat&)>& change) const {
  for (std::size_t id = 0; id < formats_.size(); ++id) {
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
  for (std::size_t i = start; i < start + length; ++i) {
    const std::uint32_t old = ids_[i];
    if (mapped[old] < 0) {
      CharFormat f = formats_[old];
      change(f);
      mapped[old] = Intern(f);
    }
    ids_[i] = static_cast<std::uint32_t>(mapped[old]);
    --uses_[old];
    ++uses_[ids_[i]];
  }
}

void RichText::Replace(std::size_t start, std::size_t length, const RichText& piece) {
  assert(start <= text_.size() && length <= text_.size() - start);
  // One move of the tail, whatever the number of formats in the piece.
  std::vector<std::uint32_t> ids(piece.ids_.size());
  // The piece's characters in this document's format ids.
  std::vector<std::int64_t> mapped(piece.formats_.size(), -1);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::uint32_t theirs = piece.ids_[i];
    if (mapped[theirs] < 0) mapped[theirs] = Intern(piece.formats_[theirs]);
    ids[i] = static_cast<std::uint32_t>(mapped[theirs]);
    ++uses_[ids[i]];
  }
  Forget(start, length);
  const std::u32string chars = piece.Chars();
  text_.Replace(start, length, std::span<const char32_t>(chars.data(), chars.size()));
  ids_.Replace(start, length, std::span<const std::uint32_t>(ids.data(), ids.size()));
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
    piece.Append(CharsIn(run.start, run.length), *run.format);
  }
  return piece;
}

std::vector<RichText::Run> RichText::Runs(std::size_t start, std::size_t end) const {
  assert(start <= end && end <= ids_.size());
  std::vector<Run> runs;
  std::size_t i = start;
  while (i < end) {
    std::size_t j = i + 1;
    while (j < end && ids_[j] == ids_[i]) ++j;
    runs.push_back({i, j - i, &formats_[ids_[i]]});
    i = j;
  }
  return runs;
}

bool RichText::operator==(const RichText& other) const {
  if (text_ != other.text_) return false;
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    if (!(FormatAt(i) == other.FormatAt(i))) return false;
  }
  return true;
}

}  // namespace app
