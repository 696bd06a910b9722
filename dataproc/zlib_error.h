// The errors of the ZLIB module and its stream adapters: EZlibError, with
// ECompressionError for the compressing side and EDecompressionError for the
// decompressing side. zlib failures carry the message "error"; misuse of an
// adapter (reading from a compressor, writing to a decompressor, a backward
// seek) carries "Invalid stream operation".
#pragma once

#include <stdexcept>

namespace dataproc {

class EZlibError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ECompressionError : public EZlibError {
 public:
  using EZlibError::EZlibError;
};

class EDecompressionError : public EZlibError {
 public:
  using EZlibError::EZlibError;
};

}  // namespace dataproc
