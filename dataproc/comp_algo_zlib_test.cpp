#include "dataproc/comp_algo_zlib.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dataproc/memory_stream.h"
#include "dataproc/testdata/expect_error.h"
#include "dataproc/testdata/vector_file.h"
#include "dataproc/zlib_error.h"

namespace dataproc {
namespace {

using testing::FromHex;
using testing::ReadVectorFile;

std::string Encode(TCompAlgo_Zlib& algo, const std::string& payload) {
  TMemoryStream source{std::string_view(payload)};
  TMemoryStream dest;
  algo.EncodeStream(&source, &dest, -1);
  return dest.ToString();
}

std::string Decode(TCompAlgo_Zlib& algo, const std::string& stored) {
  TMemoryStream source{std::string_view(stored)};
  TMemoryStream dest{std::string_view("old content")};
  algo.DecodeStream(&source, &dest, -1);
  return dest.ToString();
}

std::string Header(std::int32_t n) {
  const auto u = static_cast<std::uint32_t>(n);
  return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
          static_cast<char>(u >> 24)};
}

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

std::string Compressible(std::size_t n) {
  std::string s;
  while (s.size() < n)
    s += "the quick brown fox jumps over the lazy dog " + std::to_string(s.size() % 97);
  s.resize(n);
  return s;
}

TEST(ZlibModule, StoredFormsOfSmallAndSimplePayloads) {
  TCompAlgo_Zlib algo(nullptr);
  EXPECT_EQ(algo.GetCompressLevel(), 1);
  EXPECT_EQ(Encode(algo, ""), "");
  EXPECT_EQ(Decode(algo, ""), "");
  EXPECT_EQ(Encode(algo, "A"), FromHex("FFFFFFFF41"));

  const std::string zeros(100000, '\0');
  const std::string stored = Encode(algo, zeros);
  EXPECT_EQ(stored.substr(0, 6), FromHex("A0860100789C"));
  EXPECT_LT(stored.size(), 4u + 200u);
  EXPECT_TRUE(Decode(algo, stored) == zeros);
}

TEST(ZlibModule, LevelsMapToZlibLevels) {
  std::map<int, std::string> zlib_header;
  for (const auto& r : ReadVectorFile("zlib.txt")) {
    if (r[0] == "HEADER") zlib_header[std::stoi(r[1])] = FromHex(r[2]);
  }
  const std::string payload = Compressible(50000);
  const struct {
    int level;
    int zlib_level;
  } cases[] = {{0, 9}, {1, -1}, {2, 1}, {3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    TCompAlgo_Zlib algo(nullptr);
    algo.SetCompressLevel(static_cast<std::uint8_t>(c.level));
    EXPECT_EQ(algo.GetCompressLevel(), c.level);
    const std::string stored = Encode(algo, payload);
    EXPECT_EQ(stored.substr(0, 4), Header(50000));
    EXPECT_EQ(stored.substr(4, 2), zlib_header.at(c.zlib_level));
    EXPECT_TRUE(Decode(algo, stored) == payload);
  }
  // Stored deflate blocks are always longer than the payload: raw form.
  for (int level : {4, 5, 200, 255}) {
    SCOPED_TRACE(level);
    TCompAlgo_Zlib algo(nullptr);
    algo.SetCompressLevel(static_cast<std::uint8_t>(level));
    EXPECT_EQ(Encode(algo, payload), Header(-50000) + payload);
  }
}

TEST(ZlibModule, RawFormWhenDeflateDoesNotShorten) {
  TCompAlgo_Zlib algo(nullptr);
  for (std::size_t size : {1u, 2u, 10u, 1000u, 70000u}) {
    const std::string payload = RandomBytes(size, static_cast<unsigned>(size));
    EXPECT_TRUE(Encode(algo, payload) == Header(-static_cast<std::int32_t>(size)) + payload);
  }
  // The raw form yields every byte after the header, whatever -N says.
  EXPECT_EQ(Decode(algo, Header(-2) + "abcde"), "abcde");
  EXPECT_EQ(Decode(algo, Header(-9) + "ab"), "ab");
}

TEST(ZlibModule, RoundTripsAndDestPositions) {
  TCompAlgo_Zlib algo(nullptr);
  const std::string payloads[] = {Compressible(10), Compressible(65536), Compressible(300001),
                                  RandomBytes(65537, 7) + Compressible(100000)};
  for (const std::string& payload : payloads) {
    TMemoryStream source{std::string_view(payload)};
    source.SetPosition(5);  // the whole content is read whatever the position
    TMemoryStream stored{std::string_view("stale bytes that must go")};
    algo.EncodeStream(&source, &stored, 3);
    const bool raw =
        stored.ToString().substr(0, 4) == Header(-static_cast<std::int32_t>(payload.size()));
    EXPECT_EQ(stored.Position(), raw ? stored.Size() : 0);
    TMemoryStream back;
    algo.DecodeStream(&stored, &back, 0);
    EXPECT_EQ(back.Position(), raw ? back.Size() : 0);
    EXPECT_TRUE(back.ToString() == payload) << payload.size();
  }
}

TEST(ZlibModule, EncodesAndDecodesInPlace) {
  TCompAlgo_Zlib algo(nullptr);
  for (const std::string& payload : {Compressible(5000), RandomBytes(300, 9)}) {
    TMemoryStream s{std::string_view(payload)};
    algo.EncodeStream(&s, &s, -1);
    EXPECT_EQ(s.ToString(), Encode(algo, payload));
    algo.DecodeStream(&s, &s, -1);
    EXPECT_EQ(s.ToString(), payload);
  }
}

TEST(ZlibModule, DamagedStoredFormsRaiseTheirErrors) {
  TCompAlgo_Zlib algo(nullptr);
  const std::string payload = Compressible(20000);
  const std::string stored = Encode(algo, payload);
  ASSERT_GE(stored[0], 0);
  std::string bad_data = stored;
  bad_data[5] = static_cast<char>(bad_data[5] ^ 0x01);  // zlib header check fails
  std::string longer = stored;
  longer.replace(0, 4, Header(20001));  // the stream ends one byte early
  std::string shorter = stored;
  shorter.replace(0, 4, Header(19999));  // the stream holds one byte more
  std::string bad_sum = stored;
  bad_sum.back() = static_cast<char>(bad_sum.back() ^ 0x01);
  const struct {
    const char* what;
    std::string stored;
    bool stream_error;  // else zlib error
  } cases[] = {
      {"header cut", stored.substr(0, 3), true},
      {"stream cut", stored.substr(0, stored.size() - 10), true},
      {"stream ends before N bytes", longer, true},
      {"huge N", Header(0x7FFFFFFF) + stored.substr(4), true},
      {"corrupt zlib header", bad_data, false},
      {"checksum cut", stored.substr(0, stored.size() - 4), true},
      {"checksum wrong", bad_sum, false},
      {"stream goes on after N bytes", shorter, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.stream_error) {
      ExpectError<EStreamError>([&] { Decode(algo, c.stored); }, "Stream read error");
    } else {
      ExpectError<EDecompressionError>([&] { Decode(algo, c.stored); }, "error");
    }
  }
}

// One module serves call after call: a level change, a failed call or an
// abandoned stream leaves nothing behind for the next one.
TEST(ZlibModule, EachCallStartsAfresh) {
  TCompAlgo_Zlib algo(nullptr);
  TCompAlgo_Zlib fresh(nullptr);
  const std::string a = Compressible(3000), b = Compressible(70000) + "tail";
  const std::string stored_a = Encode(algo, a);
  std::string corrupt = stored_a;
  corrupt[stored_a.size() / 2] = static_cast<char>(corrupt[stored_a.size() / 2] ^ 0x5A);
  for (int level : {1, 0, 3, 1}) {
    SCOPED_TRACE(level);
    algo.SetCompressLevel(static_cast<std::uint8_t>(level));
    fresh.SetCompressLevel(static_cast<std::uint8_t>(level));
    try {
      Decode(algo, corrupt);
    } catch (const EZlibError&) {
    }
    EXPECT_THROW(Decode(algo, stored_a.substr(0, stored_a.size() / 2)), EStreamError);
    const std::string stored_b = Encode(algo, b);
    EXPECT_TRUE(stored_b == Encode(fresh, b));
    EXPECT_TRUE(Decode(algo, stored_b) == b);
    EXPECT_EQ(Decode(algo, stored_a), a);
  }
}

// Every single-byte change of a stored form raises one of the documented
// errors, or decodes to the original bytes (a change zlib's checks cannot
// see, such as unused bits); none may crash, read out of bounds or hand back
// other bytes as if they were the payload.
TEST(ZlibModule, EveryFlippedByteFailsCleanly) {
  TCompAlgo_Zlib algo(nullptr);
  const std::string payload = Compressible(3000);
  const std::string stored = Encode(algo, payload);
  int refused = 0;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    for (unsigned char mask : {0x01, 0x80, 0xFF}) {
      SCOPED_TRACE(::testing::Message() << "byte " << i << " mask " << int{mask});
      std::string damaged = stored;
      damaged[i] = static_cast<char>(damaged[i] ^ mask);
      // The sign bit of the size header means "stored raw", a form without
      // a checksum: the deflated bytes come back as they are.
      const bool raw = i == 3 && (mask & 0x80) != 0;
      try {
        EXPECT_TRUE(Decode(algo, damaged) == (raw ? stored.substr(4) : payload));
      } catch (const EZlibError&) {
        ++refused;
      } catch (const EStreamError&) {
        ++refused;
      }
    }
  }
  // Nearly every change is caught; only a handful of bits go unused.
  EXPECT_GT(refused, static_cast<int>(stored.size()) * 3 * 9 / 10);
}

TEST(ZlibModule, ProgressValues) {
  std::vector<std::int32_t> encode, decode;
  int owner_tag = 0;
  TCompAlgo_Zlib algo(&owner_tag);
  algo.OnEncodeProgress = [&](void* sender, std::int32_t p) {
    EXPECT_EQ(sender, &owner_tag);
    encode.push_back(p);
  };
  algo.OnDecodeProgress = [&](void* sender, std::int32_t p) {
    EXPECT_EQ(sender, &owner_tag);
    decode.push_back(p);
  };
  // A zlib stream shorter than one output piece reports nothing; the raw
  // form reports nothing on decoding.
  Decode(algo, Encode(algo, Compressible(100000)).substr(0, 0));
  Encode(algo, Compressible(100000));
  Decode(algo, Encode(algo, "xyz"));
  EXPECT_TRUE(encode.empty());
  EXPECT_TRUE(decode.empty());

  // Decoding reports once per 64 KiB read of the source, the first time 0.
  const std::string payload = RandomBytes(200000, 4);
  std::string stream(compressBound(payload.size()), '\0');
  uLongf size = stream.size();
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
                      reinterpret_cast<const Bytef*>(payload.data()), payload.size(), 0),
            Z_OK);
  stream.resize(size);
  const std::string stored = Header(200000) + stream;
  EXPECT_TRUE(Decode(algo, stored) == payload);
  const double total = static_cast<double>(stored.size());
  std::vector<std::int32_t> expected;
  for (double at = 0; at < static_cast<double>(stream.size()); at += 65536) {
    expected.push_back(static_cast<std::int32_t>(std::nearbyint(at * 100 / total)));
  }
  EXPECT_EQ(decode, expected);

  // Encoding a large incompressible payload reports while output pieces
  // fill: rising values within 0..100, then the raw form is stored.
  algo.SetCompressLevel(4);
  const std::string big = RandomBytes(1 << 20, 5);
  EXPECT_TRUE(Encode(algo, big) == Header(-(1 << 20)) + big);
  EXPECT_GE(encode.size(), 15u);
  EXPECT_TRUE(std::is_sorted(encode.begin(), encode.end()));
  EXPECT_GE(encode.front(), 0);
  EXPECT_LE(encode.back(), 100);
}

}  // namespace
}  // namespace dataproc
