#include "app/article_chunks.h"

#include <algorithm>
#include <utility>

#include "spin/utf8.h"

namespace app {

void ArticleChunks::Reset(std::string_view text, const spin::TMarkerSet& markers) {
  markers_ = markers;
  chunks_.clear();
  caretChunk_ = -1;
  Cut(text, chunks_);
  chars_ = spin::CharCount(text);
  rebuild_ = true;
  Total();
}

void ArticleChunks::Replace(std::size_t start, std::size_t removed, std::size_t inserted) {
  caretChunk_ = -1;
  chars_ = chars_ - removed + inserted;
  if (chunks_.empty()) {
    if (inserted > 0) chunks_.push_back(Chunk{.chars = inserted, .dirty = true});
    rebuild_ = true;
    return;
  }
  // The first chunk holding a changed character (the last chunk for text
  // added at the end), then the one holding the last removed character.
  std::size_t first = 0;
  std::size_t from = 0;  // where chunk `first` starts
  while (first + 1 < chunks_.size() && from + chunks_[first].chars <= start) {
    from += chunks_[first++].chars;
  }
  std::size_t last = first;
  std::size_t end = from + chunks_[first].chars;  // where chunk `last` ends
  while (last + 1 < chunks_.size() && end < start + removed) end += chunks_[++last].chars;
  Chunk& merged = chunks_[first];
  merged.chars = end - from - removed + inserted;
  merged.dirty = true;
  if (last > first) {
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(first + 1),
                  chunks_.begin() + static_cast<std::ptrdiff_t>(last + 1));
    rebuild_ = true;
  }
}

// Each run of edited chunks is read again with the chunks after it that its
// unclosed Opens may pair with: one, then two, four... more at a time, so that
// an article left open near its start is read a bounded number of times.
void ArticleChunks::Refresh(const Reader& read) {
  const bool edited =
      std::any_of(chunks_.begin(), chunks_.end(), [](const Chunk& c) { return c.dirty; });
  if (!edited && !rebuild_) return;
  caretChunk_ = -1;
  fresh_.clear();
  fresh_.reserve(chunks_.size() + 1);
  std::size_t from = 0;
  for (std::size_t i = 0; i < chunks_.size();) {
    if (!chunks_[i].dirty) {
      from += chunks_[i].chars;
      fresh_.push_back(std::move(chunks_[i++]));
      continue;
    }
    std::size_t next = i;
    std::size_t chars = 0;
    while (next < chunks_.size() && chunks_[next].dirty) chars += chunks_[next++].chars;
    std::string text = read(from, chars);
    for (std::size_t take = 1;; take *= 2) {
      forest_.Pair(text, markers_);
      if (forest_.UnclosedOpens().empty() || next == chunks_.size()) break;
      std::size_t more = 0;
      for (const std::size_t stop = std::min(chunks_.size(), next + take); next < stop; ++next) {
        more += chunks_[next].chars;
      }
      text += read(from + chars, more);
      chars += more;
    }
    const std::size_t before = fresh_.size();
    Cut(text, fresh_);
    if (fresh_.size() - before != next - i) rebuild_ = true;
    for (std::size_t k = before; k < fresh_.size(); ++k) changed_.push_back(k);
    from += chars;
    i = next;
  }
  chunks_.swap(fresh_);
  Total();
}

