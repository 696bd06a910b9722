// SenseView: what the synonym view shows for a word whose thesaurus has
// senses, the way a word processor's thesaurus shows meanings, and which of
// its characters stand for which alternative.
//
// One block per sense that can fit the word where it stands (the others are
// hidden), in the order of the candidates (the likeliest sense first): a
// heading line with the sense's part of speech and its first terms
// ("noun: region, part"), then the sense's alternatives in the word's form,
// joined by " , " or one a line. A broader term is marked " (broader)"; a
// term without a form like the word's stands in its dictionary form, marked
// " (base form)"; a word the context model proposed itself " (model)".
// The marks are the view's only: a click on an alternative
// adds its text alone.
#pragma once

#include <string>
#include <vector>

#include "thesaurus/word_candidates.h"

namespace app {

// One alternative of the view: the characters it covers (positions as the
// editor contract counts them, end exclusive) and what a click on it adds.
struct SenseViewItem {
  int start = 0;
  int end = 0;
  std::string text;

  bool operator==(const SenseViewItem&) const = default;
};

struct SenseView {
  std::string text;                     // lines separated by CR LF
  std::vector<SenseViewItem> headings;  // the heading lines, text the heading
  std::vector<SenseViewItem> items;     // in text order
};

// The heading of a sense: "adj: felicitous, glad" (at most three of its
// terms, antonyms never).
std::string SenseHeading(const thesaurus::Sense& sense);

// The view of `found`; empty when it has no candidates.
SenseView FormatSenseView(const thesaurus::WordCandidates& found, bool asList);

// The item at a position of the view (its end counts as in it); nullptr
// between items and on headings.
const SenseViewItem* SenseItemAt(const std::vector<SenseViewItem>& items, int position);

}  // namespace app
