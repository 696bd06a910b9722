// Reading MyThes thesauri: which synonyms a headword keeps, and conversion
// to Windows-1252.
#include "tools/talcdb/mythes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {
namespace {

// Feeds small thesauri, written out byte by byte, to ReadMythes and compares the entries, counters
// and error messages that come back. Write puts the text into a file named after the process id
// and returns its path, so a test can pass its result straight to ReadMythes. The stream is a
// temporary, closed before the path is returned, and opening it truncates the file, so tests that
// loop over cases reuse the one path. Binary mode keeps CR LF and the single-byte encodings
// exactly as spelled. TearDown removes the file after each test.
class MythesTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    std::ofstream(path_, std::ios::binary) << text;
    return path_;
  }
  void TearDown() override { unlink(path_.c_str()); }
  std::string path_ = "/tmp/talcdb-mythes-" + std::to_string(getpid()) + ".dat";
};

// Traced for "run": race and sprint stay, move and walk go with their marks, the second sprint is
// a duplicate, dash loses only its mark, running goes, and the UTF-8 bytes c3 a9 become the single
// byte e9. The lines of the second entry end in CR LF, which must not reach its texts.
TEST_F(MythesTest, KeepsSynonymsOfAllSensesOnce) {
  const TThesaurus t =
      ReadMythes(Write("UTF-8\n"
                       "run|2\n"
                       "(verb)|race|sprint|move (generic term)|walk (antonym)\n"
                       "(noun)|sprint|dash (similar term)|running (related term)|caf\xc3\xa9\n"
                       "na\xc3\xafve|1\r\n"
                       "(adj)|simple|\xe2\x82\xac-sign|omega \xce\xa9\r\n"
                       "\xce\xa9mega|1\n"
                       "(noun)|letter\n"
                       "empty|0\n"));
  // An ASSERT, since the lines below index the entries and must not run on a shorter list. Four
  // headwords are read and three remain: the skipped one takes its sense line with it, so
  // "empty|0" is still read as a headword, and no senses at all is a valid entry.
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

TEST_F(MythesTest, Utf8KeepsEveryScriptAndDropsEachLanguagesMarks) {
  // The Polish literals are cut after \x99 because the next letter, c or d, is a hex digit and
  // would be read as part of the escape.
  const TThesaurus t = ReadMythes(
      Write("\xEF\xBB\xBFUTF-8\n"  // a byte-order mark before the encoding name
            "\xCE\xA9mega|1\n"
            "(noun)|letter|omega \xCE\xA9\n"
            "Haus|1\n"
            "(Substantiv)|Geb\xC3\xA4ude (Oberbegriff)|Villa (Unterbegriff)|H\xC3\xBCtte|"
            "Bude (ugs.)|Palast (Antonym)\n"
            "dom|1\n"
            "(rzeczownik)|budynek (poj\xC4\x99"
            "cie nadrz\xC4\x99"
            "dne)|willa (poj\xC4\x99"
            "cie podrz\xC4\x99"
            "dne)|chata|ulica (antonim)\n"),
      TTextEncoding::kUtf8);
  ASSERT_EQ(t.entries.size(), 3u);
  EXPECT_EQ(t.entries[0].headword, "\xCE\xA9mega");
  EXPECT_EQ(t.entries[0].synonyms, "letter\r\nomega \xCE\xA9");
  EXPECT_EQ(t.entries[1].synonyms, "H\xC3\xBCtte\r\nBude (ugs.)");  // usage labels stay
  EXPECT_EQ(t.entries[2].synonyms, "chata");
  // The Greek headword that Windows-1252 has to skip is kept here, so both counters stay at zero.
  EXPECT_EQ(t.skippedEntries, 0);
  EXPECT_EQ(t.droppedSynonyms, 0);
}

// Every language's marks, read into the senses memo: the part of speech
// from the sense's label, the relation from the term's mark or from the
// label of a sense that is all of one relation (Russian).
TEST_F(MythesTest, SensesKeepPartOfSpeechAndRelations) {
  // In the expected senses, CR LF separates senses and a tab separates the part of speech from
  // each term. A term starts with one letter for its relation: s synonym, i similar, a antonym, b
  // broader, n narrower, r related. A "-" label leaves the part of speech empty, and "(Adjectif
  // Nom)" gives both letters, "na". Only a relation mark is cut off: "chata (pot.)" keeps its
  // usage label, and "(sich) verziehen (derb)" both its parentheses.
  const struct {
    const char* dat;
    const char* synonyms;
    const char* senses;
  } cases[] = {
      {"side|2\n(adj)|lateral (similar term)|top (antonym)\n"
       "(noun)|part (generic term)|face|flank (related term)\n",
       "lateral\r\nface", "a\tilateral\tatop\r\nn\tbpart\tsface\trflank"},
      {"Haus|1\n-|Geb\xC3\xA4ude (Oberbegriff)|Villa (Unterbegriff)|Bude (ugs.)|"
       "(sich) verziehen (derb)|Palast (Gegenbegriff)\n",
       "Bude (ugs.)\r\n(sich) verziehen (derb)",
       "\tbGeb\xC3\xA4ude\tnVilla\tsBude (ugs.)\ts(sich) verziehen (derb)\taPalast"},
      {"dom|1\n-|chata (pot.) (poj\xC4\x99"
       "cie podrz\xC4\x99"
       "dne)|budynek (poj\xC4\x99"
       "cie nadrz\xC4\x99"
       "dne)|sadyba\n",
       "sadyba", "\tnchata (pot.)\tbbudynek\tssadyba"},
      // Russian: "синоним", "сходный термин", "антоним"
      {"\xD0\xB4\xD0\xBE\xD0\xBC|3\n(\xD1\x81\xD0\xB8\xD0\xBD\xD0\xBE\xD0\xBD\xD0\xB8\xD0\xBC)|x\n"
       "(\xD1\x81\xD1\x85\xD0\xBE\xD0\xB4\xD0\xBD\xD1\x8B\xD0\xB9 "
       "\xD1\x82\xD0\xB5\xD1\x80\xD0\xBC\xD0\xB8\xD0\xBD)|y\n"
       "(\xD0\xB0\xD0\xBD\xD1\x82\xD0\xBE\xD0\xBD\xD0\xB8\xD0\xBC)|z\n",
       "x\r\ny", "\tsx\r\n\tiy\r\n\taz"},
      {"maison|2\n(Adjectif Nom)|abri\n(Verbe)|loger\n", "abri\r\nloger", "na\tsabri\r\nv\tsloger"},
      {"casa|3\n(s.f.)|dimora\n(v.)|x\n(agg.)|y\n", "dimora\r\nx\r\ny",
       "n\tsdimora\r\nv\tsx\r\na\tsy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dat);
    // The cases leave out the encoding line, which is put in front here; a line number in an error
    // message is therefore one higher than in the case's text.
    const TThesaurus t = ReadMythes(Write(std::string("UTF-8\n") + c.dat), TTextEncoding::kUtf8);
    // A failed ASSERT leaves the whole test, not just this round of the loop, so later cases do
    // not run then; the trace above tells which case it was.
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].synonyms, c.synonyms);
    EXPECT_EQ(t.entries[0].senses, c.senses);
  }
}

