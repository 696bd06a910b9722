/*
 * Keeps the text in one of three gap buffers, the one width_ selects, while the other two stay
 * empty. An edit measures its new characters, moves the text to a wider buffer if they need one,
 * then narrows them to that buffer's element type and splices them in. Edits never shrink the
 * width unless they replace the whole text, which goes through clear and so back to one byte.
 */
#include "app/code_points.h"

namespace app {

namespace {

// The bytes a character needs.
int WidthOf(char32_t c) { return c < 0x100 ? 1 : c < 0x10000 ? 2 : 4; }

// Empty input gives 1, so a pure removal never widens the storage.
int WidthOf(std::u32string_view items) {
  char32_t widest = 0;
  for (const char32_t c : items) widest = std::max(widest, c);
  return WidthOf(widest);
}

// `items` narrowed to `Char` (each fits).
template <typename Char>
std::vector<Char> Narrowed(std::span<const char32_t> items) {
  std::vector<Char> out(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) out[i] = static_cast<Char>(items[i]);
  return out;
}

// Every element of `from` moved into `to` (emptied first), which is wider.
template <typename Wide, typename Narrow>
void MoveWider(GapBuffer<Narrow>& from, GapBuffer<Wide>& to) {
  std::vector<Wide> items;
  items.reserve(from.size());
  for (const std::span<const Narrow> part : {from.Front(), from.Back()}) {
    items.insert(items.end(), part.begin(), part.end());
  }
  from.clear();
  to.Assign(std::move(items));
}

}  // namespace

void CodePoints::Widen(int width) {
  if (width <= width_) return;
  // width_ keeps its old value until the end, so exactly one of these moves runs.
  if (width_ == 1 && width == 2) MoveWider(narrow_, middle_);
  if (width_ == 1 && width == 4) MoveWider(narrow_, wide_);
  if (width_ == 2) MoveWider(middle_, wide_);
  width_ = width;
}

void CodePoints::Replace(std::size_t pos, std::size_t removed, std::u32string_view items) {
  assert(pos <= size() && removed <= size() - pos);
  // Also true for an insertion into an empty text. Four-byte text wholly replaced by "ok" ends at
  // width 1.
  if (pos == 0 && removed == size()) {  // the whole text goes: start narrow again
    clear();
    removed = 0;
  }
  // Must come before the buffer is chosen: U+2019 put into one-byte text raises width_ to 2, and
  // the edit then goes to middle_.
  Widen(WidthOf(items));
  const std::span<const char32_t> all(items.data(), items.size());
  if (width_ == 4) {
    wide_.Replace(pos, removed, all);
  } else if (width_ == 1) {
    const std::vector<unsigned char> narrow = Narrowed<unsigned char>(all);
    narrow_.Replace(pos, removed, std::span<const unsigned char>(narrow));
  } else {
    const std::vector<char16_t> middle = Narrowed<char16_t>(all);
    middle_.Replace(pos, removed, std::span<const char16_t>(middle));
  }
}

void CodePoints::Assign(std::vector<char32_t>&& items) {
  clear();
  // Set directly rather than through Widen, as clear has left nothing to move.
  width_ = WidthOf(std::u32string_view(items.data(), items.size()));
  if (width_ == 1) {
    narrow_.Assign(Narrowed<unsigned char>(items));
  } else if (width_ == 2) {
    middle_.Assign(Narrowed<char16_t>(items));
  } else {
    wide_.Assign(std::move(items));
  }
}

void CodePoints::Assign(std::vector<unsigned char>&& items) {
  clear();
  narrow_.Assign(std::move(items));
}

void CodePoints::clear() {
  narrow_.clear();
  middle_.clear();
  wide_.clear();
  width_ = 1;
}

void CodePoints::CopyTo(std::size_t pos, std::size_t length, std::u32string& out) const {
  ForEachStretch(pos, length, [&out](auto part) { out.append(part.begin(), part.end()); });
}

bool operator==(const CodePoints& a, const CodePoints& b) {
  if (a.size() != b.size()) return false;
  if (a.width_ == b.width_) {
    return a.width_ == 1   ? a.narrow_ == b.narrow_
           : a.width_ == 2 ? a.middle_ == b.middle_
                           : a.wide_ == b.wide_;
  }
  // Equal texts can differ in width, since removing a wide character leaves the storage wide, so
  // compare by value.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace app
