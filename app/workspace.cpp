// Life cycle, page bar and option check boxes. The project, output and
// search handlers live in workspace_project.cpp, workspace_output.cpp and
// workspace_search.cpp; the caret's selection, the article's mouse and key
// flags and variation editing in workspace_caret.cpp and
// workspace_variation.cpp.
#include "app/workspace.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <system_error>

#include "app/atomic_file.h"
#include "app/marker_style.h"
#include "app/messages.h"
#include "spin/marker_set.h"
#include "spin/random.h"
#include "text/windows_1252.h"
#include "thesaurus/thesaurus_facts.h"
#include "thesaurus/thesaurus_folders.h"

namespace app {
namespace fs = std::filesystem;

namespace {

constexpr const char* kAutoSaveName = "temp.rew";
constexpr const char* kDefaultThesaurus = "default.tdb";
constexpr const char* kTextFileName = "text.txt";

// Whether a file can be created in folder (tried, not guessed from bits).
bool FolderWritable(const fs::path& folder) {
  std::string probe = (folder / ".brakvel-probe.XXXXXX").string();
  int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace

Workspace::Workspace(WorkspaceEditors editors, Platform& platform,
                     thesaurus::ThesaurusAccess& thesaurus, WorkspaceFolders folders)
    : article_(editors.article),
      synonyms_(editors.synonyms),
      variations_(editors.variations),
      result_(editors.result),
      platform_(platform),
      thesaurus_(thesaurus),
      folders_(std::move(folders)),
      clipboard_(platform) {
  for (RichEditor* editor : {&article_, &synonyms_, &variations_, &result_})
    editor->SetClipboard(&clipboard_);
  BindEditorEvents();
}

Workspace::~Workspace() {
  Close();
  for (RichEditor* editor : {&article_, &synonyms_, &variations_, &result_}) {
    editor->OnChange = nullptr;
    editor->OnSelectionChange = nullptr;
    editor->OnKeyDown = nullptr;
    editor->OnKeyPress = nullptr;
    editor->OnKeyUp = nullptr;
    editor->OnMouseDown = nullptr;
    editor->OnMouseMove = nullptr;
    editor->OnMouseUp = nullptr;
    editor->OnProtectChange = nullptr;
    editor->SetClipboard(nullptr);
  }
}

void Workspace::Handle(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception&) {
    // The handler ends where the error struck; nothing is shown or undone.
  }
}

void Workspace::Notify(ViewPart part) { platform_.ViewChanged(part); }

void Workspace::ShowMessage(const std::string& text) {
  if (view_.message == text) return;
  view_.message = text;
  Notify(ViewPart::kMessage);
}

void Workspace::BindEditorEvents() {
  article_.OnMouseDown = [this](const MouseEvent&) { Handle([&] { ArticleMouseDown(); }); };
  article_.OnMouseMove = [this](const MouseEvent&) { Handle([&] { ArticleMouseMove(); }); };
  article_.OnMouseUp = [this](const MouseEvent&) { Handle([&] { ArticleMouseUp(); }); };
  article_.OnKeyDown = [this](int& key, ShiftState) { Handle([&] { ArticleKeyDown(key); }); };
  article_.OnKeyPress = [this](char32_t&) { Handle([&] { ArticleKeyPress(); }); };
  article_.OnKeyUp = [this](int&, ShiftState) { Handle([&] { ArticleKeyUp(); }); };
  article_.OnChange = [this] { Handle([&] { ArticleContentChanged(); }); };
  article_.OnSelectionChange = [this] { Handle([&] { ArticleSelectionChanged(); }); };
  variations_.OnChange = [this] { Handle([&] { VariationPanelChanged(); }); };
  // Template lines of the variation panel are protected; only the program,
  // clearing the panel with the mouse-down flag set, may remove them.
  variations_.OnProtectChange = [this](int, int) { return flags_.mouse_down; };
  result_.OnMouseDown = [this](const MouseEvent&) { Handle([&] { ResultMouseDown(); }); };
  synonyms_.OnMouseUp = [this](const MouseEvent&) { Handle([&] { SynonymViewMouseUp(); }); };
}

// ---- Life cycle

void Workspace::Start(DefaultThesaurus when) {
  Handle([&] {
    // 1. "text.txt" of the launch folder into the result view.
    fs::path text_file = folders_.launch / kTextFileName;
    if (fs::is_regular_file(text_file)) {
      result_.SetText(text::TextFromFileBytes(ReadWholeFile(text_file)));
    }
    // 2. Files of the program folder.
    ChooseAutoSavePath();
    // 3. The default thesaurus, the first one of the thesaurus folders; a
    //    missing or unreadable one leaves the thesaurus closed, so lookups
    //    find nothing, and start-up goes on.
    fs::path default_thesaurus = folders_.program / kDefaultThesaurus;
    for (const fs::path& folder : ThesaurusFolders()) {
      std::error_code ec;
      if (fs::is_regular_file(folder / kDefaultThesaurus, ec)) {
        default_thesaurus = folder / kDefaultThesaurus;
        break;
      }
    }
    default_thesaurus_ = default_thesaurus;
    default_thesaurus_pending_ = true;
    if (when == DefaultThesaurus::kOpenNow) OpenPendingThesaurus();
    // 4. Options start shown and are toggled once, so they end up hidden.
    flags_.typing = false;
    flags_.options_shown = true;
    ToggleOptions();
    // 5, 9, 13: anchoring, chrome and double buffering are the front end's.
    // 7. Thesaurus list.
    ListThesauri();
    // 8.
    saved_text_.clear();
    // 10.
    ShowEditPage();
    // 11. The first marker style (the unset markers before it rewrite nothing).
    ApplyMarkerStyle(view_.marker_style, article_, flags_.busy, platform_.IsMainWindowActive());
    // 12.
    spin::SeedRandomFromClock();
    // 14.
    article_.SetHideSelection(!view_.show_selection);
    // 16. The default format of new typing, black.
    default_format_ = article_.DefaultFormat();
    default_format_.color = kBlack;
    article_.SetDefaultFormat(default_format_);
    default_format_set_ = true;
    // 17.
    article_.Clear();
    article_.SetSelLength(0);
  });
}

void Workspace::OpenPendingThesaurus() {
  if (!default_thesaurus_pending_) return;
  default_thesaurus_pending_ = false;
  try {
    thesaurus_.Open(default_thesaurus_.string(), thesaurus::kThesaurusTable);
  } catch (const std::exception& e) {
    thesaurus_.Close();
    // Said once here; the lookups of every caret move stay silent.
    ShowMessage(fmt::format(kMsgThesaurusNotOpened, kDefaultThesaurus, e.what()));
  }
}

void Workspace::OpenDefaultThesaurus() {
  Handle([&] {
    if (!default_thesaurus_pending_) return;
    OpenPendingThesaurus();
    ArticleSelectionChanged();  // looks the text under the caret up in it
  });
}

void Workspace::ChooseAutoSavePath() {
  fs::path folder = folders_.program;
  if (!FolderWritable(folder)) {
    folder = folders_.data;
    std::error_code ignored;
    fs::create_directories(folder, ignored);
  }
  auto_save_path_ = folder / kAutoSaveName;
}

std::vector<fs::path> Workspace::ThesaurusFolders() const {
  std::vector<fs::path> folders{folders_.program};
  folders.insert(folders.end(), folders_.thesauri.begin(), folders_.thesauri.end());
  return folders;
}

void Workspace::ListThesauri() {
  view_.thesauri.clear();
  thesaurus_paths_.clear();
  view_.thesaurus_index = -1;
  platform_.SetCurrentDirectory(folders_.program.string());
  // A thesaurus of an earlier folder hides one of the same name later.
  for (thesaurus::FoundThesaurus& found : thesaurus::FindThesauri(ThesaurusFolders())) {
    view_.thesauri.push_back(std::move(found.name));
    thesaurus_paths_.push_back(std::move(found.path));
  }
  if (!view_.thesauri.empty()) view_.thesaurus_index = 0;
  Notify(ViewPart::kThesaurusList);
}

void Workspace::Shown() {
  if (shown_) return;  // only the first showing restores
  shown_ = true;
  Handle([&] {
    // The automatic save starts only after the restore, so it can never
    // overwrite a left-over temp.rew before that has been read.
    platform_.StartTimer(TimerId::kAutoSave, kAutoSaveIntervalMs);
    if (!auto_save_path_.empty() && fs::is_regular_file(auto_save_path_)) {
      std::string content = ReadWholeFile(auto_save_path_);
      article_.LoadFromString(content);
    }
    article_.SetFocus();
  });
}

void Workspace::OnTimer(TimerId id) {
  Handle([&] {
    switch (id) {
      case TimerId::kAutoSave:
        AutoSave();
        break;
      case TimerId::kHideSavePanel:
        platform_.StopTimer(TimerId::kHideSavePanel);
        view_.save_panel_visible = false;
        Notify(ViewPart::kSavePanel);
        break;
    }
  });
}

void Workspace::AutoSave() {
  if (closed_ || auto_save_path_.empty()) return;
  WriteFileAtomically(auto_save_path_, article_.SaveToString());
}

void Workspace::Close() {
  if (closed_) return;
  closed_ = true;
  platform_.StopTimer(TimerId::kAutoSave);
  platform_.StopTimer(TimerId::kHideSavePanel);
  if (!auto_save_path_.empty()) {
    std::error_code ignored;
    fs::remove(auto_save_path_, ignored);
  }
}

// ---- Page bar

void Workspace::SetPage(Page page) {
  view_.page = page;
  Notify(ViewPart::kPage);
}

void Workspace::RefreshScrollBars(RichEditor& editor) {
  flags_.busy = true;
  int first = editor.FirstVisibleLine();
  editor.SetScrollBars(ScrollBars::kBoth);
  editor.SetScrollBars(ScrollBars::kVertical);
  editor.ScrollLines(first - editor.FirstVisibleLine());
  flags_.busy = false;
}

void Workspace::ShowEditPage() {
  Handle([&] {
    SetPage(Page::kEdit);
    RefreshScrollBars(article_);
    RefreshScrollBars(synonyms_);
    RefreshScrollBars(variations_);
  });
}

void Workspace::ShowRewritePage() {
  Handle([&] {
    SetPage(Page::kRewrite);
    RefreshScrollBars(result_);
    platform_.SetFocus(FocusTarget::kRewritePanel);
  });
}

void Workspace::ToggleOptions() {
  Handle([&] {
    if (view_.page != Page::kEdit) {
      SetPage(Page::kEdit);
      flags_.options_shown = false;
    }
    flags_.options_shown = !flags_.options_shown;
    Notify(ViewPart::kOptions);
  });
}

void Workspace::ShowAboutPage() {
  Handle([&] { SetPage(Page::kAbout); });
}

void Workspace::OpenProductPage() {
  Handle([&] { platform_.OpenUrl(kProductPageUrl); });
}

void Workspace::OpenDemoVideo() {
  Handle([&] { platform_.OpenUrl(kDemoVideoUrl); });
}

// ---- Option check boxes

void Workspace::SetShowSelection(bool on) {
  Handle([&] {
    view_.show_selection = on;
    Notify(ViewPart::kCheckBoxes);
    flags_.busy = true;
    article_.SetHideSelection(!on);
    article_.Select(target_.start, target_.end - target_.start);
    flags_.busy = false;
  });
}

void Workspace::SelectMarkerStyle(int index) {
  Handle([&] {
    spin::MarkerStyle(index);  // std::out_of_range before anything changes
    const int before = view_.marker_style;
    if (index != before && spin::CurrentMarkers() == spin::MarkerStyle(before)) {
      // Undoing the switch brings back the old markers and their style together.
      article_.BeginUndoStep([this, before] { ShowMarkerStyle(before); },
                             [this, index] { ShowMarkerStyle(index); });
    }
    view_.marker_style = index;
    Notify(ViewPart::kCheckBoxes);
    ApplyMarkerStyle(index, article_, flags_.busy, platform_.IsMainWindowActive());
  });
}

void Workspace::ShowMarkerStyle(int index) {
  spin::CurrentMarkers() = spin::MarkerStyle(index);
  view_.marker_style = index;
  Notify(ViewPart::kCheckBoxes);
}

void Workspace::SetCtrlSentence(bool on) {
  view_.ctrl_sentence = on;
  Notify(ViewPart::kCheckBoxes);
}

void Workspace::SetAltClause(bool on) {
  view_.alt_clause = on;
  Notify(ViewPart::kCheckBoxes);
}

// ---- Article editor events

void Workspace::ClearVariationPanel() {
  // With the mouse-down flag set the panel's protected template lines may go
  // and its change handling stays quiet.
  bool was_down = flags_.mouse_down;
  flags_.mouse_down = true;
  variations_.Clear();
  flags_.mouse_down = was_down;
}

void Workspace::ArticleContentChanged() {
  // An emptied article starts new typing black and unformatted again.
  // The reset raises this event again (some editors report clearing an
  // empty text as a change); the guard keeps it from recursing.
  if (resetting_empty_article_ || !default_format_set_ || article_.TextLength() != 0) return;
  resetting_empty_article_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{resetting_empty_article_};
  article_.Clear();
  article_.SelectAll();
  article_.SetSelLength(0);
  article_.SetSelFormat(default_format_);
}

}  // namespace app