TEST_F(MythesTest, SingleByteEncodingsToUtf8) {
  // The b after \xB1 is spelled \x62, as a plain b would be taken as a further hex digit. The
  // KOI8-R and windows-1251 cases hold one word in different bytes and must give the same UTF-8.
  const struct {
    std::string text;
    std::string headword;
  } cases[] = {
      {"ISO8859-2\nd\xB1\x62|1\n(n)|x\n", "d\xC4\x85\x62"},             // Polish a-ogonek
      {"KOI8-R\n\xCD\xC9\xD2|1\n(n)|x\n", "\xD0\xBC\xD0\xB8\xD1\x80"},  // Russian
      {"windows-1251\n\xEC\xE8\xF0|1\n(n)|x\n", "\xD0\xBC\xD0\xB8\xD1\x80"},
  };
  for (const auto& c : cases) {
    const TThesaurus t = ReadMythes(Write(c.text), TTextEncoding::kUtf8);
    ASSERT_EQ(t.entries.size(), 1u) << c.text;
    EXPECT_EQ(t.entries[0].headword, c.headword);
  }
}

// Only the name is looked at, so none of these files has to exist. The folder and a "_v2" ending
// are ignored, and "thes_fr.dat" gives "root" because it lacks the "th_" prefix.
TEST(MythesName, CollationOfTheLanguage) {
  EXPECT_EQ(CollationOfThesaurus("/usr/share/mythes/th_de_DE_v2.dat"), "de_DE");
  EXPECT_EQ(CollationOfThesaurus("th_ru_RU_v2.dat"), "ru_RU");
  EXPECT_EQ(CollationOfThesaurus("dir/th_pl.dat"), "pl");
  EXPECT_EQ(CollationOfThesaurus("thes_fr.dat"), "root");
  EXPECT_EQ(CollationOfThesaurus("words.dat"), "root");
}

TEST_F(MythesTest, ReadsOtherEncodings) {
  // No target is given, so the default, Windows-1252, applies; e9 is the same letter there as in
  // ISO 8859-1 and comes out unchanged.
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
      // Reached only when nothing was thrown. ADD_FAILURE records that and lets the loop go on to
      // the next case.
      ADD_FAILURE() << c.text;
    } catch (const TToolError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_THROW(ReadMythes("/nonexistent/th.dat"), TToolError);
}

}  // namespace
}  // namespace talcdb::tool
