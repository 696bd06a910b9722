// Colouring the chosen text of a rewritten copy in the result view.
#pragma once

#include <vector>

#include "app/rich_editor.h"
#include "spin/rewrite.h"

namespace app {

// The colour of chosen text: blue.
constexpr Color kChoiceColor = Rgb(0, 0, 255);

// For each record in order, selects its Length characters from the 0-based
// position Position - 1 of `result` and colours them blue. The selection is
// left on the last span.
void MarkChoices(RichEditor& result, const std::vector<spin::ChoiceSpan>& spans);
// The same with the records of spin::ChoiceSpans().
void MarkChoices(RichEditor& result);

}  // namespace app
