// TPageCache: copies of the pages of a disk database that the file object
// has read, so that the reads of key values, records and chain items do
// not each cost a system call. (Searches compare with key values that table
// storage keeps itself, so a search reads a record's key through here only
// the first time it probes that record.)
//
// The file object keeps the cache coherent: its own writes go through
// Update, and when it takes the file lock it drops everything if the file's
// size or last-write time differ from what they were when it last let the
// lock go (another process wrote). A page holds the bytes of the file that
// existed when it was read; a read that needs more reloads it. Bounded: past
// kMaxBytes the cache starts again empty. One thread.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace talcdb {

class TPageCache {
 public:
  static constexpr std::int64_t kPageSize = 16384;
  static constexpr std::int64_t kMaxBytes = std::int64_t{256} << 20;

  // load(buffer, count, offset) reads count bytes of the file at offset.
  using TLoader = std::function<void(void*, std::int64_t, std::int64_t)>;

  // Copies count bytes at offset; the bytes must lie inside a file of
  // fileSize bytes.
  void Read(void* buffer, std::int64_t offset, std::int64_t count, std::int64_t fileSize,
            const TLoader& load);
  // The file now holds these bytes at offset.
  void Update(const void* buffer, std::int64_t offset, std::int64_t count);
  void Clear();

 private:
  std::unordered_map<std::int64_t, std::vector<std::uint8_t>> pages_;
  std::int64_t bytes_ = 0;
};

}  // namespace talcdb
