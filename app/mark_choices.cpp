/*
 * Selects each span, shifting its 1-based position to the editor's 0-based one, and colours it:
 * {8, 4} covers characters 7 to 10.
 */
#include "app/mark_choices.h"

namespace app {

void MarkChoices(RichEditor& result, const std::vector<spin::ChoiceSpan>& spans) {
  for (const spin::ChoiceSpan& span : spans) {
    result.Select(static_cast<int>(span.Position - 1), static_cast<int>(span.Length));
    result.SetSelColor(kChoiceColor);
  }
}

void MarkChoices(RichEditor& result) { MarkChoices(result, spin::ChoiceSpans()); }

}  // namespace app
