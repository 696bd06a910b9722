/*
 * Maps a safetensors file into memory and hands out its tensors as floats. The constructor parses
 * the JSON header and checks each tensor it keeps against the file's size, so later calls can use
 * the stored offsets directly. Floats gives a view into the mapping where the bytes already are
 * native floats, and otherwise converts them once into a buffer kept in widened_. Release gives
 * back the memory behind either form. Views point into memory this object owns and must not
 * outlive it.
 */
#include "model/safetensors_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <nlohmann/json.hpp>

#include "model/model_error.h"

namespace model {
namespace {

constexpr size_t kHeaderLengthSize = 8;
// The format's own limit on the JSON header, which keeps a damaged length
// from asking for gigabytes.
constexpr uint64_t kMaxHeaderSize = 100 * 1024 * 1024;

// Types other than these are dropped while the header is read, so whatever is not F32 here is a
// 16-bit type.
size_t ElementSize(TensorType type) { return type == TensorType::kF32 ? 4 : 2; }

std::string ShapeText(const std::vector<int64_t>& shape) {
  return fmt::format("[{}]", fmt::join(shape, ", "));
}

[[noreturn]] void Damaged(const std::string& path, const std::string& what) {
  throw ModelError(fmt::format("{}: not a usable safetensors file ({})", path, what));
}

}  // namespace

// Rebiases the exponent from 15 to 127 and widens the mantissa from 10 to 23 bits, which is exact
// for finite values. 0x3C00 has exponent 15, which becomes 127, giving 1.0. The smallest
// subnormal, 0x0001, shifts ten times, taking e from 113 to 103, which is 2^-24. Exponent 31 stays
// infinity or NaN.
float HalfToFloat(uint16_t half) {
  const uint32_t sign = static_cast<uint32_t>(half & 0x8000) << 16;
  const uint32_t exponent = (half >> 10) & 0x1f;
  uint32_t mantissa = half & 0x3ff;
  uint32_t bits = 0;
  if (exponent == 0x1f) {
    bits = sign | 0x7f800000 | (mantissa << 13);
  } else if (exponent != 0) {
    bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
  } else if (mantissa != 0) {
    // A subnormal half is a normal float: shift the mantissa up to its
    // leading one, lowering the exponent as it goes.
    uint32_t e = 127 - 15 + 1;
    while ((mantissa & 0x400) == 0) {
      mantissa <<= 1;
      --e;
    }
    bits = sign | (e << 23) | ((mantissa & 0x3ff) << 13);
  } else {
    bits = sign;
  }
  return std::bit_cast<float>(bits);
}

// A bf16 is the upper half of a float, so 0x3F80 becomes 0x3F800000, which is 1.0.
float BFloat16ToFloat(uint16_t bf16) {
  return std::bit_cast<float>(static_cast<uint32_t>(bf16) << 16);
}

SafetensorsFile::SafetensorsFile(const std::string& path) : path_(path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ModelError(fmt::format("{}: cannot open: {}", path, std::strerror(errno)));
  struct stat st {};
  // This also turns away an empty file, which mmap could not map, and keeps the subtraction of
  // kHeaderLengthSize below from wrapping.
  if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(kHeaderLengthSize)) {
    ::close(fd);
    Damaged(path, "shorter than its header");
  }
  map_size_ = static_cast<size_t>(st.st_size);
  void* map = ::mmap(nullptr, map_size_, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) {
    throw ModelError(fmt::format("{}: cannot map: {}", path, std::strerror(errno)));
  }
  map_ = static_cast<const std::byte*>(map);

