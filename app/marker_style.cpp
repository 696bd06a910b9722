#include "app/marker_style.h"

#include <string>

#include "spin/marker_set.h"
#include "spin/utf8.h"

namespace app {
namespace {

// Replacing one character by one moves no other, so the positions found in
// one reading of the text stay valid through the pass.
void ReplaceCharacter(RichEditor& editor, char from, char to) {
  if (from == 0) return;  // the unset marker set
  const std::string text = editor.Text();
  const std::string replacement(1, to);
  // Markers are ASCII; the editor counts characters, not bytes.
  int position = 0;
  for (char c : text) {
    if (c == from) {
      editor.Select(position, 1);
      editor.SetSelText(replacement);
    }
    position += spin::IsLeadByte(c);
  }
}

}  // namespace

void ApplyMarkerStyle(int index, RichEditor& article, bool& busy, bool focusArticle) {
  const spin::TMarkerSet next = spin::MarkerStyle(index);
  const spin::TMarkerSet old = spin::CurrentMarkers();
  article.SuspendRedraw();
  busy = true;
  try {
    ReplaceCharacter(article, old.Open, next.Open);
    ReplaceCharacter(article, old.Close, next.Close);
    ReplaceCharacter(article, old.Separator, next.Separator);
    spin::CurrentMarkers() = next;
    if (focusArticle) article.SetFocus();
  } catch (...) {
    busy = false;
    article.ResumeRedraw();
    throw;
  }
  busy = false;
  article.ResumeRedraw();
}

}  // namespace app
