// ArticleChunks: an article's group and copy counts kept up to date from its
// edits, so that an edit costs the text near it and not the whole article.
//
// The article is cut into chunks at places where the pairing of markers
// starts afresh: every chunk but the last pairs without an unclosed Open, so
// the next one's markers pair exactly as they would on their own (a stray
// Close leaves nothing behind). The article's groups and markup problems are
// then the sums of the chunks' and its copies the product of theirs. An edit
// re-measures the chunks it touches, joined with the following ones while the
// joined text ends with an unclosed Open; the result is cut again into chunks
// of about kChunkChars characters. The copies are a product tree over the
// chunks, brought up to date when they are asked for.
//
// Places are 0-based character positions (code points). One object per
// article, used by one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "spin/article_stats.h"
#include "spin/big_unsigned.h"
#include "spin/marker_set.h"

namespace app {

class ArticleChunks {
 public:
  static constexpr std::size_t kChunkChars = 4096;
  // The article's characters [start, start + length) as UTF-8.
  using Reader = std::function<std::string(std::size_t start, std::size_t length)>;

  // Measures a whole article.
  void Reset(std::string_view text, const spin::TMarkerSet& markers);
  // Notes that the article's characters [start, start + removed) were
  // replaced by `inserted` characters. Costs a walk over the chunks' lengths;
  // nothing is measured until the next Refresh.
  void Replace(std::size_t start, std::size_t removed, std::size_t inserted);
  // Measures what the edits since the last Refresh changed, reading the
  // article as it stands now through `read`.
  void Refresh(const Reader& read);

  // The figures as of the last Reset or Refresh.
  std::int64_t Groups() const { return groups_; }
  std::int64_t Nested() const { return nested_; }
  std::int32_t Deepest() const { return deepest_; }
  std::int64_t Problems() const { return problems_; }  // unclosed Opens and stray Closes
  const spin::BigUnsigned& Copies() const { return copies_; }
  std::size_t Chars() const { return chars_; }
  std::size_t ChunkCount() const { return chunks_.size(); }

  // The innermost group around a caret before character `caret` (after its
  // Open, at or before its Close), as of the last Refresh; nullptr outside
  // groups. Reads and measures the caret's chunk through `read`, which must
  // give the article as it was at that Refresh; the chunk is kept measured
  // until the next edit, so caret moves within it cost nothing more.
  const spin::ArticleStats::Group* GroupAround(std::size_t caret, const Reader& read);

 private:
  struct Chunk {
    std::size_t chars = 0;
    bool dirty = false;  // edited since it was measured; its figures are stale
    std::int64_t groups = 0;
    std::int64_t nested = 0;
    std::int32_t deepest = 0;
    std::int64_t problems = 0;
    spin::BigUnsigned copies = 1;
  };

  // Appends `text`, which pairs on its own (it holds no unclosed Open unless
  // it ends the article), as measured chunks: one when it is short, else
  // pieces of about kChunkChars characters cut where the pairing starts afresh.
  void Cut(std::string_view text, std::vector<Chunk>& out);
  void Measure(std::string_view text, Chunk& chunk);
  void Total();

  spin::TMarkerSet markers_;
  spin::ArticleStats stats_;
  spin::GroupForest forest_;
  std::vector<Chunk> chunks_;
  std::vector<Chunk> fresh_;  // the chunks being measured
  // The product tree: the copies of chunk i are leaf tree_[n + i], and node k
  // holds the product of nodes 2k and 2k + 1, so that the article's copies,
  // node 1, follow a changed chunk in log n products.
  std::vector<spin::BigUnsigned> tree_;
  std::vector<std::size_t> changed_;  // leaves re-measured since the tree was brought up to date
  bool rebuild_ = true;               // the chunks changed in number
  spin::BigUnsigned copies_ = 1;
  // The chunk GroupAround measured last (-1: none), its start and its text.
  std::ptrdiff_t caretChunk_ = -1;
  std::size_t caretFrom_ = 0;
  std::string caretText_;
  spin::ArticleStats caretStats_;
  std::size_t chars_ = 0;
  std::int64_t groups_ = 0;
  std::int64_t nested_ = 0;
  std::int32_t deepest_ = 0;
  std::int64_t problems_ = 0;
};

}  // namespace app
