// Life cycle, page bar and option check boxes. The project, output and
// search handlers live in workspace_project.cpp, workspace_output.cpp and
// workspace_search.cpp; the caret's selection, the article's mouse and key
// flags and variation editing in workspace_caret.cpp and
// workspace_variation.cpp.
#include "app/workspace.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <system_error>

#include "app/atomic_file.h"
#include "app/marker_style.h"
#include "app/messages.h"
#include "app/plain_reason.h"
#include "spin/marker_set.h"
#include "spin/random.h"
#include "text/windows_1252.h"
#include "thesaurus/thesaurus_facts.h"
#include "thesaurus/thesaurus_folders.h"

namespace app {
namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultThesaurus = "default.tdb";
constexpr const char* kTextFileName = "text.txt";
constexpr const char* kOldDraftName = "temp.rew";  // earlier versions' automatic save

// "Restore the article you were writing at 10:42?", with the day when it
// was not today and the project's name when it had one.
std::string RestoreQuestion(const OrphanRecovery& orphan) {
  const auto written = std::chrono::file_clock::to_sys(orphan.written);
  const std::time_t when = std::chrono::system_clock::to_time_t(written);
  const std::time_t now = std::time(nullptr);
  std::tm at{};
  std::tm today{};
  localtime_r(&when, &at);
  localtime_r(&now, &today);
  char clock[8];
  std::strftime(clock, sizeof clock, "%H:%M", &at);
  char day[32];
  std::strftime(day, sizeof day, "%d %B %Y", &at);
  const bool same_day = at.tm_year == today.tm_year && at.tm_yday == today.tm_yday;
  if (orphan.name == RecoverySlot::kUntitled) {
    return same_day ? fmt::format(kMsgRestoreToday, clock)
                    : fmt::format(kMsgRestoreOnDay, day, clock);
  }
  return same_day ? fmt::format(kMsgRestoreNamed, orphan.name, clock)
                  : fmt::format(kMsgRestoreNamedOnDay, orphan.name, day, clock);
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
  article_.OnMouseDown = [this](const MouseEvent& e) { Handle([&] { ArticleMouseDown(e); }); };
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
  synonyms_.OnMouseUp = [this](const MouseEvent& e) { Handle([&] { SynonymViewMouseUp(e); }); };
  synonyms_.OnKeyDown = [this](int& key, ShiftState shift) {
    Handle([&] { SynonymViewKeyDown(key, shift); });
  };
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
    unsaved_mark_ = false;
    ShowTitle();
  });
}