// Cuts stand only outside every top-level group and not after the first
// unclosed Open, so that each piece but the last pairs as it does in `text`.
void ArticleChunks::Cut(std::string_view text, std::vector<Chunk>& out) {
  forest_.Pair(text, markers_);
  if (text.empty()) return;
  const std::vector<spin::GroupForest::Open>& opens = forest_.Opens();
  const std::size_t limit = forest_.UnclosedOpens().empty()
                                ? text.size()
                                : static_cast<std::size_t>(forest_.UnclosedOpens()[0]);
  std::vector<std::size_t> cuts;  // where each piece after the first starts
  std::size_t group = 0;          // the first top-level group that may hold `at`
  std::size_t count = 0;          // characters since the last cut
  for (std::size_t at = 0; at < text.size() && at <= limit; ++at) {
    if (!spin::IsLeadByte(text[at])) continue;
    if (count >= kChunkChars && text.size() - at > kChunkChars) {
      while (group < opens.size() && (opens[group].parent >= 0 || opens[group].close < 0 ||
                                      static_cast<std::size_t>(opens[group].close) < at)) {
        ++group;
      }
      if (group == opens.size() || static_cast<std::size_t>(opens[group].open) >= at) {
        cuts.push_back(at);
        count = 0;
      }
    }
    ++count;
  }
  std::size_t piece = 0;
  for (std::size_t k = 0; k <= cuts.size(); ++k) {
    const std::size_t end = k < cuts.size() ? cuts[k] : text.size();
    out.emplace_back();
    Measure(text.substr(piece, end - piece), out.back());
    piece = end;
  }
}

// Groups never reach across chunks: the group around the character before
// the caret lies in that character's chunk.
const spin::ArticleStats::Group* ArticleChunks::GroupAround(std::size_t caret, const Reader& read) {
  if (caret == 0 || caret > chars_) return nullptr;
  std::size_t index = 0;
  std::size_t from = 0;
  while (index + 1 < chunks_.size() && from + chunks_[index].chars < caret) {
    from += chunks_[index++].chars;
  }
  if (caretChunk_ != static_cast<std::ptrdiff_t>(index)) {
    caretText_ = read(from, chunks_[index].chars);
    caretStats_.Measure(caretText_, markers_);
    caretChunk_ = static_cast<std::ptrdiff_t>(index);
    caretFrom_ = from;
  }
  const std::size_t at = spin::ByteOffsetOfChar(caretText_, caret - caretFrom_);
  // The innermost group holding the character before the caret, unless that
  // character is the group's Close: then the caret stands after the group.
  std::int32_t id = caretStats_.GroupAt(at - 1);
  const auto& opens = caretStats_.Forest().Opens();
  while (id >= 0 && static_cast<std::size_t>(opens[static_cast<std::size_t>(id)].close) < at) {
    id = opens[static_cast<std::size_t>(id)].parent;
  }
  return id < 0 ? nullptr : &caretStats_.GroupInfo(id);
}

void ArticleChunks::Measure(std::string_view text, Chunk& chunk) {
  stats_.Measure(text, markers_);
  chunk.chars = spin::CharCount(text);
  chunk.dirty = false;
  chunk.groups = stats_.Groups();
  chunk.nested = stats_.Nested();
  chunk.deepest = stats_.Deepest();
  chunk.problems = static_cast<std::int64_t>(stats_.Forest().UnclosedOpens().size() +
                                             stats_.Forest().StrayCloses().size());
  chunk.copies = stats_.Copies();
}

void ArticleChunks::Total() {
  groups_ = nested_ = problems_ = 0;
  deepest_ = 0;
  for (const Chunk& chunk : chunks_) {
    groups_ += chunk.groups;
    nested_ += chunk.nested;
    problems_ += chunk.problems;
    deepest_ = std::max(deepest_, chunk.deepest);
  }
  const std::size_t n = chunks_.size();
  if (rebuild_) {
    tree_.assign(2 * n, spin::BigUnsigned(1));
    for (std::size_t i = 0; i < n; ++i) tree_[n + i] = chunks_[i].copies;
    for (std::size_t k = n - 1; k >= 1 && k < n; --k) tree_[k] = tree_[2 * k] * tree_[2 * k + 1];
  } else {
    for (const std::size_t leaf : changed_) {
      std::size_t k = n + leaf;
      if (tree_[k] == chunks_[leaf].copies) continue;  // typing outside groups, mostly
      tree_[k] = chunks_[leaf].copies;
      for (k /= 2; k >= 1; k /= 2) tree_[k] = tree_[2 * k] * tree_[2 * k + 1];
    }
  }
  changed_.clear();
  rebuild_ = false;
  copies_ = n == 0 ? spin::BigUnsigned(1) : tree_[1];
}

}  // namespace app
