// Changing the marker style: the article editor's markers are rewritten into
// the new style's characters and the new style becomes the current marker set
// of the process (spin/marker_set.h).
#pragma once

#include "app/rich_editor.h"

namespace app {

// Makes style `index` (0..4; std::out_of_range otherwise) current. In
// `article`, the markers of its groups (spin/group_markers.h) become the new
// style's characters, each replaced where it stands so its format stays;
// marker-like characters outside groups are the writer's text and stay. A
// switch straight back to the previous style, with the article unchanged
// since, restores exactly the characters the switch replaced, so the round
// trip gives the text back even where the new style's characters already
// stood in it. The unset marker set of start-up has nothing to replace. Redrawing
// is suspended and `busy` is set meanwhile, so the selection changes that the
// rewriting raises are ignored; with `focusArticle` the article editor gets
// the focus before `busy` is cleared.
void ApplyMarkerStyle(int index, RichEditor& article, bool& busy, bool focusArticle);

}  // namespace app
