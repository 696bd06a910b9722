/*
 * Checks that a RichText written as RTF by WriteRtf comes back equal from ReadRtf, and that
 * ReadRtf copes with RTF it did not get from that writer. The round trips build a document piece
 * by piece with Append, write it, read it and compare first the text, then the formats. The
 * reader's own tests feed it hand-written, cut off and randomly damaged documents, and input that
 * is not RTF. The tests share no state, and the random ones seed their generator with a constant,
 * so a failing round comes back on the next run.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/rtf_reader.h"
#include "app/rtf_writer.h"
#include "spin/utf8.h"

namespace app {
namespace {

CharFormat Fmt(Color color, int size = 10, bool bold = false, Color highlight = kNoHighlight) {
  CharFormat f;
  f.color = color;
  f.size = size;
  f.bold = bold;
  f.highlight = highlight;
  return f;
}

// True when each CR is followed by an LF and each LF follows a CR. Both directions are needed: the
// first check alone would pass "a\nb", the second alone "a\rb". Text without breaks passes, the
// empty string too.
bool LineBreaksWhole(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n')) return false;
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
  }
  return true;
}

// Looks for fragments rather than whole files, so the rest of the header may change freely. Two
// expected values are derived: size 13 is \fs26 because RTF counts half points, and U+1F600 is the
// surrogate pair D83D DE00, written as signed 16-bit numbers: 55357 - 65536 = -10179 and 56832 -
// 65536 = -8704.
TEST(RtfWriter, WritesTheControlWordsOfEachFormat) {
  // As a highlight this colour must take entry 1 of the table and push the text colour to entry 2.
  // StripHighlightWords relies on that order, since it knows only one-digit highlight numbers.
  const Color green = Rgb(0, 255, 0);
  struct Case {
    const char* name;
    std::string text;
    CharFormat format;
    std::vector<std::string> contains;
  } cases[] = {
      {"escapes", "a\\b{c}\td", CharFormat(), {"a\\\\b\\{c\\}\\tab d"}},
      {"high bytes", "caf\u00E9 \u201Cq\u201D", CharFormat(), {"caf\\'e9 \\'93q\\'94"}},
      // Beyond the code page: UTF-16 units with "?" as the fallback.
      {"beyond the code page",
       "\u041F\U0001F600",
       CharFormat(),
       {" \\u1055?\\u-10179?\\u-8704?\\par"}},
      {"breaks", "a\r\nb", CharFormat(), {"a\\par\r\nb", "b\\par\r\n}"}},
      {"colour", "x", Fmt(Rgb(255, 0, 0)), {"\\red255\\green0\\blue0;", "\\cf1\\b0"}},
      {"size", "x", Fmt(kBlack, 13), {"\\fs26"}},
      {"highlight first in the colour table",
       "x",
       Fmt(Rgb(0, 0, 255), 10, false, green),
       {"{\\colortbl ;\\red0\\green255\\blue0;\\red0\\green0\\blue255;}", "\\highlight1\\f0",
        "\\cf2\\b0"}},
      {"styles",
       "x",
       [] {
         CharFormat f;
         f.bold = f.italic = f.underline = f.protect = true;
         return f;
       }(),
       {"\\b\\i\\ul\\protect x"}},
      {"font table",
       "x",
       [] {
         CharFormat f;
         // A bare semicolon ends a name in the font table, so the writer has to escape it as \'3b,
         // which the reader adds to the name without ending it.
         f.fontName = "Odd;Name";
         return f;
       }(),
       {"{\\fonttbl{\\f0\\fnil Odd\\'3bName;}}"}},
  };
  for (const auto& c : cases) {
    RichText doc;
    doc.Append(c.text, c.format);
    const std::string rtf = WriteRtf(doc);
    for (const auto& part : c.contains) {
      EXPECT_NE(rtf.find(part), std::string::npos) << c.name << ": " << part << "\n" << rtf;
    }
    // The output must be pure 7-bit ASCII, whatever the text holds.
    for (char ch : rtf) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << c.name;
  }
}

TEST(RtfCodec, RandomDocumentsSurviveARoundTrip) {
  std::mt19937 rng(20261215);
  // Mixes RTF syntax characters, characters of one byte, the euro sign (in Windows-1252 but above
  // U+00FF), characters outside the code page and a surrogate pair. "9" is there because a digit
  // right after a control word would be read as its number.
  const std::vector<std::string> pieces = {
      "word",   " ",      "\r\n",       "\\", "{", "}", "\t", "\u00E9", "\u20AC",
      "\u00FF", "\u041F", "\U0001F600", "<",  "~", ">", "9",  "\x01",   ";"};
  std::vector<CharFormat> formats = {CharFormat(), Fmt(Rgb(0, 0, 255)), Fmt(Rgb(255, 0, 0), 14),
                                     Fmt(kBlack, 10, true, Rgb(0, 255, 0)),
                                     Fmt(Rgb(0, 128, 0), 8, false, Rgb(255, 255, 0))};
  formats.push_back(formats[1]);
  formats.back().protect = true;
  formats.back().underline = true;
  formats.push_back(formats[2]);
  formats.back().fontName = "Times New Roman";
  formats.back().italic = true;
  formats.push_back(CharFormat());
  // Has each kind of character a font name must escape. It neither starts nor ends with a space,
  // because the reader trims those and the name would not come back equal.
  formats.back().fontName = "Odd;{Name}\\ \u00E9\u5B8B";
  for (int round = 0; round < 300; ++round) {
    RichText doc;
    // Can be 0, so an empty document has to survive as well.
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) {
      const std::string& piece = pieces[rng() % pieces.size()];
      // Format each character on its own now and then, so a line break can
      // change format between its CR and its LF.
      if (rng() % 4 == 0) {
        // Splits by code point, not by byte, so a multi-byte character is never cut into invalid
        // UTF-8.
        for (char32_t ch : spin::ToUtf32(piece))
          doc.Append(std::u32string(1, ch), formats[rng() % formats.size()]);
      } else {
        doc.Append(piece, formats[rng() % formats.size()]);
      }
    }
    const std::string rtf = WriteRtf(doc);
    // No format above uses the fallback's colour, and the reader starts from it, so a text colour
    // the writer left out would come back as Rgb(1, 2, 3) and fail. The size 31 should never show:
    // RTF text without a size is read as 12 points.
    const RichText back = ReadRtf(rtf, Fmt(Rgb(1, 2, 3), 31));
    ASSERT_EQ(back.Text(), doc.Text()) << rtf;
    ASSERT_TRUE(back == doc) << rtf;
  }
}

// An article formatted as an auto-spin leaves it, and denser: a coloured
// group every 20 words, a bold word every 50, highlights, sizes, another font
// and protected words at other strides, with characters beyond one byte only
// in its second half (so the text widens part way through).
TEST(RtfCodec, DenselyFormattedArticleSurvivesARoundTrip) {
  static const char* const kWords[] = {"the",  "writer", "walks", "along",    "a",
                                       "road", "\\",     "{x}",   "caf\u00E9"};
  CharFormat plain;
  CharFormat group = Fmt(Rgb(0, 0, 255));
  CharFormat bold = Fmt(kBlack, 10, true);
  CharFormat marked = Fmt(kBlack, 10, false, Rgb(255, 255, 0));
  CharFormat big = Fmt(Rgb(200, 0, 0), 16);
  CharFormat times = plain;
  times.fontName = "Times New Roman";
  times.italic = true;
  CharFormat locked = group;
  locked.protect = true;
  locked.underline = true;
  RichText doc;
  constexpr int kWordCount = 6000;
  for (int word = 0; word < kWordCount; ++word) {
    std::string piece = word % 20 == 19 ? "<quick~fast~rapid>" : kWords[word % 9];
    // Word 3207 is the first to match, so the reader holds one byte a character up to there and
    // must carry over text and formats when it widens.
    if (word > kWordCount / 2 && word % 400 == 7) piece += "\u041F\u20AC\U0001F600";
    // The first match wins. Word 139 is 9 past a multiple of 130 but also 19 past a multiple of
    // 20, so it is a group and not in the other font.
    const CharFormat& f = word % 20 == 19   ? (word % 220 == 19 ? locked : group)
                          : word % 50 == 0  ? bold
                          : word % 70 == 3  ? marked
                          : word % 90 == 5  ? big
                          : word % 130 == 9 ? times
                                            : plain;
    doc.Append(piece, f);
    doc.Append(word % 100 == 99 ? ".\r\n" : " ", plain);
  }
  const std::string rtf = WriteRtf(doc);
  const RichText back = ReadRtf(rtf);
  ASSERT_EQ(back.Text(), doc.Text());
  EXPECT_TRUE(back == doc);
  // Text of one format must not come back split into more runs than it had.
  EXPECT_EQ(back.Runs().size(), doc.Runs().size());
}

std::string StripHighlightWords(std::string rtf) {
  for (int n = 1; n <= 9; ++n) {
    // The form with the space goes first. Deleting the bare word first would leave its delimiting
    // space behind as document text.
    for (const std::string& word :
         {"\\highlight" + std::to_string(n) + " ", "\\highlight" + std::to_string(n)}) {
      // The search resumes at the same position, because the erase moved the following text there.
      for (auto at = rtf.find(word); at != std::string::npos; at = rtf.find(word, at)) {
        rtf.erase(at, word.size());
      }
    }
  }
  return rtf;
}

TEST(RtfCodec, StrippingHighlightWordsRemovesOnlyTheHighlight) {
  // The workspace removes highlighting by deleting "\highlightN " and
  // "\highlightN" (N = 1 .. 9) from saved RTF; that must leave the text and
  // every other format as they were, whatever the highlighted text starts
  // with and however many text colours the document has.
  std::mt19937 rng(4242);
  // Pieces that start with a digit are the hard case. If the deleted word were the last one before
  // the text, "\cf2" and "2010" would join into \cf22010.
  const std::vector<std::string> pieces = {"word", " ",      "\r\n",   "\t", "2010", "9",
                                           "x",    "\u00E9", "\u041F", "{",  "\\",   ";"};
  std::vector<Color> colours;
  // Enough text colours to pass entry 9 of the table. A highlight numbered 12 would lose only
  // "\highlight1" and leave "2" in the text, so highlights must keep the low numbers.
  for (int i = 0; i < 14; ++i) colours.push_back(Rgb(i * 17, 255 - i * 9, i * 3));
  const Color marks[] = {kNoHighlight, Rgb(0, 255, 0), Rgb(255, 255, 0)};
  for (int round = 0; round < 300; ++round) {
    RichText doc;
    const int n = 1 + static_cast<int>(rng() % 30);
    for (int i = 0; i < n; ++i) {
      CharFormat f = Fmt(colours[rng() % colours.size()], 8 + static_cast<int>(rng() % 3),
                         rng() % 2 == 0, marks[rng() % 3]);
      f.underline = rng() % 3 == 0;
      f.protect = rng() % 5 == 0;
      doc.Append(pieces[rng() % pieces.size()], f);
    }
    const std::string rtf = StripHighlightWords(WriteRtf(doc));
    // The expected document is made by clearing the highlight in the model, independently of the
    // RTF.
    RichText want = doc;
    want.ChangeFormat(0, want.Size(), [](CharFormat& f) { f.highlight = kNoHighlight; });
    const RichText back = ReadRtf(rtf);
    ASSERT_EQ(back.Text(), want.Text()) << rtf;
    ASSERT_TRUE(back == want) << rtf;
  }
}

TEST(RtfReader, ReadsWordProcessorDocuments) {
  // After a control word one space is a delimiter and a second one is text, hence the double
  // spaces after \b0 and \highlight0.
  const std::string wordpad =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue0;}\r\n"
      "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 Plain "
      "\\cf1\\b red bold\\cf0\\b0  and \\i italic\\i0\\par\r\n"
      "\\cf2\\f1\\fs28 Blue big\\cf0\\f0\\fs20\\par\r\n"
      "\\highlight3 marked\\highlight0  \\ul text\\ulnone\\par\r\n}\r\n";
  const RichText doc = ReadRtf(wordpad);
  // The raw line breaks of the file add nothing, and the break of the last \par is dropped.
  ASSERT_EQ(doc.Text(), "Plain red bold and italic\r\nBlue big\r\nmarked text");
  struct Probe {
    // Counts characters, with CR and LF as two: the first line has 25, so "Blue" starts at 27.
    std::size_t pos;
    Color color;
    int size;
    bool bold, italic, underline;
    Color highlight;
    const char* font;
  } probes[] = {
      {0, kBlack, 10, false, false, false, kNoHighlight, "Arial"},
      {6, Rgb(255, 0, 0), 10, true, false, false, kNoHighlight, "Arial"},
      {15, kBlack, 10, false, false, false, kNoHighlight, "Arial"},
      {20, kBlack, 10, false, true, false, kNoHighlight, "Arial"},
      {27, Rgb(0, 0, 255), 14, false, false, false, kNoHighlight, "Times New Roman"},
      {37, kBlack, 10, false, false, false, Rgb(0, 255, 0), "Arial"},
      {44, kBlack, 10, false, false, true, kNoHighlight, "Arial"},
  };
  for (const auto& p : probes) {
    const CharFormat& f = doc.FormatAt(p.pos);
    EXPECT_EQ(f.color, p.color) << p.pos;
    EXPECT_EQ(f.size, p.size) << p.pos;
    EXPECT_EQ(f.bold, p.bold) << p.pos;
    EXPECT_EQ(f.italic, p.italic) << p.pos;
    EXPECT_EQ(f.underline, p.underline) << p.pos;
    EXPECT_EQ(f.highlight, p.highlight) << p.pos;
    EXPECT_EQ(f.fontName, p.font) << p.pos;
  }

  // The picture, style sheet, info and \* groups must leave no text. The brace after the last \par
  // closes the document, so reading stops before the groups behind it.
  const std::string word =
      "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff0\\deff1{\\fonttbl"
      "{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
      "{\\f1\\fswiss Calibri{\\*\\falt Arial};}}\r\n{\\colortbl;\\red0\\green0\\blue0;}\r\n"
      "{\\stylesheet{\\ql \\f0\\fs24 Normal;}{\\*\\cs10 Default Paragraph Font;}}"
      "{\\info{\\title Doc}{\\author Someone}}{\\*\\rsidtbl \\rsid123}\r\n"
      "\\pard\\plain\\fs22 Caf\\'e9 {\\b bold {\\i both}} after\\u8220\\'93quoted\\u8221\\'94 "
      "{\\uc0\\u8364 }euro\\u1234?x\\line next\\tab col\\~\\emdash\\par\r\n"
      "{\\pict\\wmetafile8 0102ab}{\\*\\bkmkstart b}e\\{n\\}d\\\\\\par\r\n}"
      "{\\*\\themedata 504b}{\\*\\datastore 0105}}";
  const RichText w = ReadRtf(word);
  ASSERT_EQ(w.Text(),
            "Caf\u00E9 bold both after\u201Cquoted\u201D \u20AC"
            "euro\u04D2x\r\nnext\tcol\u00A0\u2014\r\ne{n}d\\");
  // \plain returns to the default font, which \deff1 makes Calibri rather than the first font
  // listed.
  EXPECT_EQ(w.FormatAt(0).fontName, "Calibri");
  EXPECT_EQ(w.FormatAt(0).size, 11);
  EXPECT_TRUE(w.FormatAt(5).bold);
  EXPECT_FALSE(w.FormatAt(5).italic);
  // The inner group inherits bold from the outer one and adds italic; closing both restores the
  // plain format at 15.
  EXPECT_TRUE(w.FormatAt(10).bold && w.FormatAt(10).italic);
  EXPECT_FALSE(w.FormatAt(15).bold);

  // Without a size the document's text is 12 points in its default font.
  const RichText bare = ReadRtf("{\\rtf1{\\fonttbl{\\f0 Verdana;}}bare}");
  EXPECT_EQ(bare.Text(), "bare");
  EXPECT_EQ(bare.FormatAt(0).size, 12);
  EXPECT_EQ(bare.FormatAt(0).fontName, "Verdana");
}

// Different control words that come to the same format make one run: the
// default font named and unnamed, and \plain back to the text's first format.
TEST(RtfReader, FormatsThatResolveAlikeShareARun) {
  // "a" takes Arial and 12 points by default, "b" names the font and "f" the size (\fs24), so they
  // differ only in how the format was reached.
  const RichText doc = ReadRtf(
      "{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times;}}\\cf0 a\\f0 b\\f1 c\\b d\\plain "
      "e{\\fs24 f}\\cf0\\f0\\b0 g}");
  ASSERT_EQ(doc.Text(), "abcdefg");
  const std::vector<RichText::Run> runs = doc.Runs();
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].length, 2u);  // a b
  EXPECT_EQ(runs[1].length, 1u);  // c
  EXPECT_EQ(runs[2].length, 1u);  // d
  EXPECT_EQ(runs[3].length, 3u);  // e f g
  EXPECT_EQ(runs[0].format->fontName, "Arial");
  EXPECT_EQ(runs[0].format->size, 12);
  EXPECT_EQ(runs[1].format->fontName, "Times");
  EXPECT_TRUE(runs[2].format->bold);
  EXPECT_EQ(*runs[3].format, *runs[0].format);
}

TEST(RtfReader, DamagedDocumentsNeverCrash) {
  struct Case {
    std::string rtf, text;
  } cases[] = {
      {"{\\rtf1 abc", "abc"},
      {"{\\rtf1 ab}}}cd", "ab"},
      {"{\\rtf1 {{{{ab", "ab"},
      {"{\\rtf1 a\\'", "a"},
      {"{\\rtf1 a\\'4", "a"},
      {"{\\rtf1 a\\'zz}", "azz"},
      {"{\\rtf1 a\\", "a"},
      {"{\\rtf1 \\bin999999 x}", ""},
      {"{\\rtf1 \\bin-5 x}", "x"},
      {"{\\rtf1 \\fs99999999999999999 a}", "a"},
      {"{\\rtf1 \\cf99\\highlight-5 a}", "a"},
      {"{\\rtf1 {\\fonttbl{\\f0 Arial", ""},
      {"{\\rtf1 {\\colortbl\\red300;}\\cf1 a}", "a"},
      {"{\\rtf1 \\u-200000 \\u99999999999 a}", "a"},
      {"{\\rtf1 \\'0d\\'0a\\'0dx\\'0a}", "\r\n\r\nx\r\n"},
      {"{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghijklmnop a}", "a"},
      {"{\\rtf1 x}\\par more", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadRtf(c.rtf).Text(), c.text) << c.rtf;
  }
  // Far deeper than the reader's limit of 4096 saved states; groups beyond it are only counted.
  const RichText deep = ReadRtf("{\\rtf1 " + std::string(100000, '{') + "deep");
  EXPECT_EQ(deep.Text(), "deep");
  // The size is capped at 32767 half points and rounded up: (32767 + 1) / 2 = 16384.
  EXPECT_EQ(ReadRtf("{\\rtf1 \\fs99999999999999999 a}").FormatAt(0).size, 16384);
}

TEST(RtfReader, MutatedDocumentsGiveWholeLineBreaks) {
  RichText doc;
  doc.Append("first line\r\n", Fmt(Rgb(0, 0, 255), 12, true, Rgb(0, 255, 0)));
  doc.Append("second {line} \u00E9\r\n\r\nthird", Fmt(Rgb(255, 0, 0), 9));
  const std::string rtf = WriteRtf(doc);
  std::mt19937 rng(7);
  // Mostly characters that mean something in RTF, so that edits form new controls, such as an
  // escaped lone CR (\'0d), instead of plain letters.
  const std::string noise = "{}\\'0123456789abcdefxu- \r\n";
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = rtf;
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = rng() % damaged.size();
      switch (rng() % 3) {
        case 0:
          damaged[at] = noise[rng() % noise.size()];
          break;
        case 1:
          damaged.erase(at, 1 + rng() % 8);
          break;
        default:
          // Cuts the document off after `at`, keeping at least one byte.
          damaged.resize(at + 1);
          break;
      }
      // An erase can take the last bytes, and the next edit divides by the size, which must not be
      // zero.
      if (damaged.empty()) damaged = "{";
    }
    const RichText back = ReadRtf(damaged);
    // The right text of a damaged document is unknown, so only this property is checked. It must
    // also hold when the damage hits the "{\rtf" signature and the input is read as plain text.
    ASSERT_TRUE(LineBreaksWhole(back.Text())) << damaged;
  }
}

// The signature counts only at the very first byte, so a leading space makes the input plain text.
// Lone CRs and LFs become CR LF there too, and each character takes the whole fallback format, its
// size included.
TEST(RtfReader, OtherContentIsPlainText) {
  struct Case {
    std::string in, text;
  } cases[] = {
      {"plain", "plain"}, {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd"},
      {"{\\rt", "{\\rt"}, {" {\\rtf1 x}", " {\\rtf1 x}"},
      {"", ""},
  };
  CharFormat fallback = Fmt(Rgb(9, 9, 9), 20);
  for (const auto& c : cases) {
    EXPECT_FALSE(LooksLikeRtf(c.in)) << c.in;
    const RichText doc = ReadRtf(c.in, fallback);
    EXPECT_EQ(doc.Text(), c.text);
    for (std::size_t i = 0; i < doc.Size(); ++i) EXPECT_EQ(doc.FormatAt(i), fallback);
  }
}

}  // namespace
}  // namespace app
