// How files hold and order their texts, end to end through the tool: the
// same answers under any locale, a legacy file in another program's order
// searched, reported by check and mended by reindex, UTF-8 on the terminal
// for files of either encoding, and dump then import giving the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "talcdb/format/bytes.h"
#include "talcdb/format/layout.h"
#include "tools/talcdb/tool_run_fixture.h"

namespace {

using namespace talcdb::layout;

const std::string kSchema =
    "table table\nfield words String 128\nfield synonyms Memo\nindex index words\n";

// Headwords that the collations of Estonian (z after s), Danish (aa after
// z) and Lithuanian (y next to i) place elsewhere than the root order,
// with capitals, hyphens, apostrophes, accents and Cyrillic.
const std::vector<std::string> kWords = {"zigzag",
                                         "aardvark",
                                         "yield",
                                         "Paris",
                                         "pariah",
                                         "co-op",
                                         "coop",
                                         "o'clock",
                                         "ich",
                                         "sauna",
                                         "\xC3\xA9t\xC3\xA9",
                                         "\xD0\xBC\xD0\xB8\xD1\x80",
                                         "zebra",
                                         "abacus"};

class TextFormToolTest : public TalcdbRunTest {
 protected:
  std::string Rows() const {
    std::string rows;
    for (const std::string& w : kWords) rows += w + "\tsyn of " + w + "\n";
    return rows;
  }
  std::string Thesaurus(const std::string& name, const std::string& options,
                        const std::string& rows) {
    const std::string db = Path(name);
    EXPECT_EQ(Run("create " + db + " " + Write("schema", kSchema + options)).status, 0);
    const TRun r = Run("import " + db + " table " + Write("rows.tsv", rows));
    EXPECT_EQ(r.status, 0) << r.err;
    return db;
  }
};

TEST_F(TextFormToolTest, LookupsGiveTheSameAnswersUnderEveryLocale) {
  const std::string db = Thesaurus("t.tdb", "", Rows());
  const std::string words = Write("words", [] {
    std::string list;
    for (const std::string& w : kWords) list += w + "\n";
    return list;
  }());
  const TRun plain = Run("lookup " + db + " --batch " + words);
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Every word found as itself (a capitalised one gets capitalised synonyms).
  for (const std::string& w : kWords)
    EXPECT_NE(
        plain.out.find(w + "\t" + w + "\t" + (w == "Paris" ? "Syn" : "syn") + " of " + w + "\n"),
        std::string::npos)
        << w;
  // The locale set in this process reaches the program through its environment.
  for (const char* locale : {"C", "en_US.UTF-8", "et_EE.UTF-8", "da_DK.UTF-8", "lt_LT.UTF-8"}) {
    SCOPED_TRACE(locale);
    setenv("LC_ALL", locale, 1);
    setenv("LANG", locale, 1);
    const TRun r = Run("lookup " + db + " --batch " + words);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(Run("lookup " + db + " zigzag").out, "zigzag\nsyn of zigzag\n");
  }
  unsetenv("LC_ALL");
  unsetenv("LANG");
}

// The index chain of the thesaurus rewritten in plain byte order, as a
// program that compares bytes would have written it, and the extension
// record taken away: a legacy file from elsewhere.
void MakeLegacyInByteOrder(const std::string& path, const std::vector<std::string>& words) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  in.close();
  auto* file = reinterpret_cast<std::uint8_t*>(bytes.data());
  std::fill(file + kExtensionOffset, file + kExtensionOffset + kExtensionSize, 0);
  std::vector<std::int32_t> slots(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) slots[i] = static_cast<std::int32_t>(i);
  std::stable_sort(slots.begin(), slots.end(),
                   [&](std::int32_t a, std::int32_t b) { return words[a] < words[b]; });
  std::uint8_t* index = file + kFixedPartSize + kTblIndexes;
  const std::int32_t block = talcdb::GetInt32(index + kIdxFirstBlock);
  talcdb::PutInt32(index + kIdxHead, slots.front());
  for (std::size_t k = 0; k < slots.size(); ++k)
    talcdb::PutInt32(file + block + kTabItems + slots[k] * kIndexTabItemSize + 4,
                     k + 1 < slots.size() ? slots[k + 1] : kEndOfChain);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(TextFormToolTest, LegacyFileInAnotherOrderIsSearchedCheckedAndReindexed) {
  const std::vector<std::string> words = {"apple", "Paris", "pariah", "zebra", "berry"};
  std::string rows;
  for (const std::string& w : words) rows += w + "\tsyn of " + w + "\n";
  const std::string db = Thesaurus("legacy.tdb", "option encoding Windows-1252\n", rows);
  MakeLegacyInByteOrder(db, words);
  const std::string before = Read(db);

  TRun r = Run("lookup " + db + " Paris");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Paris\nSyn of Paris\n");
  r = Run("info " + db);
  EXPECT_NE(r.out.find("text encoding Windows-1252 (legacy file without a text record)\n"
                       "collation root\n"),
            std::string::npos)
      << r.out;
  r = Run("check " + db);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("table 'table': index 'index' is not in the order of collation 'root'"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Read(db), before);  // searching and checking wrote nothing

  r = Run("reindex " + db);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            db + ": 1 index of 1 table in the order of collation 'root', 1 of them reordered\n");
  r = Run("check " + db);
  EXPECT_EQ(r.status, 0) << r.out;
  r = Run("dump " + db + " table --index index");
  EXPECT_EQ(r.out,
            "apple\tsyn of apple\nberry\tsyn of berry\npariah\tsyn of pariah\nParis\tsyn of "
            "Paris\nzebra\tsyn of zebra\n");
  r = Run("info " + db);
  EXPECT_NE(r.out.find("text encoding Windows-1252\ncollation root\n"), std::string::npos);

