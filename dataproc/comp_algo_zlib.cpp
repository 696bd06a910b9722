#include "dataproc/comp_algo_zlib.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "dataproc/memory_stream.h"
#include "dataproc/zlib_error.h"
#include "dataproc/zlib_stream.h"

namespace dataproc {

namespace {

constexpr std::int64_t kHeaderSize = 4;
// Deflate cannot expand data by more than this factor (a 258-byte match
// costs at least two bits), so a header that promises more than
// kMaxDeflateRatio times the compressed bytes can only be a damaged one. It
// bounds what is allocated before inflating.
constexpr std::int64_t kMaxDeflateRatio = 1032;
constexpr std::int64_t kGrowPiece = std::int64_t{1} << 20;

void ClearStream(TStream& s) {
  s.SetSize(0);
  s.SetPosition(0);
}

void WriteHeader(TStream& dest, std::int32_t n) {
  const auto u = static_cast<std::uint32_t>(n);
  const std::uint8_t bytes[kHeaderSize] = {
      static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
      static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
  dest.WriteBuffer(bytes, kHeaderSize);
}

std::int32_t ReadHeader(TStream& source) {
  std::uint8_t b[kHeaderSize];
  source.ReadBuffer(b, kHeaderSize);
  return static_cast<std::int32_t>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                                   std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24);
}

}  // namespace

TCompAlgo_Zlib::TCompAlgo_Zlib(void* owner) : TCompressAlgo(owner) {}

int TCompAlgo_Zlib::ZlibLevel(std::uint8_t compress_level) {
  switch (compress_level) {
    case 0:
      return Z_BEST_COMPRESSION;
    case 1:
      return Z_DEFAULT_COMPRESSION;
    case 2:
    case 3:
      return Z_BEST_SPEED;
    default:
      return Z_NO_COMPRESSION;
  }
}

void TCompAlgo_Zlib::EncodeStream(TStream* source, TStream* dest, std::int64_t /*data_size*/) {
  assert(source != nullptr && dest != nullptr);
  // Encoding in place would empty the payload before it is read.
  TMemoryStream copy;
  if (source == dest) {
    copy.LoadFromStream(*source);
    source = &copy;
  }
  source_size_ = source->Size();
  ClearStream(*dest);
  if (source_size_ == 0) return;
  // The header holds the length as a signed 32-bit number.
  if (source_size_ > std::numeric_limits<std::int32_t>::max()) {
    throw ECompressionError("error");
  }
  const auto length = static_cast<std::int32_t>(source_size_);
  WriteHeader(*dest, length);
  {
    TCompressionStream deflater(ZlibLevel(compress_level_), *dest, &workspace_);
    deflater.OnProgress = [this](TCustomZlibStream& z) {
      ReportEncodeProgress(RoundHalfEven(static_cast<double>(z.TotalIn()) * 100.0 /
                                         static_cast<double>(source_size_)));
    };
    if (auto* memory = dynamic_cast<TMemoryStream*>(source)) {
      deflater.WriteBuffer(memory->Memory(), source_size_);
    } else {
      deflater.CopyFrom(*source, 0);
    }
    deflater.Finish();
  }
  if (dest->Size() - kHeaderSize >= source_size_) {
    ClearStream(*dest);
    WriteHeader(*dest, -length);
    dest->CopyFrom(*source, 0);
  } else {
    dest->SetPosition(0);
  }
}

void TCompAlgo_Zlib::DecodeStream(TStream* source, TStream* dest, std::int64_t /*data_size*/) {
  assert(source != nullptr && dest != nullptr);
  TMemoryStream copy;
  if (source == dest) {
    copy.LoadFromStream(*source);
    source = &copy;
  }
  source_size_ = source->Size();
  if (source_size_ == 0) {
    ClearStream(*dest);
    return;
  }
  source->SetPosition(0);
  const std::int32_t n = ReadHeader(*source);
  if (n < 0) {
    ClearStream(*dest);
    dest->CopyFrom(*source, source_size_ - kHeaderSize);
    return;
  }

  // Inflate straight into a memory stream: dest itself when it is one.
  TMemoryStream temp;
  auto* out = dynamic_cast<TMemoryStream*>(dest);
  if (out == nullptr) out = &temp;
  out->Clear();
  TDecompressionStream inflater(*source, &workspace_);
  inflater.OnProgress = [this](TCustomZlibStream& z) {
    ReportDecodeProgress(RoundHalfEven(static_cast<double>(z.TotalIn()) * 100.0 /
                                       static_cast<double>(source_size_)));
  };
  if (n <= (source_size_ - kHeaderSize) * kMaxDeflateRatio) {
    out->SetSize(n);
    inflater.ReadBuffer(out->Memory(), n);
  } else {
    // A damaged header: grow with the output, which runs short long before n.
    for (std::int64_t done = 0; done < n;) {
      const std::int64_t piece = std::min<std::int64_t>(n - done, kGrowPiece);
      out->SetSize(done + piece);
      inflater.ReadBuffer(out->Memory() + done, piece);
      done += piece;
    }
  }
  // The stream must end right after the n bytes: zlib checks its checksum
  // only at the end, and without that check a damaged stream that still
  // inflates to n bytes would pass as the payload.
  char extra = 0;
  if (inflater.Read(&extra, 1) != 0) throw EDecompressionError("error");
  if (!inflater.Ended()) throw EStreamError("Stream read error");
  if (out == &temp) {
    ClearStream(*dest);
    dest->CopyFrom(temp, 0);
  }
  dest->SetPosition(0);
}

}  // namespace dataproc
