// Reading MyThes thesauri: which synonyms a headword keeps, and conversion
// to Windows-1252.
#include "tools/talcdb/mythes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {
namespace {

class MythesTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    std::ofstream(path_, std::ios::binary) << text;
    return path_;
  }
  void TearDown() override { unlink(path_.c_str()); }
  std::string path_ = "/tmp/talcdb-mythes-" + std::to_string(getpid()) + ".dat";
};

TEST_F(MythesTest, KeepsSynonymsOfAllSensesOnce) {
  const TThesaurus t = ReadMythes(Write(
      "UTF-8\n"
      "run|2\n"
      "(verb)|race|sprint|move (generic term)|walk (antonym)\n"
      "(noun)|sprint|dash (similar term)|running (related term)|caf\xc3\xa9\n"
      "na\xc3\xafve|1\r\n"
      "(adj)|simple|\xe2\x82\xac-sign|omega \xce\xa9\r\n"
      "\xce\xa9mega|1\n"
      "(noun)|letter\n"
      "empty|0\n"));
  ASSERT_EQ(t.entries.size(), 3u);
  EXPECT_EQ(t.entries[0].headword, "run");
  EXPECT_EQ(t.entries[0].synonyms, "race\r\nsprint\r\ndash\r\ncaf\xe9");
  EXPECT_EQ(t.entries[1].headword, "na\xefve");
  EXPECT_EQ(t.entries[1].synonyms, "simple\r\n\x80-sign");  // the euro sign is in Windows-1252
  EXPECT_EQ(t.entries[2].headword, "empty");
  EXPECT_EQ(t.entries[2].synonyms, "");
  EXPECT_EQ(t.skippedEntries, 1);   // the Greek headword
  EXPECT_EQ(t.droppedSynonyms, 1);  // the Greek synonym
}

TEST_F(MythesTest, ReadsOtherEncodings) {
  const TThesaurus t = ReadMythes(Write("ISO8859-1\ncaf\xe9|1\n(noun)|bistro\n"));
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(t.entries[0].headword, "caf\xe9");
}

TEST_F(MythesTest, RefusesWhatIsNotAThesaurus) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "DAT line 1: no encoding name"},
      {"NOT-AN-ENCODING\n", "DAT line 1: unknown encoding 'NOT-AN-ENCODING'"},
      {"UTF-8\nword\n", "DAT line 2: expected 'headword|number of senses'"},
      {"UTF-8\nword|x\n", "DAT line 2: expected 'headword|number of senses'"},
      {"UTF-8\nword|3\n(noun)|a\n", "DAT line 3: the file ends inside the senses of 'word'"},
  };
  for (const auto& c : cases) {
    try {
      ReadMythes(Write(c.text));
      ADD_FAILURE() << c.text;
    } catch (const TToolError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_THROW(ReadMythes("/nonexistent/th.dat"), TToolError);
}

}  // namespace
}  // namespace talcdb::tool