  // The destructor does not run for an object whose constructor throws, so the mapping has to be
  // undone here.
  try {
    uint64_t header_size = 0;
    // The length is little-endian on disk and is put together byte by byte, so the host's byte
    // order does not matter: 10 02 and six zero bytes give 0x210, or 528.
    for (size_t i = 0; i < kHeaderLengthSize; ++i) {
      header_size |= static_cast<uint64_t>(map_[i]) << (8 * i);
    }
    if (header_size > kMaxHeaderSize || header_size > map_size_ - kHeaderLengthSize) {
      Damaged(path, "header length past the end of the file");
    }
    const size_t data_start = kHeaderLengthSize + header_size;
    const char* text = reinterpret_cast<const char*>(map_ + kHeaderLengthSize);
    // The mapped text has no terminating zero, so the parser is given its end explicitly.
    const nlohmann::json header = nlohmann::json::parse(text, text + header_size, nullptr, false);
    if (!header.is_object()) Damaged(path, "header is not a JSON object");
    for (const auto& [name, entry] : header.items()) {
      if (name == "__metadata__") continue;
      if (!entry.is_object() || !entry.contains("dtype") || !entry.contains("shape") ||
          !entry.contains("data_offsets")) {
        Damaged(path, fmt::format("tensor {} lacks dtype, shape or data_offsets", name));
      }
      TensorInfo info;
      const auto& dtype = entry["dtype"];
      if (dtype == "F32") {
        info.type = TensorType::kF32;
      } else if (dtype == "F16") {
        info.type = TensorType::kF16;
      } else if (dtype == "BF16") {
        info.type = TensorType::kBF16;
      } else {
        // Tensors of other types (integer buffers of some exports) are never
        // weights we read; they are left out, not refused.
        continue;
      }
      // An empty shape is a scalar and keeps a count of 1; a zero dimension makes the count 0.
      uint64_t count = 1;
      for (const auto& dim : entry["shape"]) {
        if (!dim.is_number_unsigned() || dim.get<uint64_t>() > (1ULL << 40)) {
          Damaged(path, fmt::format("tensor {} has a bad shape", name));
        }
        info.shape.push_back(dim.get<int64_t>());
        count *= dim.get<uint64_t>();
        if (count > (1ULL << 40)) Damaged(path, fmt::format("tensor {} has a bad shape", name));
      }
      const auto& offsets = entry["data_offsets"];
      if (!offsets.is_array() || offsets.size() != 2 || !offsets[0].is_number_unsigned() ||
          !offsets[1].is_number_unsigned()) {
        Damaged(path, fmt::format("tensor {} has bad data_offsets", name));
      }
      const uint64_t begin = offsets[0].get<uint64_t>();
      const uint64_t end = offsets[1].get<uint64_t>();
      // Offsets count from the end of the header, not from the start of the file. The order test
      // comes first so that end - begin below cannot wrap.
      if (begin > end || end > map_size_ - data_start) {
        Damaged(path, fmt::format("tensor {} lies past the end of the file", name));
      }
      // The range must fit the shape exactly: F32 with shape [2, 3] needs 24 bytes, F16 needs 12.
      if (end - begin != count * ElementSize(info.type)) {
        Damaged(path, fmt::format("tensor {} has {} bytes for shape {}", name, end - begin,
                                  ShapeText(info.shape)));
      }
      // Stored relative to the start of the file, so that map_ + info.begin is the tensor's first
      // byte.
      info.begin = data_start + begin;
      info.size = end - begin;
      tensors_.emplace(name, std::move(info));
    }
  } catch (...) {
    ::munmap(const_cast<std::byte*>(map_), map_size_);
    throw;
  }
}

SafetensorsFile::~SafetensorsFile() { ::munmap(const_cast<std::byte*>(map_), map_size_); }

const TensorInfo& SafetensorsFile::Info(const std::string& name) const {
  const auto it = tensors_.find(name);
  if (it == tensors_.end()) throw ModelError(fmt::format("{}: no tensor {}", path_, name));
  return it->second;
}

std::vector<std::string> SafetensorsFile::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : tensors_) names.push_back(entry.first);
  return names;
}

std::span<const float> SafetensorsFile::Floats(const std::string& name,
                                               const std::vector<int64_t>& shape) {
  const TensorInfo& info = Info(name);
  if (info.shape != shape) {
    throw ModelError(fmt::format("{}: tensor {} has shape {}, expected {}", path_, name,
                                 ShapeText(info.shape), ShapeText(shape)));
  }
  const size_t count = info.size / ElementSize(info.type);
  const std::byte* bytes = map_ + info.begin;
  // The header's length decides where the data starts, so a tensor may begin at an address unfit
  // for float; such a tensor is copied below even though it is F32.
  if (info.type == TensorType::kF32 && info.begin % alignof(float) == 0 &&
      std::endian::native == std::endian::little) {
    return {reinterpret_cast<const float*>(bytes), count};
  }
  // The first request leaves an empty entry here and fills it; later requests for the same name
  // reuse the buffer until Release erases it.
  auto& widened = widened_[name];
  if (!widened) {
    widened = std::make_unique<float[]>(count);
    for (size_t i = 0; i < count; ++i) {
      const std::byte* at = bytes + i * ElementSize(info.type);
      if (info.type == TensorType::kF32) {
        uint32_t bits = 0;
        for (int b = 0; b < 4; ++b) bits |= static_cast<uint32_t>(at[b]) << (8 * b);
        widened[i] = std::bit_cast<float>(bits);
      } else {
        const auto bits =
            static_cast<uint16_t>(static_cast<uint16_t>(at[0]) | static_cast<uint16_t>(at[1]) << 8);
        widened[i] = info.type == TensorType::kF16 ? HalfToFloat(bits) : BFloat16ToFloat(bits);
      }
    }
  }
  return {widened.get(), count};
}

// Views of a converted tensor dangle after this, while views into the mapping stay valid and read
// the file again when touched. Only pages wholly inside the tensor are dropped, since neighbours
// share the edge pages: with 4096-byte pages, begin 5000 and size 10000 give [8192, 12288). A
// tensor that covers no whole page drops nothing.
void SafetensorsFile::Release(const std::string& name) {
  const TensorInfo& info = Info(name);
  widened_.erase(name);
  const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t first = (info.begin + page - 1) / page * page;
  const size_t last = (info.begin + info.size) / page * page;
  if (first < last) ::madvise(const_cast<std::byte*>(map_) + first, last - first, MADV_DONTNEED);
}

}  // namespace model
