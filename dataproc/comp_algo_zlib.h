// TCompAlgo_Zlib: the "ZLIB" compression module.
//
// Stored form of a payload of L bytes (integers little-endian):
//   L = 0   nothing at all;
//   N >= 0  int32 N = L, then a zlib stream that inflates to exactly N bytes;
//   N < 0   int32 N = -L, then the L payload bytes unchanged (the raw form,
//           chosen when deflate does not make the payload shorter).
// CompressLevel (1 after construction) maps to a zlib level: 0 -> 9,
// 1 -> zlib's default, 2 and 3 -> 1, 4 and above -> 0 (stored blocks, so
// every payload then takes the raw form).
//
// Progress: compression reports Round(input consumed * 100 / source size)
// each time a full 64 KiB piece of output is written while the payload is
// fed in; decompression reports Round(compressed bytes consumed * 100 /
// source size) each time a 64 KiB piece of input is read, the first time
// with 0. Owned by a compression manager; not thread-safe.
#pragma once

#include <cstdint>

#include "dataproc/data_process_algo.h"
#include "dataproc/zlib_stream.h"

namespace dataproc {

class TCompAlgo_Zlib : public TCompressAlgo {
 public:
  explicit TCompAlgo_Zlib(void* owner);

  // Turns all of source (whatever its position) into the stored form in
  // dest, which is emptied first. data_size is not used. Dest's position is
  // 0 after the deflated form and at its end after the raw form.
  void EncodeStream(TStream* source, TStream* dest, std::int64_t data_size) override;
  // Turns the stored form in source back into the payload in dest. A
  // truncated stored form raises EStreamError "Stream read error"; corrupt
  // zlib data raises EDecompressionError "error". data_size is not used.
  void DecodeStream(TStream* source, TStream* dest, std::int64_t data_size) override;

  void SetCompressLevel(std::uint8_t level) override { compress_level_ = level; }
  std::uint8_t GetCompressLevel() const override { return compress_level_; }

  // The zlib level used for a CompressLevel value.
  static int ZlibLevel(std::uint8_t compress_level);

 private:
  std::uint8_t compress_level_ = 1;
  std::int64_t source_size_ = 0;
  // zlib's state and the piece buffer, kept from call to call.
  TZlibWorkspace workspace_;
};

}  // namespace dataproc
