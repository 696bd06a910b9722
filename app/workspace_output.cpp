// Output of rewritten articles on the Rewrite page: "Copy to clipboard",
// the save panel and the numbered copies it writes.
#include <string>

#include "app/mark_choices.h"
#include "app/messages.h"
#include "app/plain_reason.h"
#include "app/rewritten_copies.h"
#include "app/workspace.h"
#include "spin/group_markers.h"
#include "spin/marker_set.h"
#include "spin/random.h"
#include "spin/rewrite.h"
#include "spin/utf8.h"

namespace app {

namespace {

constexpr const char* kDefaultName = "Article_";
constexpr const char* kDefaultCount = "20";
constexpr size_t kCountBoxMaxLength = 6;       // up to kMaxCopies
constexpr size_t kDifferenceBoxMaxLength = 3;  // up to 100 %
constexpr const char* kCaptionBrowse = "Browse for folder and save";

}  // namespace

namespace {

// When an article without groups of the current style has groups of another
// style (a project written before the style was switched), a hint to switch.
std::string OtherStyleHint(const std::string& text) {
  if (!spin::GroupMarkerOffsets(text, spin::CurrentMarkers()).empty()) return {};
  for (int style = 0; style < spin::kMarkerStyleCount; ++style) {
    const spin::TMarkerSet markers = spin::MarkerStyle(style);
    if (markers == spin::CurrentMarkers()) continue;
    if (!spin::GroupMarkerOffsets(text, markers).empty()) {
      return "Nothing to rewrite: the article's groups are marked " +
             spin::MarkerStyleCaption(style) + ". Choose those markers under Options.";
    }
  }
  return {};
}

}  // namespace

void Workspace::RewriteArticle() {
  Handle([&] {
    result_.SuspendRedraw();
    struct Resume {
      RichEditor& editor;
      ~Resume() { editor.ResumeRedraw(); }
    } resume{result_};
    spin::ChoiceSpans().clear();
    result_.Clear();
    const std::string text = article_.Text();
    // The copy is shown in the article's default format: black, unformatted.
    result_.SetDefaultFormat(default_format_);
    result_.Clear();
    result_.SetSelFormat(default_format_);
    const std::string copy = spin::RewriteArticle(text);
    result_.SetText(copy);
    ShowMessage(copy == text ? OtherStyleHint(text) : std::string());
    result_.SetHideSelection(true);
    MarkChoices(result_);
    result_.SetSelLength(0);
    result_.SetHideSelection(false);
    platform_.SetFocus(FocusTarget::kRewritePanel);
  });
}

void Workspace::CopyToClipboard() {
  Handle([&] {
    result_.SuspendRedraw();
    struct Resume {
      RichEditor& editor;
      ~Resume() { editor.ResumeRedraw(); }
    } resume{result_};
    const int start = result_.SelStart();
    const int length = result_.SelLength();
    if (length == 0) result_.SelectAll();
    platform_.SetClipboardText(result_.SelText());
    result_.Select(start, length);
  });
}

void Workspace::ToggleSavePanel() {
  view_.save_link_caption = kCaptionBrowse;
  view_.save_panel_visible = !view_.save_panel_visible;
  Notify(ViewPart::kSavePanel);
}

void Workspace::SetNameBoxText(const std::string& text) {
  view_.name_box = text;
  Notify(ViewPart::kSavePanel);
}

void Workspace::SetCountBoxText(const std::string& text) {
  view_.count_box = text.substr(0, spin::ByteOffsetOfChar(text, kCountBoxMaxLength));
  Notify(ViewPart::kSavePanel);
}

void Workspace::SetDifferenceBoxText(const std::string& text) {
  view_.difference_box = text.substr(0, spin::ByteOffsetOfChar(text, kDifferenceBoxMaxLength));
  Notify(ViewPart::kSavePanel);
}

bool Workspace::CountBoxAcceptsKey(char key) { return (key >= '0' && key <= '9') || key == '\b'; }

void Workspace::SaveLinkClicked() {
  Handle([&] {
    platform_.StopTimer(TimerId::kHideSavePanel);
    if (view_.name_box.empty()) view_.name_box = kDefaultName;
    if (view_.count_box.empty()) view_.count_box = kDefaultCount;
    Notify(ViewPart::kSavePanel);
    std::optional<std::string> folder = platform_.BrowseForFolder();
    if (!folder) {
      view_.save_panel_visible = false;
      Notify(ViewPart::kSavePanel);
      return;
    }
    SavedCopies saved;
    try {
      const BusyScope busy(platform_);
      const int count = ParseCount(view_.count_box);
      if (count > kMaxCopies) throw EConvertError(fmt::format(kMsgTooManyCopies, count));
      saved = SaveCopies(*folder, view_.name_box, count, ParseMinDifference(view_.difference_box));
    } catch (const CopiesCancelled& stopped) {
      ShowMessage(fmt::format(kMsgCopiesCancelled, stopped.saved, view_.count_box, *folder));
      return;
    } catch (const std::exception& e) {
      // The panel stays open with its caption, so the writer can pick another folder.
      ShowMessage(fmt::format(kMsgCopiesNotSaved, *folder, PlainReason(e)));
      return;
    }
    // The status line keeps what the caption shows only for a moment, and
    // says plainly when fewer copies than asked could be made.
    const std::string shortfall = ShortfallLine(saved);
    ShowMessage(shortfall.empty() ? SavedLine(saved) : shortfall);
    view_.save_link_caption = SavedLine(saved);
    Notify(ViewPart::kSavePanel);
    platform_.ProcessPendingRepaints();
    // The panel closes a moment later, so the caption can be read.
    platform_.StartTimer(TimerId::kHideSavePanel, kSavedCaptionMs);
  });
}

std::string Workspace::RewriteOnce(const std::string& text) { return spin::RewriteArticle(text); }

SavedCopies Workspace::SaveCopies(const std::string& folder, const std::string& name, int count,
                                  double minDifference) {
  const std::string text = article_.Text();
  // The run's seed comes from the program's generator (seeded from the clock
  // at start-up); each copy then draws from its own seed, so a copy thrown
  // away for being too close does not change the ones after it.
  const std::uint64_t runSeed =
      (std::uint64_t{spin::RandomIndex(0xFFFFFFFFu)} << 32) | spin::RandomIndex(0xFFFFFFFFu);
  // The copies are made and written away from the window's thread, from
  // the copy of the article above and a spelling check of their own.
  const CopySpelling spelling = copy_spelling_ ? copy_spelling_() : CopySpelling();
  SavedCopies saved;
  platform_.RunLongWork(
      {"Saving the copies", "Saving copy %1 of %2\u2026"}, [&](LongWorkProgress& progress) {
        saved = WriteCopies(
            folder, name, count, minDifference, runSeed,
            [&](std::uint64_t seed) {
              spin::SeedRandom(seed);
              return RewriteOnce(text);
            },
            spelling, [&](int done, int total) { return progress.Report(done, total); });
      });
  return saved;
}

}  // namespace app
