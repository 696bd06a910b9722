// Changing the marker style: the article editor's markers are rewritten into
// the new style's characters and the new style becomes the current marker set
// of the process (spin/marker_set.h).
#pragma once

#include "app/rich_editor.h"

namespace app {

// Makes style `index` (0..4; std::out_of_range otherwise) current. In
// `article`, every occurrence of the old Open becomes the new Open, then every
// old Close the new Close, then every old Separator the new Separator, inside
// groups or not, each character replaced where it stands so its format stays.
// The unset marker set of start-up has no characters to replace. Redrawing
// is suspended and `busy` is set meanwhile, so the selection changes that the
// rewriting raises are ignored; with `focusArticle` the article editor gets
// the focus before `busy` is cleared.
void ApplyMarkerStyle(int index, RichEditor& article, bool& busy, bool focusArticle);

}  // namespace app
