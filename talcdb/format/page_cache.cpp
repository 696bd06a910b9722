/*
 * Serves file reads from 16 KB pages held in memory and loads a page when it holds too few bytes.
 * Read and Update both split a range at page boundaries and share pages_ and bytes_, the sum of
 * the page sizes. Update changes only pages already held, so a write never brings a page in.
 */
#include "talcdb/format/page_cache.h"

#include <algorithm>
#include <cstring>

namespace talcdb {

void TPageCache::Read(void* buffer, std::int64_t offset, std::int64_t count,
                      std::int64_t fileSize, const TLoader& load) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    const std::int64_t page = offset / kPageSize;
    const std::int64_t start = page * kPageSize;
    const std::int64_t within = offset - start;
    const std::int64_t n = std::min(count, kPageSize - within);
    // A page not held yet is inserted empty here, and its size of 0 sends it to the load below.
    std::vector<std::uint8_t>& bytes = pages_[page];
    if (static_cast<std::int64_t>(bytes.size()) < within + n) {
      if (bytes_ > kMaxBytes) {
        // Clear destroys the vector that bytes refers to, so the rest of the read starts over from
        // the advanced out, offset and count.
        Clear();
        return Read(out, offset, count, fileSize, load);
      }
      const std::int64_t length = std::min(kPageSize, fileSize - start);
      // Only the growth is added: a page reloaded from 100 to 150 bytes adds 50.
      bytes_ += length - static_cast<std::int64_t>(bytes.size());
      bytes.resize(static_cast<std::size_t>(length));
      load(bytes.data(), length, start);
    }
    std::memcpy(out, bytes.data() + within, static_cast<std::size_t>(n));
    out += n;
    offset += n;
    count -= n;
  }
}

void TPageCache::Update(const void* buffer, std::int64_t offset, std::int64_t count) {
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  while (count > 0) {
    const std::int64_t page = offset / kPageSize;
    const std::int64_t within = offset - page * kPageSize;
    const std::int64_t n = std::min(count, kPageSize - within);
    const auto found = pages_.find(page);
    if (found != pages_.end()) {
      std::vector<std::uint8_t>& bytes = found->second;
      const auto size = static_cast<std::int64_t>(bytes.size());
      if (within <= size) {
        // The page stays one run of the file's bytes from its start.
        if (within + n > size) {
          bytes_ += within + n - size;
          bytes.resize(static_cast<std::size_t>(within + n));
        }
        std::memcpy(bytes.data() + within, in, static_cast<std::size_t>(n));
      } else {
        // A write beyond the page's end would leave a gap of unknown bytes: with 100 bytes held, a
        // write at 100 extends the page, one at 200 drops it.
        bytes_ -= size;
        pages_.erase(found);
      }
    }
    in += n;
    offset += n;
    count -= n;
  }
}

void TPageCache::Clear() {
  pages_.clear();
  bytes_ = 0;
}

}  // namespace talcdb
