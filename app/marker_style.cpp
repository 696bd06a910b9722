#include "app/marker_style.h"

#include <cstdint>
#include <string>
#include <vector>

#include "dataproc/scope_guard.h"
#include "spin/group_markers.h"
#include "spin/marker_set.h"
#include "spin/utf8.h"

namespace app {
namespace {

// The last switch, so that the opposite switch can restore its characters.
struct LastSwitch {
  spin::TMarkerSet from;
  spin::TMarkerSet to;
  std::string text;                 // the article right after the switch
  std::vector<std::int32_t> bytes;  // offsets of the replaced characters
};

LastSwitch& Last() {
  static LastSwitch last;
  return last;
}

char Translated(char c, const spin::TMarkerSet& from, const spin::TMarkerSet& to) {
  if (c == from.Open) return to.Open;
  if (c == from.Close) return to.Close;
  return to.Separator;
}

// The markers to replace: those of the last switch when this one reverses it
// on the same text, else the markers of the article's groups.
std::vector<std::int32_t> MarkersToReplace(const std::string& text, const spin::TMarkerSet& old,
                                           const spin::TMarkerSet& next) {
  const LastSwitch& last = Last();
  if (last.to == old && last.from == next && last.text == text) return last.bytes;
  return spin::GroupMarkerOffsets(text, old);
}

// Replacing one character by one moves no other, so the offsets found in one
// reading of the text stay valid. The editor counts characters, not bytes.
void ReplaceMarkers(RichEditor& editor, const std::string& text,
                    const std::vector<std::int32_t>& bytes, const spin::TMarkerSet& old,
                    const spin::TMarkerSet& next) {
  int position = 0;
  std::size_t scanned = 0;
  for (std::int32_t at : bytes) {
    for (; scanned < static_cast<std::size_t>(at); ++scanned)
      position += spin::IsLeadByte(text[scanned]);
    editor.Select(position, 1);
    editor.SetSelText(std::string(1, Translated(text[scanned], old, next)));
  }
}

}  // namespace

void ApplyMarkerStyle(int index, RichEditor& article, bool& busy, bool focusArticle) {
  const spin::TMarkerSet next = spin::MarkerStyle(index);
  const spin::TMarkerSet old = spin::CurrentMarkers();
  article.SuspendRedraw();
  busy = true;
  dataproc::ScopeGuard resume([&] {
    busy = false;
    article.ResumeRedraw();
  });
  if (old != next) {
    const std::string text = article.Text();
    std::vector<std::int32_t> bytes = MarkersToReplace(text, old, next);
    ReplaceMarkers(article, text, bytes, old, next);
    Last() = {old, next, article.Text(), std::move(bytes)};
  }
  spin::CurrentMarkers() = next;
  if (focusArticle) article.SetFocus();
}

}  // namespace app
