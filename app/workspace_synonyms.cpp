// The thesaurus panel: the lookup of the text under the caret and the
// synonym view (list or joined, or by sense for a thesaurus with senses,
// with the headword line above), the click on
// a synonym that adds it to the variation panel, the two display options and
// the choice of thesaurus file.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"
#include "app/workspace.h"
#include "morphology/shared_dictionaries.h"
#include "spin/caret_scan.h"
#include "spin/char_case.h"
#include "spin/char_set.h"
#include "spin/utf8.h"
#include "text/collation.h"
#include "thesaurus/proposal_guard.h"
#include "thesaurus/thesaurus_auto_spin.h"
#include "thesaurus/thesaurus_lookup.h"
#include "thesaurus/wordnet_antonyms.h"

namespace app {

namespace {

constexpr const char* kSwitchedTable = "Table";
constexpr Color kSenseHeadingColour = Rgb(105, 105, 105);

// The user's order without regard to case: the database engine's collation.
int UserOrderIgnoringCase(std::string_view a, std::string_view b) {
  return text::Collation().Compare(a, b, true);
}

// The entry of the view under caret, found by the entries' places rather
// than by the commas of the text, so that a note with a comma stays whole
// ("Bühne (ugs., fig.)"); "" on a separator or when the view is not the
// entries' (it was edited).
std::string EntryAt(const std::vector<std::string>& entries, bool asList, const std::string& text,
                    int caret) {
  const std::size_t firstBreak = text.find("\r\n");
  if (firstBreak == std::string::npos) return {};
  int at = static_cast<int>(spin::CharCount(std::string_view(text).substr(0, firstBreak))) + 2;
  const int separator = asList ? 2 : 3;  // CR LF, or " , "
  for (const std::string& entry : entries) {
    const int length = static_cast<int>(spin::CharCount(entry));
    if (caret >= at && caret <= at + length) return entry;
    at += length + separator;
  }
  return {};
}

// Whether a and b are the same word whatever their case.
bool FoldedEqual(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (spin::FoldCase(spin::DecodeUtf8(a, i)) != spin::FoldCase(spin::DecodeUtf8(b, j))) {
      return false;
    }
  }
  return i == a.size() && j == b.size();
}

}  // namespace

void Workspace::ShowSynonyms(const std::string& word) {
  // A closed thesaurus (none at start, or a failed switch) leaves the view
  // as it was. Nothing is looked up in the empty text, so the default
  // thesaurus need not open for it.
  if (word.empty() && default_thesaurus_pending_) return;
  OpenPendingThesaurus();
  if (!thesaurus_.IsOpen()) return;
  thesaurus::SynonymLookup found;
  thesaurus::LookupSynonyms(thesaurus_, word, view_.show_nearest, found);
  synonym_list_ = std::move(found.synonyms);
  headword_ = std::move(found.headword);
  FindSynonymSenses(word);
  synonyms_ranked_ = false;
  synonym_word_ = word;
  ++synonym_lookups_;
  ShowSynonymView();
  if (synonyms_shown_) synonyms_shown_();
}

std::optional<SynonymsInPlace> Workspace::SynonymsToRank() const {
  SynonymsInPlace shown;
  shown.lookup = synonym_lookups_;
  if (!synonym_senses_.candidates.empty()) {
    for (const thesaurus::Candidate& c : synonym_senses_.candidates) {
      shown.alternatives.push_back(c.text);
    }
  } else {
    shown.alternatives = synonym_list_;
  }
  if (shown.alternatives.empty() || target_.end <= target_.start) return std::nullopt;
  // The same text the senses were found in.
  constexpr int kContext = 120;
  const std::string word = article_.TextRange(target_.start, target_.end - target_.start);
  if (word != synonym_word_) return std::nullopt;
  const int from = std::max(0, target_.start - kContext);
  const int to = std::min(article_.TextLength(), target_.end + kContext);
  const std::string before = article_.TextRange(from, target_.start - from);
  shown.text = before + word + article_.TextRange(target_.end, to - target_.end);
  shown.begin = before.size();
  shown.end = before.size() + word.size();
  // The alternatives replace the candidate layer's span (the senses were
  // found in this same text), as auto-spin ranks them.
  const thesaurus::WordCandidates& senses = synonym_senses_;
  if (!senses.candidates.empty() && senses.begin <= shown.begin && senses.end >= shown.end &&
      senses.end <= shown.text.size()) {
    shown.begin = senses.begin;
    shown.end = senses.end;
  }
  return shown;
}

