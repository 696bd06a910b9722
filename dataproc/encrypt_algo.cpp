/*
 * Runs a cipher over a stream piece by piece: read into one buffer, transform it there, write it
 * out. Both directions share one loop, and a flag picks the byte-level call and the progress
 * callback. The chain is not reset here, so a caller who wants to start from the initial vector
 * must do that beforehand.
 */
#include "dataproc/encrypt_algo.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dataproc/scope_guard.h"

namespace dataproc {

void TEncryptAlgo::EncodeStream(TStream* source, TStream* dest, std::int64_t data_size) {
  ProcessStream(source, dest, data_size, true);
}

void TEncryptAlgo::DecodeStream(TStream* source, TStream* dest, std::int64_t data_size) {
  ProcessStream(source, dest, data_size, false);
}

// Source and dest may be one stream: both positions are remembered and set
// again before every read and every write.
void TEncryptAlgo::ProcessStream(TStream* source, TStream* dest, std::int64_t data_size,
                                 bool encode) {
  // Returns before the guard exists, so no progress is reported.
  if (source == nullptr) return;
  if (dest == nullptr) dest = source;
  if (data_size < 0) {
    data_size = source->Size();
    source->SetPosition(0);
  }
  auto report = [this, encode](std::int32_t percent) {
    if (encode) {
      ReportEncodeProgress(percent);
    } else {
      ReportDecodeProgress(percent);
    }
  };
  const std::int64_t total = data_size;
  report(ProgressPercent(0, total));

  std::vector<std::uint8_t> buffer(kPieceSize, 0);
  // On every way out: the piece held plain bytes.
  dataproc::ScopeGuard finish([&] {
    std::memset(buffer.data(), 0, buffer.size());
    report(ProgressPercent(0, 0));
  });
  // Taken after the rewind above, so an in-place run over a whole stream also writes from 0.
  std::int64_t dest_pos = dest->Position();
  std::int64_t src_pos = source->Position();
  while (data_size > 0) {
    source->SetPosition(src_pos);
    const std::int64_t n = source->Read(buffer.data(), std::min(data_size, kPieceSize));
    src_pos = source->Position();
    // A source that ends early is no error: the loop stops, and the last percentage stands for the
    // bytes done against the size asked for.
    if (n <= 0) break;
    if (encode) {
      EncodeBytes(buffer.data(), buffer.data(), n);
    } else {
      DecodeBytes(buffer.data(), buffer.data(), n);
    }
    dest->SetPosition(dest_pos);
    dest->WriteBuffer(buffer.data(), n);
    dest_pos = dest->Position();
    data_size -= n;
    report(ProgressPercent(total - data_size, total));
  }
}

}  // namespace dataproc
