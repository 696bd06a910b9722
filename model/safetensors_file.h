// A model's weights in the safetensors format, memory-mapped.
//
// The file is an 8-byte little-endian header length N, N bytes of JSON
// naming each tensor with its dtype, shape and data_offsets (begin, end,
// relative to the byte after the header), then the tensors' bytes. F32
// tensors are read in place from the mapping, so a loaded model costs its
// file's pages, shared with the page cache, and no copy; F16 and BF16
// tensors are widened to F32 once, at their first use, and kept.
//
// The header is checked before any tensor is read: offsets inside the file,
// sizes that match dtype and shape. A damaged file is a ModelError, never a
// read past the mapping. Not safe for use from several threads at once while
// tensors are still being widened; reading a tensor fetched earlier is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace model {

enum class TensorType { kF32, kF16, kBF16 };

struct TensorInfo {
  TensorType type = TensorType::kF32;
  std::vector<int64_t> shape;
  size_t begin = 0;  // offset of the first byte in the file
  size_t size = 0;   // bytes
};

class SafetensorsFile {
 public:
  explicit SafetensorsFile(const std::string& path);
  ~SafetensorsFile();
  SafetensorsFile(const SafetensorsFile&) = delete;
  SafetensorsFile& operator=(const SafetensorsFile&) = delete;

  const std::string& path() const { return path_; }
  bool Has(const std::string& name) const { return tensors_.contains(name); }
  const TensorInfo& Info(const std::string& name) const;
  std::vector<std::string> Names() const;

  // The tensor's values as F32, row-major, checked against the shape the
  // caller expects (a ModelError naming the tensor otherwise).
  std::span<const float> Floats(const std::string& name, const std::vector<int64_t>& shape);
  // Gives back the memory of a tensor that has been copied elsewhere: its
  // widened copy, or the mapped pages that only it occupies (they stay in
  // the page cache). A later Floats reads it again.
  void Release(const std::string& name);

 private:
  std::string path_;
  const std::byte* map_ = nullptr;
  size_t map_size_ = 0;
  std::map<std::string, TensorInfo> tensors_;
  std::map<std::string, std::unique_ptr<float[]>> widened_;
};

// The F32 value of an IEEE half-precision and of a bfloat16 number.
float HalfToFloat(uint16_t half);
float BFloat16ToFloat(uint16_t bf16);

}  // namespace model
