// The thesaurus panel: the lookup of the text under the caret and the
// synonym view (list or joined, with the headword line above), the click on
// a synonym that adds it to the variation panel, the two display options and
// the choice of thesaurus file.
#include <string>
#include <string_view>

#include "app/messages.h"
#include "app/workspace.h"
#include "spin/caret_scan.h"
#include "spin/char_set.h"
#include "spin/utf8.h"
#include "text/collation.h"
#include "thesaurus/thesaurus_lookup.h"

namespace app {

namespace {

constexpr const char* kSwitchedTable = "Table";

// The user's order without regard to case: the database engine's collation.
int UserOrderIgnoringCase(std::string_view a, std::string_view b) {
  return text::Collation().Compare(a, b, true);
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
  ShowSynonymView();
}

void Workspace::ShowSynonymView() {
  synonyms_.Clear();
  synonyms_.SetText(
      thesaurus::FormatSynonyms(synonym_list_, view_.show_as_list, UserOrderIgnoringCase));
  if (!synonym_list_.empty()) ShowHeadword();
}

void Workspace::ShowHeadword() {
  const std::string line = synonym_list_.empty() ? std::string() : spin::TrimControls(headword_);
  synonyms_.InsertLine(0, line);
  synonyms_.Select(0, static_cast<int>(spin::CharCount(line)));
  synonyms_.SetSelBold(true);
  synonyms_.SetSelItalic(true);
  synonyms_.SetSelUnderline(true);
}

void Workspace::SynonymViewMouseUp(const MouseEvent& event) {
  if (event.button != MouseButton::kLeft) return;
  // The word under the pointer, where the editor knows it: the caret may
  // still be where an earlier click or a scroll left it.
  TakeSynonymAt(event.position >= 0 ? event.position : synonyms_.SelStart());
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
  const std::string item = spin::ItemAt(text, position, spin::ListDelims);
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
}

void Workspace::SelectThesaurus(int index) {
  Handle([&] {
    if (index < 0 || index >= static_cast<int>(view_.thesauri.size())) return;
    view_.thesaurus_index = index;
    Notify(ViewPart::kThesaurusList);
    const std::filesystem::path& file = thesaurus_paths_[static_cast<std::size_t>(index)];
    try {
      OpenThesaurus(file.string());
      ShowMessage("");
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
