// Variation editing: the group built from the variation panel replaces the
// target in the article at once, coloured by its nesting depth; the
// multi-line mode with its protected template lines; "Apply to all"; and the
// panel's "Paste".
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/highlight.h"
#include "app/workspace.h"
#include "spin/caret_scan.h"
#include "spin/marker_set.h"
#include "spin/string_manager.h"
#include "spin/utf8.h"
#include "spin/variation.h"

namespace app {

namespace {

constexpr Color kTemplateColour = Rgb(0, 0, 128);  // navy

}  // namespace

std::vector<std::string> Workspace::VariationPanelLines() const {
  std::vector<std::string> lines;
  const int count = variations_.LineCount();
  lines.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) lines.push_back(variations_.Line(i));
  // Line 0 of an empty panel reads as the empty text.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

std::string Workspace::BuildGroup(bool capital) const {
  if (flags_.multiline_mode) {
    std::vector<std::string> options;
    for (const std::string& option : multiline_options_)
      if (!option.empty()) options.push_back(option);
    return spin::BuildGroup(options, capital, spin::CurrentMarkers());
  }
  return spin::BuildGroup(VariationPanelLines(), capital, spin::CurrentMarkers());
}

void Workspace::ColourByNesting() { article_.SetSelColor(spin::NestingColour(caret_colour_)); }

void Workspace::ApplyVariation(const std::vector<std::string>& strings) {
  flags_.busy = true;
  if (article_.SelLength() > 0)
    target_ = {article_.SelStart(), article_.SelStart() + article_.SelLength()};
  article_.Select(target_.start, target_.end - target_.start);
  if (strings.empty()) {
    flags_.busy = false;
    return;
  }
  const std::string group = BuildGroup(spin::StartsWithCapital(strings.front()));
  // Each group built (each synonym clicked) is a step of its own.
  article_.BeginUndoStep({}, {});
  // The editor may have clamped a target that the article no longer reaches;
  // the group goes where the selection really is.
  const int start = article_.SelStart();
  article_.SetSelText(group);
  target_ = {start, start + static_cast<int>(spin::CharCount(group))};
  article_.Select(target_.start, target_.end - target_.start);
  ColourByNesting();
  flags_.busy = false;
}

void Workspace::VariationPanelChanged() {
  // 1.
  if (flags_.busy || flags_.mouse_down) return;
  // 2.
  flags_.busy = true;
  RemoveHighlight(article_);
  flags_.busy = false;
  // 3. Filling the panel from the article's selection change applies nothing.
  if (article_.Line(0).empty() || article_.Focused() || filling_panel_) return;
  // 4.
  if (flags_.multiline_mode) {
    multiline_options_ = spin::SplitMultilineOptions(variations_.Text(), kTemplateLine,
                                                     spin::CurrentMarkers().Separator);
    ApplyVariation(multiline_options_);
  } else {
    ApplyVariation(VariationPanelLines());
  }
  // 5.
  RunSearch();
}

void Workspace::InsertMultilineVariation() {
  Handle([&] {
    // 1.
    flags_.multiline_mode = true;
    flags_.busy = true;
    // 2. The template line, with the line break before it (or after it, as
    //    the first line), so that no option can be joined to it.
    variations_.AppendLine(kTemplateLine);
    const std::string text = variations_.Text();
    const int length = static_cast<int>(std::strlen(kTemplateLine));
    const int at = static_cast<int>(
        spin::CharCount(std::string_view(text).substr(0, text.rfind(kTemplateLine))));
    int from = at;
    int to = at + length;
    if (at >= 2) {
      from -= 2;
    } else if (to + 2 <= static_cast<int>(spin::CharCount(text))) {
      to += 2;
    }
    variations_.Select(from, to - from);
    // 3.
    variations_.SetSelFormat(default_format_);
    variations_.SetSelBold(true);
    variations_.SetSelUnderline(true);
    variations_.SetSelColor(kTemplateColour);
    variations_.SetSelProtected(true);
    // 4.
    variations_.SetSelStart(static_cast<int>(spin::CharCount(variations_.Text())));
    // 5. The queued Enter starts the empty line the next option is typed on.
    variations_.SetFocus();
    platform_.QueueKeyPress(keys::kReturn);
    // 6.
    variations_.SetSelFormat(default_format_);
    variations_.SetFocus();
    flags_.busy = false;
  });
}

void Workspace::ApplyToAll() {
  Handle([&] {
    flags_.busy = true;
    article_.BeginUndoStep({}, {});
    RemoveHighlight(article_);
    // 1.
    const std::string text = article_.Text();
    const std::string word = variations_.Line(0);
    if (word.empty()) {
      flags_.busy = false;
      return;
    }
    const int n = static_cast<int>(spin::CharCount(word));
    const int skip = target_.start + 2;
    const int panel_length = static_cast<int>(spin::CharCount(variations_.Text()));
    // 2. Every whole-word occurrence, without regard to case; positions in
    //    characters, 1-based.
    const spin::TStringManager& sm = spin::StringManager();
    std::vector<std::pair<int, std::string>> found;
    std::size_t counted = 0;  // bytes of `text` whose characters `chars` counts
    std::size_t chars = 0;
    spin::TextPos bytes = 0;
    for (spin::TextPos p = sm.PosWordText(word, text, spin::WordDelims, 1, &bytes); p != 0;
         p = sm.PosWordText(word, text, spin::WordDelims, p + 1, &bytes)) {
      const auto at = static_cast<std::size_t>(p - 1);
      chars += spin::CharCount(std::string_view(text).substr(counted, at - counted));
      counted = at;
      found.emplace_back(static_cast<int>(chars) + 1,
                         text.substr(at, static_cast<std::size_t>(bytes)));
    }
    // 3. From the last backwards, so the recorded positions stay valid.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
      const int p = it->first;
      article_.Select(p - 1, n);
      if (skip <= p && p <= skip + panel_length) continue;  // inside the group at the target
      const bool capital = spin::StartsWithCapital(it->second);
      ColourByNesting();
      article_.SetSelText(BuildGroup(capital));
    }
    // 4.
    flags_.busy = false;
    RunSearch();
  });
}

void Workspace::PasteIntoVariationPanel() {
  Handle([&] {
    const std::string trimmed = spin::TrimControls(platform_.ClipboardText());
    platform_.SetClipboardText(trimmed);
    variations_.PasteFromClipboard();
  });
}

}  // namespace app
