/*
 * Checks that stream encryption gives the same bytes as a single call on memory, and that
 * progress, positions, short sources and failures behave as promised. Expected bytes come from the
 * module's own EncodeBytes, so these tests cover the streaming and not the ciphers. The chain
 * carries over between calls, which is why the tests reset it between passes that must start
 * alike.
 */
#include "dataproc/encrypt_algo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dataproc/enc_algo.h"
#include "dataproc/memory_stream.h"

namespace dataproc {
namespace {

// Exact halves go to the even neighbour: 1/8 is 12.5 and gives 12, 3/8 is 37.5 and gives 38, 5/200
// is 2.5 and gives 2. A total of 0 gives 0 instead of dividing.
TEST(Progress, PercentRoundsHalfToEven) {
  const struct {
    std::int64_t current, total;
    std::int32_t percent;
  } cases[] = {{1, 8, 12},        {3, 8, 38},          {0, 0, 0},   {5, 0, 0},   {4096, 10000, 41},
               {8192, 10000, 82}, {10000, 10000, 100}, {1, 200, 0}, {3, 200, 2}, {5, 200, 2},
               {0, 7, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressPercent(c.current, c.total), c.percent) << c.current << "/" << c.total;
  }
}

// The i / 251 term keeps the text from repeating every 256 bytes. Without it each 4096-byte piece
// would begin alike, and a mixed-up piece could go unnoticed.
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 31 + i / 251);
  return s;
}

// which must be 0, 1 or 2; another value leaves algo null when it is dereferenced below.
std::unique_ptr<TEncAlgo_Base> Keyed(int which, std::uint8_t mode) {
  std::unique_ptr<TEncAlgo_Base> algo;
  if (which == 0) algo = std::make_unique<TEncAlgo_Blowfish>(nullptr);
  if (which == 1) algo = std::make_unique<TEncAlgo_Twofish>(nullptr);
  if (which == 2) algo = std::make_unique<TEncAlgo_Gost>(nullptr);
  algo->SetMode(mode);
  algo->SetPassword("chunks");
  return algo;
}

// Pieces of 4096 bytes give the bytes of one call over the whole payload.
TEST(EncryptAlgo, StreamsInPiecesLikeOneCall) {
  const std::string plain = Pattern(10000);
  for (int which = 0; which < 3; ++which) {
    for (std::uint8_t mode = 0; mode <= 4; ++mode) {
      SCOPED_TRACE(std::to_string(which) + " mode " + std::to_string(mode));
      auto algo = Keyed(which, mode);
      std::string whole = plain;
      algo->EncodeBytes(whole.data(), whole.data(), static_cast<std::int64_t>(whole.size()));
      // The stream pass must start from the same chain as the single call did.
      algo->ResetFeedback();

      TMemoryStream source{std::string_view(plain)};
      TMemoryStream dest;
      std::vector<std::int32_t> progress;
      algo->OnEncodeProgress = [&](void*, std::int32_t p) { progress.push_back(p); };
      algo->EncodeStream(&source, &dest, static_cast<std::int64_t>(plain.size()));
      EXPECT_TRUE(dest.ToString() == whole);
      // 4096 of 10000 is 40.96 percent and 8192 is 81.92, hence 41 and 82; the final 0 comes from
      // the cleanup guard.
      EXPECT_EQ(progress, (std::vector<std::int32_t>{0, 41, 82, 100, 0}));

      algo->ResetFeedback();
      progress.clear();
      std::vector<std::int32_t> decode_progress;
      algo->OnDecodeProgress = [&](void*, std::int32_t p) { decode_progress.push_back(p); };
      // Writing left dest positioned at its end; the negative size rewinds it.
      algo->DecodeStream(&dest, nullptr, -1);  // in place
      EXPECT_TRUE(dest.ToString() == plain);
      // Decoding must report through its own callback and leave the encoding one alone.
      EXPECT_TRUE(progress.empty());
      EXPECT_EQ(decode_progress, (std::vector<std::int32_t>{0, 41, 82, 100, 0}));
    }
  }
}

