#include "app/rich_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "spin/utf8.h"

namespace app {
namespace {

// The document as plainly as it can be held: the characters and one format
// per character, edited by std::u32string and std::vector.
struct Reference {
  std::u32string text;
  std::vector<CharFormat> formats;

  void Replace(std::size_t start, std::size_t length, const std::u32string& piece,
               const std::vector<CharFormat>& pieceFormats) {
    text.replace(start, length, piece);
    formats.erase(formats.begin() + static_cast<std::ptrdiff_t>(start),
                  formats.begin() + static_cast<std::ptrdiff_t>(start + length));
    formats.insert(formats.begin() + static_cast<std::ptrdiff_t>(start), pieceFormats.begin(),
                   pieceFormats.end());
  }
};

CharFormat Coloured(int n) {
  CharFormat f;
  f.color = Rgb(40 * n, 0, 0);
  f.bold = n % 2 == 1;
  return f;
}

void ExpectSame(const RichText& doc, const Reference& ref, int round) {
  ASSERT_EQ(doc.Size(), ref.text.size()) << "round " << round;
  ASSERT_EQ(doc.Chars(), ref.text) << "round " << round;
  for (std::size_t i = 0; i < ref.text.size(); ++i) {
    ASSERT_EQ(doc.At(i), ref.text[i]) << "round " << round << " at " << i;
    ASSERT_EQ(doc.FormatAt(i), ref.formats[i]) << "round " << round << " at " << i;
  }
  // The runs cover the text in order, each one format, neighbours differing.
  std::size_t next = 0;
  const CharFormat* previous = nullptr;
  for (const RichText::Run& run : doc.Runs()) {
    ASSERT_EQ(run.start, next);
    for (std::size_t i = run.start; i < run.start + run.length; ++i) {
      ASSERT_EQ(*run.format, ref.formats[i]);
    }
    if (previous) {
      ASSERT_FALSE(*previous == *run.format);
    }
    previous = run.format;
    next = run.start + run.length;
  }
  ASSERT_EQ(next, ref.text.size());
}

// Random edits at wandering and repeated places, of every size the editor
// makes (typing, deleting, pasting, undo's restoring pieces with formats,
// format changes), keep the document equal to the plain reference.
TEST(RichText, RandomEditsMatchPlainReference) {
  std::mt19937 random(15);
  const std::u32string alphabet = U"ab \r\n\U0001F600\u00E9~<>";
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  auto piece = [&](std::size_t length) {
    std::u32string s;
    for (std::size_t i = 0; i < length; ++i) s += alphabet[pick(alphabet.size())];
    return s;
  };
  RichText doc;
  Reference ref;
  std::size_t place = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::size_t size = ref.text.size();
    // Mostly near the last place, as a writer types; now and then anywhere.
    if (pick(8) == 0 || place > size) place = pick(size + 1);
    const std::size_t start = std::min(place, size);
    const std::size_t length =
        std::min(pick(4) == 0 ? pick(size - start + 1) % 40 : pick(2), size - start);
    switch (pick(5)) {
      case 0:
      case 1: {  // typing or a paste in one format
        const std::u32string text = piece(pick(3) == 0 ? pick(300) : 1);
        const CharFormat f = Coloured(static_cast<int>(pick(4)));
        doc.Replace(start, length, text, f);
        ref.Replace(start, length, text, std::vector<CharFormat>(text.size(), f));
        place = start + text.size();
        break;
      }
      case 2: {  // a piece of the document itself put back elsewhere, formats and all
        const std::size_t from = pick(size + 1);
        const std::size_t count = pick(size - from + 1) % 60;
        const RichText slice = doc.Slice(from, count);
        const std::u32string text = ref.text.substr(from, count);
        const std::vector<CharFormat> formats(
            ref.formats.begin() + static_cast<std::ptrdiff_t>(from),
            ref.formats.begin() + static_cast<std::ptrdiff_t>(from + count));
        ASSERT_EQ(slice.Chars(), text);
        doc.Replace(start, length, slice);
        ref.Replace(start, length, text, formats);
        place = start + count;
        break;
      }
      case 3: {  // a change of format over a range
        const int n = static_cast<int>(pick(4));
        doc.ChangeFormat(start, length, [n](CharFormat& f) {
          f.italic = !f.italic;
          f.size = 10 + n;
        });
        for (std::size_t i = start; i < start + length; ++i) {
          ref.formats[i].italic = !ref.formats[i].italic;
          ref.formats[i].size = 10 + n;
        }
        break;
      }
      default:  // deleting
        doc.Replace(start, length, U"", CharFormat());
        ref.Replace(start, length, U"", {});
        break;
    }
    if (round % 50 == 0 || ref.text.size() < 20) ExpectSame(doc, ref, round);
    if (ref.text.size() > 4000) {  // keep the comparisons quick: start over now and then
      doc.Clear();
      ref = Reference();
    }
    // Reading a copy never changes what it reads; a copy equals its source.
    if (round % 97 == 0) {
      const RichText copy = doc;
      ASSERT_TRUE(copy == doc);
    }
  }
  ExpectSame(doc, ref, -1);
}

// Searches that cross the buffer's gap, ranges read across it (copied or
// viewed) and the whole text as UTF-8 answer as the plain text does,
// wherever the last edit left the gap.
TEST(RichText, FindRangesAndTextAcrossTheGap) {
  const std::u32string text = U"ab\r\ncd\r\n\u00E9\r\nef\U0001F600\r\n";
  for (std::size_t edit = 0; edit <= text.size(); ++edit) {
    RichText doc;
    doc.Append(text, CharFormat());
    // An insertion and its removal leave the text as it was, the gap at `edit`.
    doc.Replace(edit, 0, U"x", CharFormat());
    doc.Replace(edit, 1, U"", CharFormat());
    ASSERT_EQ(doc.Chars(), text);
    EXPECT_EQ(doc.Text(), spin::ToUtf8(text));
    for (std::u32string_view needle : {U"\r\n", U"\n\r", U"c", U"ef\r\n", U"zz", U"\r\n\r\n"}) {
      for (std::size_t from = 0; from <= text.size() + 1; ++from) {
        EXPECT_EQ(doc.Find(needle, from),
                  from > text.size() ? RichText::npos : text.find(needle, from))
            << "gap at " << edit << " from " << from;
      }
    }
    for (std::size_t start = 0; start <= text.size(); ++start) {
      for (std::size_t length = 0; start + length <= text.size(); ++length) {
        EXPECT_EQ(doc.CharsIn(start, length), text.substr(start, length));
        std::u32string scratch = U"old";
        EXPECT_EQ(doc.CharsView(start, length, scratch), text.substr(start, length));
        EXPECT_TRUE(doc.Holds(start, text.substr(start, length)));
      }
      EXPECT_FALSE(doc.Holds(start, text.substr(start) + U"x"));
    }
  }
}

// A whole plain-text file read in one pass is the document that appending
// its normalised text makes, and it edits like one.
TEST(RichText, FromPlainTextIsTheNormalisedTextAppended) {
  std::mt19937 random(3);
  std::vector<std::string> texts = {"",
                                    "a",
                                    "\r",
                                    "\n",
                                    "\r\n",
                                    "\n\r",
                                    "\r\r\n\n",
                                    "x\n\ry\r",
                                    "caf\u00E9\r\n\U0001F600",
                                    "bad \xFF\xC3 bytes\n"};
  const std::string alphabet[] = {"a", "\r", "\n", "\u00E9", "\U0001F600", "\xC3", " "};
  for (int n = 0; n < 200; ++n) {
    std::string t;
    for (std::size_t k = random() % 12; k > 0; --k) t += alphabet[random() % std::size(alphabet)];
    texts.push_back(t);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    RichText appended;
    appended.Append(NormalizeLineBreaks(text), Coloured(2));
    RichText read = RichText::FromPlainText(text, Coloured(2));
    ASSERT_TRUE(read == appended);
    ASSERT_EQ(read.Chars(), appended.Chars());
    if (read.Empty()) continue;
    EXPECT_EQ(read.FormatAt(0), Coloured(2));
    read.Replace(0, 1, U"z", Coloured(1));
    appended.Replace(0, 1, U"z", Coloured(1));
    EXPECT_TRUE(read == appended);
  }
}

// FromRuns, and FromPieces over a table of formats that repeats one (a
// piece names either copy, and the two merge) and holds one no piece uses.
TEST(RichText, FromRunsIsTheRunsAppended) {
  const std::u32string text = U"ab\r\n\u00E9\U0001F600cd";
  const std::vector<CharFormat> table = {Coloured(0), Coloured(1), Coloured(2), Coloured(0),
                                         Coloured(7)};
  struct Case {
    std::vector<std::size_t> lengths;  // run i in Coloured(i % 3)
  } cases[] = {{{8}}, {{0, 8}}, {{2, 0, 3, 3}}, {{1, 1, 1, 1, 1, 1, 1, 1}}, {{4, 4, 0}}};
  for (const Case& c : cases) {
    RichText appended;
    std::vector<RichText::FormatRun> runs;
    std::vector<FormatRuns::Piece> pieces;
    std::size_t at = 0;
    for (std::size_t i = 0; i < c.lengths.size(); ++i) {
      const CharFormat f = Coloured(static_cast<int>(i % 3));
      appended.Append(std::u32string_view(text).substr(at, c.lengths[i]), f);
      runs.push_back({c.lengths[i], f});
      pieces.push_back({c.lengths[i], static_cast<std::uint32_t>(i % 3 == 0 && i % 2 ? 3 : i % 3)});
      at += c.lengths[i];
    }
    RichText fromRuns = RichText::FromRuns(std::vector<char32_t>(text.begin(), text.end()), runs);
    RichText fromPieces =
        RichText::FromPieces(std::vector<char32_t>(text.begin(), text.end()), table, pieces);
    for (RichText* built : {&fromRuns, &fromPieces}) {
      RichText expected = appended;
      ASSERT_TRUE(*built == expected);
      EXPECT_EQ(built->Runs().size(), expected.Runs().size());
      // Its bookkeeping of formats holds through edits that drop a format.
      built->Replace(0, 3, U"", CharFormat());
      expected.Replace(0, 3, U"", CharFormat());
      EXPECT_TRUE(*built == expected);
      EXPECT_FALSE(built->ChangesAny([](CharFormat& f) { f.size = f.size; }));
    }
  }
  EXPECT_TRUE(RichText::FromRuns({}, {}).Empty());
}

}  // namespace
}  // namespace app