  // Another collation on request: Swedish puts a-ring after z.
  EXPECT_EQ(Run("import " + db + " table " + Write("more.tsv", "\xC3\xA5ngest\tx\n")).status, 0);
  r = Run("reindex " + db + " --collation sv_SE");
  EXPECT_EQ(r.status, 0) << r.err;
  r = Run("dump " + db + " table --index index");
  EXPECT_EQ(r.out.substr(r.out.rfind("\nzebra") + 1), "zebra\tsyn of zebra\n\xC3\xA5ngest\tx\n");
  EXPECT_EQ(Run("check " + db).status, 0);
  EXPECT_EQ(Run("reindex " + db + " --collation xx_NOPE").status, 3);
}

TEST_F(TextFormToolTest, TheToolSpeaksUtf8ForEitherEncoding) {
  const std::string rows =
      "\xC3\xA9t\xC3\xA9\t\xE2\x82\xAC 5\\r\\nsummer\n"  // euro sign: byte 0x80 in Windows-1252
      "na\xC3\xAFve\tsimple\n";
  for (const std::string& options :
       {std::string(), std::string("option encoding Windows-1252\n")}) {
    SCOPED_TRACE(options);
    const std::string db = Thesaurus("a.tdb", options, rows);
    TRun r = Run("dump " + db + " table");
    EXPECT_EQ(r.out, rows);
    r = Run("find " + db + " table words \xC3\x89T\xC3\x89 --ci");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\xC3\xA9t\xC3\xA9\t\xE2\x82\xAC 5\\r\\nsummer\n");
    r = Run("filter " + db + " table \"words LIKE 'na_ve'\"");
    EXPECT_EQ(r.out, "na\xC3\xAFve\tsimple\n") << r.err;
    // dump then import into a file of the same schema: the same bytes.
    const std::string copy = Path("b.tdb");
    EXPECT_EQ(Run("create " + copy + " " + Write("schema", kSchema + options)).status, 0);
    EXPECT_EQ(
        Run("import " + copy + " table " + Write("dump.tsv", Run("dump " + db + " table").out))
            .status,
        0);
    EXPECT_EQ(Read(copy), Read(db));
    std::filesystem::remove(db);
    std::filesystem::remove(copy);
  }
  // A value a Windows-1252 file cannot hold is refused and changes nothing.
  const std::string legacy = Thesaurus("l.tdb", "option encoding Windows-1252\n", rows);
  const std::string before = Read(legacy);
  const TRun r =
      Run("import " + legacy + " table " + Write("ru.tsv", "\xD0\xBC\xD0\xB8\xD1\x80\tx\n"));
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("UTF-8 text that Windows-1252 can hold"), std::string::npos) << r.err;
  // So is such a text to search for.
  const struct {
    std::string arguments;
    std::string message;
  } searches[] = {
      {"find " + legacy + " table words \xD0\xBC\xD0\xB8\xD1\x80",
       "value '\xD0\xBC\xD0\xB8\xD1\x80' cannot be written in Windows-1252"},
      {"filter " + legacy + " table \"words = '\xD0\xBC\xD0\xB8\xD1\x80'\"",
       "filter 'words = '\xD0\xBC\xD0\xB8\xD1\x80'' cannot be written in Windows-1252"},
  };
  for (const auto& s : searches) {
    const TRun search = Run(s.arguments);
    EXPECT_EQ(search.status, 3) << s.arguments;
    EXPECT_EQ(search.err, "talcdb: " + s.message + "\n");
  }
  EXPECT_EQ(Read(legacy), before);
}

}  // namespace