bool Workspace::ShowSynonymsByFit(const SynonymsInPlace& shown, const std::vector<double>& fits,
                                  const std::vector<ProposedWord>& proposals,
                                  const FirstPlace& first) {
  const std::optional<SynonymsInPlace> now = SynonymsToRank();
  if (!now || *now != shown || fits.size() != shown.alternatives.size()) return false;
  std::vector<double> scores = fits;
  // Which proposal each candidate added from here on is.
  std::vector<std::size_t> kept_proposals;
  // The model proposes for the word itself, after an article the span
  // takes along (its words then each with their own article).
  const std::string language = thesaurus::CollationLanguage(thesaurus_.CollationName());
  const std::optional<thesaurus::ProposalPlace> place =
      thesaurus::ProposalPlaceOf(language, shown.text, shown.begin, shown.end);
  if (!synonym_senses_.candidates.empty() && !proposals.empty() && place) {
    // The model's words the guard keeps join the best alternative's sense.
    const auto dictionary = morphology::SharedDictionary(language);
    const auto similarity = [&](std::string_view, std::string_view b) {
      for (const ProposedWord& p : proposals) {
        if (p.word == b) return p.similarity;
      }
      return 0.0;
    };
    thesaurus::ProposalGuard guard(
        language, dictionary.get(),
        language == "en" ? &thesaurus::WordNetAntonyms::English() : nullptr, similarity);
    std::vector<std::string> words;
    words.reserve(proposals.size());
    for (const ProposedWord& p : proposals) words.push_back(p.word);
    const std::size_t best =
        static_cast<std::size_t>(std::max_element(scores.begin(), scores.end()) - scores.begin());
    // A copy: the loop below adds to the candidates, which may move them.
    const thesaurus::Candidate top = synonym_senses_.candidates[best];
    for (const std::string& kept :
         guard.Keep(shown.text, place->begin, place->end, synonym_senses_, words)) {
      const std::vector<std::string> spanned = thesaurus::ForSpan(*place, {kept}, synonym_senses_);
      if (spanned.empty()) continue;  // already offered
      thesaurus::Candidate c;
      c.text = spanned.front();
      c.term = kept;
      c.sense = top.sense;
      c.pos = top.pos;
      c.proposed = true;
      synonym_senses_.candidates.push_back(c);
      for (std::size_t i = 0; i < proposals.size(); ++i) {
        if (FoldedEqual(proposals[i].word, kept)) {
          scores.push_back(proposals[i].fit);
          kept_proposals.push_back(i);
          break;
        }
      }
      if (scores.size() < synonym_senses_.candidates.size()) {
        scores.push_back(-1e9);
        kept_proposals.push_back(proposals.size());
      }
    }
  }
  std::vector<std::size_t> order(scores.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
  if (first && !synonym_senses_.candidates.empty()) {
    // First what auto-spin would offer first: of the alternatives in the
    // word's form and the proposals kept.
    std::vector<std::size_t> offered;  // candidates, by place in the lists given
    std::vector<std::size_t> alternatives;
    for (std::size_t i = 0; i < shown.alternatives.size(); ++i) {
      if (synonym_senses_.candidates[i].inflected) {
        alternatives.push_back(i);
        offered.push_back(i);
      }
    }
    std::vector<std::size_t> kept;
    for (std::size_t k = 0; k < kept_proposals.size(); ++k) {
      if (kept_proposals[k] < proposals.size()) {
        kept.push_back(kept_proposals[k]);
        offered.push_back(shown.alternatives.size() + k);
      }
    }
    const std::optional<std::size_t> chosen = first(alternatives, kept);
    if (chosen && *chosen < offered.size()) {
      const auto at = std::find(order.begin(), order.end(), offered[*chosen]);
      std::rotate(order.begin(), at, at + 1);
    }
  }
  if (!synonym_senses_.candidates.empty()) {
    std::vector<thesaurus::Candidate> ranked;
    ranked.reserve(order.size());
    for (std::size_t i : order) ranked.push_back(synonym_senses_.candidates[i]);
    synonym_senses_.candidates = std::move(ranked);
  } else {
    std::vector<std::string> ranked;
    ranked.reserve(order.size());
    for (std::size_t i : order) ranked.push_back(synonym_list_[i]);
    synonym_list_ = std::move(ranked);
    synonyms_ranked_ = true;
  }
  ShowSynonymView();
  return true;
}

void Workspace::FindSynonymSenses(const std::string& word) {
  synonym_senses_ = {};
  if (!thesaurus_.HasSenses() || word.empty()) return;
  // The word where it stands, when it is the article's word under the
  // caret: its neighbours tell its part of speech and its form.
  constexpr int kContext = 120;
  std::string sentence = word;
  std::size_t begin = 0;
  if (target_.end > target_.start &&
      article_.TextRange(target_.start, target_.end - target_.start) == word) {
    const int from = std::max(0, target_.start - kContext);
    const int to = std::min(article_.TextLength(), target_.end + kContext);
    const std::string before = article_.TextRange(from, target_.start - from);
    sentence = before + word + article_.TextRange(target_.end, to - target_.end);
    begin = before.size();
  }
  const std::string language = thesaurus::CollationLanguage(thesaurus_.CollationName());
  const auto dictionary = morphology::SharedDictionary(language);
  thesaurus::CandidateFinder finder(thesaurus_, language, dictionary.get());
  synonym_senses_ = finder.Find(sentence, begin, begin + word.size());
}

void Workspace::ShowSynonymView() {
  synonyms_.Clear();
  sense_items_.clear();
  if (!synonym_senses_.candidates.empty()) {
    ShowSenseView();
    return;
  }
  // A list ranked by fit keeps its order; else the user's order.
  const thesaurus::TextOrder keep = [](std::string_view, std::string_view) { return 0; };
  synonyms_.SetText(thesaurus::FormatSynonyms(synonym_list_, view_.show_as_list,
                                              synonyms_ranked_ ? keep : UserOrderIgnoringCase));
  if (!synonym_list_.empty()) ShowHeadword(headword_);
}

// The alternatives by sense, under the headword line; the headings grey and
// bold. A word that only its dictionary form found has that form as its
// headword.
void Workspace::ShowSenseView() {
  const SenseView view = FormatSenseView(synonym_senses_, view_.show_as_list);
  synonyms_.SetText(view.text);
  for (const SenseViewItem& heading : view.headings) {
    synonyms_.Select(heading.start, heading.end - heading.start);
    synonyms_.SetSelBold(true);
    synonyms_.SetSelColor(kSenseHeadingColour);
  }
  const int before = synonyms_.TextLength();
  ShowHeadword(synonym_list_.empty() ? synonym_senses_.headword : headword_);
  const int shift = synonyms_.TextLength() - before;
  sense_items_ = view.items;
  for (SenseViewItem& item : sense_items_) {
    item.start += shift;
    item.end += shift;
  }
}

void Workspace::ShowHeadword(const std::string& headword) {
  const std::string line = spin::TrimControls(headword);
  synonyms_.InsertLine(0, line);
  synonyms_.Select(0, static_cast<int>(spin::CharCount(line)));
  synonyms_.SetSelBold(true);
  synonyms_.SetSelItalic(true);
  synonyms_.SetSelUnderline(true);
}

void Workspace::SynonymViewMouseUp(const MouseEvent& event) {
  if (event.button != MouseButton::kLeft) return;
  // The caret the press put under the pointer (the view keeps its scroll
  // as it takes the focus, so the press lands where it was aimed).
  TakeSynonymAt(synonyms_.SelStart());
  variations_.SetFocus();
}

// Return or Space in the synonym view takes the synonym at the caret; the
// focus stays, so the writer can go on to the next one.
void Workspace::SynonymViewKeyDown(int& key, ShiftState shift) {
  if ((key != keys::kReturn && key != keys::kSpace) || (shift & (kCtrl | kAlt)) != 0) return;
  key = 0;
  TakeSynonymAt(synonyms_.SelStart());
}

bool Workspace::TakeSynonymAt(int position) {
  const std::string text = synonyms_.Text();
  if (text.empty() || synonyms_.LineFromChar(position) == 0) return false;  // the headword line
  if (!sense_items_.empty()) {
    // By sense: the alternative at the place, in the word's form, without
    // the view's marks; headings add nothing.
    const SenseViewItem* clicked = SenseItemAt(sense_items_, position);
    if (!clicked) return false;
    variations_.AppendLine(clicked->text);
    if (!flags_.multiline_mode) ApplyVariation(VariationPanelLines());
    return true;
  }
  std::string item = EntryAt(synonym_list_, view_.show_as_list, text, position);
  if (item.empty()) item = spin::ItemAt(text, position, spin::ListDelims);
  item = spin::TrimControls(item);
  if (item.empty()) return false;
  variations_.AppendLine(item);
  if (!flags_.multiline_mode) ApplyVariation(VariationPanelLines());
  return true;
}

void Workspace::SetShowAsList(bool on) {
  Handle([&] {
    view_.show_as_list = on;
    Notify(ViewPart::kCheckBoxes);
    ShowSynonymView();  // the same synonyms, no new lookup
  });
}

void Workspace::SetShowNearest(bool on) {
  Handle([&] {
    view_.show_nearest = on;
    Notify(ViewPart::kCheckBoxes);
    ArticleSelectionChanged();  // looks the text under the caret up again
  });
}

void Workspace::OpenThesaurus(const std::string& path) {
  default_thesaurus_pending_ = false;  // the writer's choice comes first
  thesaurus_.Close();
  thesaurus_.Open(path, kSwitchedTable);
  ShowMessage(thesaurus_.OpenWarning());
  if (thesaurus_opened_) thesaurus_opened_();
}

void Workspace::SelectThesaurus(int index) {
  Handle([&] {
    if (index < 0 || index >= static_cast<int>(view_.thesauri.size())) return;
    view_.thesaurus_index = index;
    Notify(ViewPart::kThesaurusList);
    const std::filesystem::path& file = thesaurus_paths_[static_cast<std::size_t>(index)];
    try {
      OpenThesaurus(file.string());
    } catch (const std::exception& e) {
      ShowMessage(fmt::format(kMsgThesaurusNotOpened, file.filename().string(), e.what()));
      throw;
    }
    ShowSynonyms(variations_.Line(0));
    article_.SetFocus();
  });
}

void Workspace::SwitchThesaurus() {
  const int count = static_cast<int>(view_.thesauri.size());
  if (count == 0) return;
  SelectThesaurus(view_.thesaurus_index + 1 < count ? view_.thesaurus_index + 1 : 0);
}

}  // namespace app
