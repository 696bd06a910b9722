#include "app/marker_style.h"

#include <string>

#include "spin/marker_set.h"

namespace app {
namespace {

// Replacing one character by one moves no other, so the positions found in
// one reading of the text stay valid through the pass.
void ReplaceCharacter(RichEditor& editor, char from, char to) {
  if (from == 0) return;  // the unset marker set
  const std::string text = editor.Text();
  const std::string replacement(1, to);
  for (std::size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + 1)) {
    editor.Select(static_cast<int>(p), 1);
    editor.SetSelText(replacement);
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
