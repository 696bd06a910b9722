/*
 * Builds size queries, whole-count transfers and copying on the virtual Read, Write and Seek of
 * the concrete stream.
 */
#include "dataproc/stream.h"

#include <algorithm>
#include <vector>

namespace dataproc {

std::int64_t TStream::Size() {
  // The position is saved first because finding the end moves it.
  const std::int64_t position = Seek(0, TSeekOrigin::soCurrent);
  const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(std::int64_t /*new_size*/) {}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EStreamError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  // 200000 bytes travel as three pieces of 65536 and one of 3392. If a later piece fails, the
  // earlier ones are already written.
  constexpr std::int64_t kPiece = 65536;
  std::vector<char> buffer(static_cast<std::size_t>(std::min(count, kPiece)));
  std::int64_t left = count;
  while (left > 0) {
    const std::int64_t n = std::min(left, kPiece);
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}

}  // namespace dataproc
