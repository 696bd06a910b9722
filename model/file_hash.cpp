/*
 * Streams a file through an OpenSSL digest and returns the result as hex. The two public hashes
 * differ in the algorithm and in a prefix hashed ahead of the bytes, and MatchesEtag picks one by
 * the etag's length. An unreadable file gives an empty string, which cannot equal an etag of 40 or
 * 64 characters.
 */
#include "model/file_hash.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <vector>

namespace model {
namespace {

std::string HashOfFile(const std::filesystem::path& path, const EVP_MD* algorithm,
                       const std::string& prefix) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                        &EVP_MD_CTX_free);
  EVP_DigestInit_ex(context.get(), algorithm, nullptr);
  EVP_DigestUpdate(context.get(), prefix.data(), prefix.size());
  std::vector<char> buffer(1 << 20);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually falls short and ends the loop; gcount still tells how many bytes it
    // got, so the tail is hashed too.
    EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(in.gcount()));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_DigestFinal_ex(context.get(), digest, &size);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    // High four bits first: the byte 0x2f becomes "2f".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

}  // namespace

std::string Sha256OfFile(const std::filesystem::path& path) {
  return HashOfFile(path, EVP_sha256(), "");
}

std::string GitBlobHashOfFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return {};
  std::string prefix = "blob " + std::to_string(size);
  // Appended by itself, because a NUL inside a string literal would end the text there. A 12-byte
  // file gets a prefix of 8 bytes.
  prefix.push_back('\0');
  return HashOfFile(path, EVP_sha1(), prefix);
}

bool MatchesEtag(const std::filesystem::path& path, const std::string& etag) {
  if (etag.size() == 64) return Sha256OfFile(path) == etag;
  if (etag.size() == 40) return GitBlobHashOfFile(path) == etag;
  return false;
}

}  // namespace model
