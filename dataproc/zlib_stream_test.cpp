/*
 * Exercises both stream adapters over in-memory streams, partly against known-answer records and
 * partly by compressing and inflating back. A one-shot compression helper and a seeded byte
 * generator supply the data for most cases. Where zlib versions may produce different bytes, the
 * checks rest on the decoded content instead of the compressed form. The remaining cases pin down
 * the adapters' own rules: refused operations, seeking, short reads, errors on corrupt data,
 * progress reports and the handling of a moved underlying stream.
 */
#include "dataproc/zlib_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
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

// Finish has to be called explicitly, as destroying the adapter does not complete the stream. The
// inner block ends the adapter before the result is taken.
std::string Deflate(int level, const std::string& input) {
  TMemoryStream out;
  {
    TCompressionStream z(level, out);
    z.WriteBuffer(input.data(), static_cast<std::int64_t>(input.size()));
    z.Finish();
  }
  return out.ToString();
}

std::string RandomBytes(std::size_t n, unsigned seed) {
  // The standard fixes the output of mt19937 for a given seed, so every run sees the same bytes.
  // They hardly compress, which keeps the compressed size close to n.
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

TEST(ZlibStream, StreamsMatchTheKnownAnswersAndInflateBack) {
  for (const auto& r : ReadVectorFile("zlib.txt")) {
    // A STREAM record holds the level, the input in hex and the expected zlib stream in hex.
    if (r[0] != "STREAM") continue;
    const int level = std::stoi(r[1]);
    const std::string input = FromHex(r[2]);
    const std::string expected = FromHex(r[3]);
    SCOPED_TRACE(r[1] + " " + r[2]);
    const std::string ours = Deflate(level, input);
    // Stored blocks and the empty stream are fixed by the format; other
    // levels may legally differ between zlib versions.
    if (level == 0 || input.empty()) {
      EXPECT_EQ(ours, expected);
    }

    // Inflating both streams covers the levels whose bytes are not compared above: our output must
    // decode, and so must the recorded one.
    for (const std::string& stream : {ours, expected}) {
      TMemoryStream source{std::string_view(stream)};
      TDecompressionStream z(source);
      std::string back(input.size(), '\0');
      z.ReadBuffer(back.data(), static_cast<std::int64_t>(back.size()));
      EXPECT_EQ(back, input);
      char extra;
      // Asking for one byte more must yield nothing, which shows that the stream ends exactly
      // where the input did. For an empty input this is the read that first makes the decoder look
      // at the data.
      EXPECT_EQ(z.Read(&extra, 1), 0);
    }
  }
}

TEST(ZlibStream, HeaderAndTrailerFollowTheZlibFormat) {
  const std::string sample = "header sample, header sample, header sample";
  for (const auto& r : ReadVectorFile("zlib.txt")) {
    if (r[0] == "HEADER") {
      SCOPED_TRACE("level " + r[1]);
      // The two header bytes depend on the level, since the second one carries a hint about it.
      EXPECT_EQ(Deflate(std::stoi(r[1]), sample).substr(0, 2), FromHex(r[2]));
    } else if (r[0] == "ADLER32") {
      std::string input;
      // The record gives a repeat count and a hex unit, which keeps long inputs short in the file.
      for (int i = 0; i < std::stoi(r[1]); ++i) input += FromHex(r[2]);
      const std::string stream = Deflate(-1, input);
      // The last four bytes of a zlib stream are the Adler-32 of the uncompressed data, most
      // significant byte first.
      EXPECT_EQ(stream.substr(stream.size() - 4), FromHex(r[3])) << r[2];
    }
  }
}

TEST(ZlibStream, AdaptersRefuseTheWrongDirection) {
  TMemoryStream dest;
  TCompressionStream compressor(-1, dest);
  char c = 0;
  ExpectError<ECompressionError>([&] { compressor.Read(&c, 1); }, "Invalid stream operation");
  ExpectError<ECompressionError>([&] { compressor.Seek(1, TSeekOrigin::soCurrent); },
                                 "Invalid stream operation");
  // Offset 0 alone is not enough: the compressor accepts it only relative to the current position.
  ExpectError<ECompressionError>([&] { compressor.Seek(0, TSeekOrigin::soBeginning); },
                                 "Invalid stream operation");
  compressor.WriteBuffer("abcdef", 6);
  // The position counts the uncompressed bytes taken in, although none of the output has reached
  // dest yet. The refused calls before it left the compressor usable.
  EXPECT_EQ(compressor.Position(), 6);

  const std::string stream = Deflate(-1, "abcdef");
  TMemoryStream source{std::string_view(stream)};
  TDecompressionStream decompressor(source);
  ExpectError<EDecompressionError>([&] { decompressor.Write(&c, 1); }, "Invalid stream operation");
  ExpectError<EDecompressionError>([&] { decompressor.Seek(-1, TSeekOrigin::soCurrent); },
                                   "Invalid stream operation");
  // No seek relative to the end is supported, not even with offset 0.
  ExpectError<EDecompressionError>([&] { decompressor.Seek(0, TSeekOrigin::soEnd); },
                                   "Invalid stream operation");
}

TEST(ZlibStream, DecompressorSeeksForwardAndBackToItsOwnStart) {
  const std::string payload = RandomBytes(20000, 1);
  // The zlib stream starts after a prefix: a restart must go back to the
  // adapter's start, not to the beginning of the underlying stream.
  TMemoryStream source{std::string_view("prefix" + Deflate(-1, payload))};
  // Must come before the adapter is made, because its constructor records the current position as
  // the place to restart from.
  source.SetPosition(6);
  TDecompressionStream z(source);
  // Skipped in pieces of at most 4096 bytes, here 4096, 4096 and 808.
  EXPECT_EQ(z.Seek(9000, TSeekOrigin::soCurrent), 9000);
  char buf[10];
  z.ReadBuffer(buf, 10);
  EXPECT_EQ(std::string(buf, 10), payload.substr(9000, 10));
  // The decoder stands at 9010 after the read above, so this absolute seek discards 5990 bytes.
  EXPECT_EQ(z.Seek(15000, TSeekOrigin::soBeginning), 15000);
  z.ReadBuffer(buf, 10);
  EXPECT_EQ(std::string(buf, 10), payload.substr(15000, 10));
  // Position 15010 is already past 100, so this would be a move backwards. The refusal changes
  // nothing, and the restart below still works.
  ExpectError<EDecompressionError>([&] { z.Seek(100, TSeekOrigin::soBeginning); },
                                   "Invalid stream operation");
  EXPECT_EQ(z.Seek(0, TSeekOrigin::soBeginning), 0);
  z.ReadBuffer(buf, 10);
  EXPECT_EQ(std::string(buf, 10), payload.substr(0, 10));
}

TEST(ZlibStream, DecompressorReadsShortWhenTheDataEnds) {
  const std::string payload = RandomBytes(5000, 2);
  const std::string stream = Deflate(-1, payload);
  struct Case {
    const char* what;
    std::string source;
  };
  // The two cases take different ways out of Read: in the first the source has no more bytes, in
  // the second zlib reports its end while 100 bytes remain unread.
  const Case cases[] = {
      {"source cut short", stream.substr(0, stream.size() / 2)},
      {"stream ends, bytes follow", stream + std::string(100, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryStream source{std::string_view(c.source)};
    TDecompressionStream z(source);
    // The 50 spare bytes ensure that even a completely decoded payload cannot fill the request, so
    // both reads have to come back short.
    std::vector<char> out(payload.size() + 50);
    const std::int64_t n = z.Read(out.data(), static_cast<std::int64_t>(out.size()));
    EXPECT_LT(n, static_cast<std::int64_t>(out.size()));
    // How much a cut stream yields is left open, but whatever is delivered must be a correct
    // beginning of the payload.
    EXPECT_EQ(std::string(out.data(), static_cast<std::size_t>(n)),
              payload.substr(0, static_cast<std::size_t>(n)));
  }
}

TEST(ZlibStream, CorruptDataRaisesErrorAndNeverStalls) {
  const std::string good = Deflate(-1, "some text that compresses, some text that compresses");
  std::string bad_check = good;
  bad_check[1] = static_cast<char>(bad_check[1] ^ 1);  // header no longer a multiple of 31
  std::string bad_adler = good;
  // Only the trailer is damaged, so the text itself decodes and the error comes from the checksum
  // comparison.
  bad_adler.back() = static_cast<char>(bad_adler.back() ^ 0x55);
  // 78 BB: header valid modulo 31 but asks for a preset dictionary.
  const std::string needs_dict =
      FromHex("78BB") + std::string("\x01\x02\x03\x04", 4) + good.substr(2);
  for (const std::string& data : {bad_check, bad_adler, needs_dict}) {
    TMemoryStream source{std::string_view(data)};
    TDecompressionStream z(source);
    // More than the 52 bytes of text, so the read cannot be satisfied before the decoder reaches
    // the trailer.
    std::vector<char> out(200);
    ExpectError<EDecompressionError>(
        [&] { z.ReadBuffer(out.data(), static_cast<std::int64_t>(out.size())); }, "error");
  }
}

TEST(ZlibStream, ProgressOncePerPiece) {
  // Incompressible input at level 0: output pieces fill while writing.
  const std::string payload = RandomBytes(300000, 3);
  TMemoryStream out;
  std::vector<std::int64_t> consumed;
  {
    TCompressionStream z(0, out);
    z.OnProgress = [&](TCustomZlibStream& s) { consumed.push_back(s.TotalIn()); };
    z.WriteBuffer(payload.data(), static_cast<std::int64_t>(payload.size()));
    // Taken before Finish so that the reports of the writing phase can be told from those that
    // finishing might add.
    const std::size_t before_finish = consumed.size();
    z.Finish();
    EXPECT_EQ(consumed.size(), before_finish) << "no progress while finishing";
  }
  // Every report came with one full output piece written.
  EXPECT_EQ(consumed.size(), static_cast<std::size_t>(out.Size() / 65536));
  EXPECT_TRUE(std::is_sorted(consumed.begin(), consumed.end()));

  std::vector<std::int64_t> read_in;
  out.SetPosition(0);
  TDecompressionStream z(out);
  z.OnProgress = [&](TCustomZlibStream& s) { read_in.push_back(s.TotalIn()); };
  std::string back(payload.size(), '\0');
  z.ReadBuffer(back.data(), static_cast<std::int64_t>(back.size()));
  // A plain truth check keeps a failure from printing 300000 bytes of binary data.
  EXPECT_TRUE(back == payload);
  std::vector<std::int64_t> expected;
  // The decompressor reports after fetching a piece but before inflating it, so TotalIn does not
  // include that piece yet: the reports start at 0 and continue with 65536 and 131072.
  for (std::int64_t at = 0; at < out.Size(); at += 65536) expected.push_back(at);
  EXPECT_EQ(read_in, expected);
}

TEST(ZlibStream, CompressorWritesAfterTheDestinationsPositionEvenWhenMoved) {
  TMemoryStream out{std::string_view("HEAD")};
  out.SetPosition(4);
  TCompressionStream z(-1, out);
  z.WriteBuffer("hello ", 6);
  out.SetPosition(0);  // someone else moved it
  // This write has to return to offset 4 first; otherwise the compressed bytes would later
  // overwrite HEAD.
  z.WriteBuffer("world", 5);
  z.Finish();
  const std::string all = out.ToString();
  EXPECT_EQ(all.substr(0, 4), "HEAD");
  uLongf size = 11;
  std::string back(size, '\0');
  // zlib's one-shot function decodes the result independently of the adapter under test. size goes
  // in as the room available, 6 + 5 = 11 bytes, and the data starts after the four bytes of HEAD.
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &size,
                       reinterpret_cast<const Bytef*>(all.data() + 4), all.size() - 4),
            Z_OK);
  EXPECT_EQ(back, "hello world");
}

}  // namespace
}  // namespace dataproc