void Workspace::OpenPendingThesaurus() {
  if (!default_thesaurus_pending_) return;
  default_thesaurus_pending_ = false;
  try {
    thesaurus_.Open(default_thesaurus_.string(), thesaurus::kThesaurusTable);
    if (!thesaurus_.OpenWarning().empty()) ShowMessage(thesaurus_.OpenWarning());
    if (thesaurus_opened_) thesaurus_opened_();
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
  try {
    recovery_.Claim(folders_.state);
  } catch (const std::exception& e) {
    recovery_problem_ =
        fmt::format(kMsgRecoveryFolderUnusable, folders_.state.string(), PlainReason(e));
    ShowMessage(recovery_problem_);
  }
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
  if (shown_) return;  // only the first showing offers recovery files
  shown_ = true;
  Handle([&] {
    article_.SetFocus();
    // Said again once the window shows: start-up may have said more since.
    if (!recovery_problem_.empty()) ShowMessage(recovery_problem_);
    if (restore_on_show_.empty()) {
      OfferRecoveries();
    } else {
      RestoreRecovery(restore_on_show_);
    }
    // The automatic save starts only after the offers, so the article it
    // writes is the one the writer chose to go on with.
    platform_.StartTimer(TimerId::kAutoSave, kAutoSaveIntervalMs);
    article_.SetFocus();
  });
}

// Each recovery file of a window that no longer runs is offered in turn,
// oldest first: the first restored becomes this window's article and
// recovery file at once (its old file goes), each further one opens in a
// window of its own. Files kept stay for the next start.
void Workspace::OfferRecoveries() {
  for (const fs::path& folder : folders_.old_drafts) {
    const fs::path old_draft = folder / kOldDraftName;
    std::error_code ec;
    if (!recovery_.Claimed() || !fs::is_regular_file(old_draft, ec)) continue;
    try {
      recovery_.Adopt(old_draft);
    } catch (const std::exception& e) {
      // Left where it is, whole; offered once it can be moved.
      ShowMessage(fmt::format(kMsgOldDraftNotMoved, old_draft.string(), PlainReason(e)));
    }
  }
  bool restored = false;
  for (const OrphanRecovery& orphan : recovery_.FindOrphans()) {
    switch (platform_.OfferRestore(RestoreQuestion(orphan))) {
      case RestoreAnswer::kKeep:
        continue;
      case RestoreAnswer::kDiscard:
        RecoverySlot::Discard(orphan);
        continue;
      case RestoreAnswer::kRestore:
        break;
    }
    if (restored) {
      platform_.OpenRestoredWindow(orphan.path.string());
      continue;
    }
    restored = RestoreRecovery(orphan.path);
  }
}

bool Workspace::RestoreRecovery(const fs::path& recovery_file) {
  try {
    article_.LoadFromString(ReadWholeFile(recovery_file));
  } catch (const LoadCancelled&) {
    // The file stays as it was, offered again at the next start.
    ShowMessage(kMsgRestoreCancelled);
    return false;
  }
  saved_text_.clear();  // nothing of it is saved: it counts as changed
  AutoSave();
  if (recovery_.Written()) RecoverySlot::Discard({recovery_file, {}, {}});
  return true;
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

// A changed article is written; an unchanged one is in its project file (or
// empty), so there is nothing to recover and the recovery file goes.
void Workspace::AutoSave() {
  if (closed_ || !recovery_.Claimed()) return;
  if (!ArticleChanged()) {
    recovery_.Remove();
    return;
  }
  try {
    recovery_.Write(article_.SaveToString());
  } catch (const std::exception& e) {
    auto_save_failed_ = true;
    ShowMessage(fmt::format(kMsgRecoveryNotWritten, PlainReason(e)));
    return;
  }
  if (auto_save_failed_) {
    auto_save_failed_ = false;
    ShowMessage("");
  }
}

bool Workspace::AutoSaveNow() {
  AutoSave();
  return !auto_save_failed_;
}

bool Workspace::QueryClose() {
  if (close_approved_) return true;
  bool approved = false;
  try {
    switch (Ask()) {
      case AskAnswer::kCancel:
        break;
      case AskAnswer::kYes:
        // Only a save that went through; a cancelled save dialog keeps the
        // window open.
        approved = !ArticleChanged();
        break;
      case AskAnswer::kNo:
        discard_chosen_ = true;
        approved = true;
        break;
      case AskAnswer::kNotAsked:
        approved = true;
        break;
    }
  } catch (const std::exception& e) {
    ShowMessage(fmt::format(kMsgNotSaved, PlainReason(e)));
  }
  close_approved_ = approved;
  return approved;
}

void Workspace::Close() {
  if (closed_) return;
  platform_.StopTimer(TimerId::kAutoSave);
  platform_.StopTimer(TimerId::kHideSavePanel);
  // A window that goes without the writer's word (the session killed it,
  // the program was told to quit) keeps its latest text for the next start.
  const bool nothing_to_recover = discard_chosen_ || !ArticleChanged();
  if (!nothing_to_recover) Handle([&] { AutoSave(); });
  closed_ = true;
  recovery_.Release(nothing_to_recover);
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

void Workspace::StartWithMarkerStyle(int index) {
  Handle([&] { ShowMarkerStyle(index); });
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
  // A close that was agreed to and did not happen asks again next time.
  close_approved_ = false;
  discard_chosen_ = false;
  if (!unsaved_mark_) {
    unsaved_mark_ = true;
    ShowTitle();
  }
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
