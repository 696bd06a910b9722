/*
 * Lays out a word's thesaurus candidates as one text grouped by sense, and records which character
 * range stands for which candidate. FormatSenseView groups the candidates, then writes each
 * heading and its alternatives through ViewText, whose running count supplies the ranges.
 * SenseItemAt searches those ranges for a position and relies on their ascending order.
 */
#include "app/sense_view.h"

#include <cstddef>

#include "spin/utf8.h"

namespace app {
namespace {

constexpr std::size_t kHeadingTerms = 3;
constexpr char kLineBreak[] = "\r\n";
constexpr char kJoin[] = " , ";

// A term as a heading shows it: without the thesaurus' notes in brackets.
std::string WithoutNotes(const std::string& term) {
  // Cuts at the first blank followed by a bracket, so "dash (coll.)" becomes "dash".
  const std::size_t bracket = term.find(" (");
  return bracket == std::string::npos ? term : term.substr(0, bracket);
}

std::string Marked(const thesaurus::Candidate& c) {
  std::string marks;
  if (c.relation == thesaurus::Relation::kBroader) marks = "broader";
  if (!c.inflected) marks += marks.empty() ? "base form" : ", base form";
  if (c.proposed) marks += marks.empty() ? "model" : ", model";
  return marks.empty() ? c.text : c.text + " (" + marks + ")";
}

// Appends to a view's text while counting its characters.
class ViewText {
 public:
  explicit ViewText(SenseView& view) : view_(view) {}

  void Add(const std::string& piece) {
    view_.text += piece;
    // Counts characters, not bytes, so an umlaut moves later positions by one although it takes
    // two bytes in UTF-8.
    length_ += static_cast<int>(spin::CharCount(piece));
  }
  void NewLine() { Add(kLineBreak); }
  int Length() const { return length_; }

 private:
  SenseView& view_;
  int length_ = 0;
};

}  // namespace

std::string SenseHeading(const thesaurus::Sense& sense) {
  std::string terms;
  std::size_t shown = 0;
  for (const thesaurus::SenseTerm& t : sense.terms) {
    // Skipped before the count is checked, so an antonym takes none of the three places.
    if (t.relation == thesaurus::Relation::kAntonym) continue;
    if (shown == kHeadingTerms) break;
    terms += (shown++ == 0 ? "" : ", ") + WithoutNotes(t.text);
  }
  const std::string pos = thesaurus::PosName(sense.pos);
  if (pos.empty()) return terms;
  return terms.empty() ? pos : pos + ": " + terms;
}

SenseView FormatSenseView(const thesaurus::WordCandidates& found, bool asList) {
  SenseView view;
  // The senses in the order of their best candidate.
  std::vector<int> order;
  std::vector<std::vector<const thesaurus::Candidate*>> bySense(found.senses.size());
  for (const thesaurus::Candidate& c : found.candidates) {
    const auto sense = static_cast<std::size_t>(c.sense);
    // A negative sense becomes a huge index in the cast and is dropped here too.
    if (sense >= bySense.size()) continue;
    // A sense beyond the end of senseFits counts as fitting, so an empty senseFits hides nothing.
    if (sense < found.senseFits.size() && !found.senseFits[sense]) continue;  // hidden
    if (bySense[sense].empty()) order.push_back(c.sense);
    bySense[sense].push_back(&c);
  }
  ViewText out(view);
  for (int sense : order) {
    if (!view.text.empty()) out.NewLine();
    const std::string heading = SenseHeading(found.senses[static_cast<std::size_t>(sense)]);
    const int headingStart = out.Length();
    out.Add(heading);
    view.headings.push_back({headingStart, out.Length(), heading});
    out.NewLine();
    bool first = true;
    for (const thesaurus::Candidate* c : bySense[static_cast<std::size_t>(sense)]) {
      if (!first) asList ? out.NewLine() : out.Add(kJoin);
      first = false;
      const int start = out.Length();
      const std::string shown = Marked(*c);
      out.Add(shown);
      view.items.push_back({start, out.Length(), c->text});
    }
  }
  return view;
}

const SenseViewItem* SenseItemAt(const std::vector<SenseViewItem>& items, int position) {
  for (const SenseViewItem& item : items) {
    // Starts ascend, so no later item can hold the position. An end can count as inside because at
    // least two characters separate neighbours, so no position belongs to two items.
    if (item.start > position) break;
    if (position <= item.end) return &item;
  }
  return nullptr;
}

}  // namespace app