TEST(EncryptAlgo, SizeAndPositionsChooseTheBytes) {
  auto algo = Keyed(0, 1);
  // Resets the chain after use, so each expected value and each stream run starts from the initial
  // vector.
  auto encrypted = [&](const std::string& plain) {
    std::string out = plain;
    algo->EncodeBytes(out.data(), out.data(), static_cast<std::int64_t>(out.size()));
    algo->ResetFeedback();
    return out;
  };
  // A given size starts at the source's position and writes at dest's.
  TMemoryStream source{std::string_view("XXXXabcdefghijYY")};
  source.SetPosition(4);
  TMemoryStream dest{std::string_view("0123")};
  dest.SetPosition(2);
  algo->EncodeStream(&source, &dest, 10);
  algo->ResetFeedback();
  // The ten bytes cover one full 8-byte block and a 2-byte tail. Writing from position 2 replaces
  // "23" and extends dest to 12 bytes.
  EXPECT_EQ(dest.ToString(), "01" + encrypted("abcdefghij"));
  EXPECT_EQ(source.Position(), 14);

  // A negative size takes all of the source from its beginning.
  source.SetPosition(9);
  TMemoryStream all;
  algo->EncodeStream(&source, &all, -1);
  algo->ResetFeedback();
  EXPECT_EQ(all.ToString(), encrypted("XXXXabcdefghijYY"));

  // A size beyond the data stops at its end.
  std::vector<std::int32_t> progress;
  algo->OnEncodeProgress = [&](void*, std::int32_t p) { progress.push_back(p); };
  const std::string plain = Pattern(5000);
  TMemoryStream shorter{std::string_view(plain)};
  TMemoryStream out;
  algo->EncodeStream(&shorter, &out, 10000);
  algo->ResetFeedback();
  EXPECT_EQ(out.ToString(), encrypted(plain));
  // The second read yields only 904 bytes, so progress reaches 5000 of 10000, and the empty third
  // read ends the loop without a 100.
  EXPECT_EQ(progress, (std::vector<std::int32_t>{0, 41, 50, 0}));

  // No source: nothing at all.
  progress.clear();
  algo->EncodeStream(nullptr, &out, 10);
  EXPECT_TRUE(progress.empty());
}

// Delivers one piece and then throws, so a run breaks off with part of its output already written.
class FailingStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  std::int64_t Read(void* buffer, std::int64_t count) override {
    if (++reads_ == 2) throw EStreamError("Stream read error");
    return TMemoryStream::Read(buffer, count);
  }

 private:
  int reads_ = 0;
};

TEST(EncryptAlgo, AFailureStillReportsTheFinalZero) {
  auto algo = Keyed(2, 0);
  std::vector<std::int32_t> progress;
  algo->OnEncodeProgress = [&](void*, std::int32_t p) { progress.push_back(p); };
  FailingStream source{Pattern(10000)};
  TMemoryStream dest;
  EXPECT_THROW(algo->EncodeStream(&source, &dest, -1), EStreamError);
  // The 41 belongs to the piece that succeeded; the 0 after it is reported while the exception
  // unwinds.
  EXPECT_EQ(progress, (std::vector<std::int32_t>{0, 41, 0}));

  progress.clear();
  auto unkeyed = std::make_unique<TEncAlgo_Gost>(nullptr);
  unkeyed->OnEncodeProgress = [&](void*, std::int32_t p) { progress.push_back(p); };
  TMemoryStream plain{std::string_view("plain text")};
  EXPECT_THROW(unkeyed->EncodeStream(&plain, nullptr, -1), EEncryptException);
  // The text was read into the buffer, but EncodeBytes threw before the write back, so the
  // in-place stream is unchanged.
  EXPECT_EQ(plain.ToString(), "plain text");
  EXPECT_EQ(progress, (std::vector<std::int32_t>{0, 0}));
}

}  // namespace
}  // namespace dataproc
