// "Auto-spin": groups built from the open thesaurus for the words of the
// selection, or of the whole article, put into the article editor word by
// word (so the rest of the text keeps its formatting) as one undo step.
#include <string>
#include <vector>

#include "app/highlight.h"
#include "app/messages.h"
#include "app/workspace.h"
#include "spin/marker_set.h"
#include "spin/utf8.h"
#include "spin/variation.h"
#include "thesaurus/thesaurus_auto_spin.h"

namespace app {

void Workspace::AutoSpin() {
  Handle([&] {
    OpenPendingThesaurus();
    if (!thesaurus_.IsOpen()) {
      ShowMessage(kMsgAutoSpinNoThesaurus);
      return;
    }
    const std::string text = article_.Text();
    const int selStart = article_.SelStart();
    const int selLength = article_.SelLength();
    spin::AutoSpinOptions options;
    options.markers = spin::CurrentMarkers();
    options.maxSynonyms = kAutoSpinSynonyms;
    if (selLength > 0) {
      options.from = spin::ByteOffsetOfChar(text, static_cast<std::size_t>(selStart));
      options.to = spin::ByteOffsetOfChar(
          text, static_cast<std::size_t>(selStart) + static_cast<std::size_t>(selLength));
    }
    const BusyScope busy(platform_);
    spin::AutoSpinResult result;
    struct Cancelled {};
    try {
      // Every lookup happens before the article is touched, so a Cancel
      // during them leaves the article as it was. The progress has no
      // known end: one step per lookup. Without a ranking the lookups run
      // on the platform's worker (the window holds the writer's input back
      // meanwhile, and the thesaurus is used by nothing else); a context
      // model's ranking stays on this thread.
      const auto lookUp = [&](LongWorkProgress& progress) {
        result = thesaurus::AutoSpinWithThesaurus(
            text, thesaurus_, options, {}, auto_spin_ranking_, [&](int done) {
              if (done % kAutoSpinProgressEvery == 0 && !progress.Report(done, -1))
                throw Cancelled{};
            });
      };
      const LongWorkText words{"Auto-spin", "Looking up the article's words\u2026"};
      if (auto_spin_ranking_) {
        Platform::RunHere(platform_, lookUp);
      } else {
        platform_.RunLongWork(words, lookUp);
      }
    } catch (const Cancelled&) {
      ShowMessage(kMsgAutoSpinCancelled);
      return;
    } catch (const std::exception& e) {
      ShowMessage(fmt::format(kMsgAutoSpinUnreadable, e.what()));
      return;
    }
    // Nothing the writer does reaches the article meanwhile; should anything
    // else have changed it, the groups found in the old text are dropped.
    if (article_.Text() != text) {
      ShowMessage(kMsgAutoSpinArticleChanged);
      return;
    }
    if (result.edits.empty()) {
      ShowMessage(selLength > 0 ? kMsgAutoSpinNoneInSelection : kMsgAutoSpinNoneInArticle);
      return;
    }

    // The editor counts characters: the places of the words in characters.
    struct Place {
      int at, length;
    };
    std::vector<Place> places;
    std::size_t counted = 0, chars = 0;
    for (const spin::AutoSpinEdit& edit : result.edits) {
      chars += spin::CharCount(std::string_view(text).substr(counted, edit.begin - counted));
      counted = edit.begin;
      places.push_back(
          {static_cast<int>(chars), static_cast<int>(spin::CharCount(std::string_view(text).substr(
                                        edit.begin, edit.end - edit.begin)))});
    }

    int wrapped = 0, refused = 0;
    {
      flags_.busy = true;
      article_.SuspendRedraw();
      struct Resume {
        RichEditor& editor;
        bool& busy;
        ~Resume() {
          editor.ResumeRedraw();
          busy = false;
        }
      } resume{article_, flags_.busy};
      // Undo brings the article back as it is now, search highlights included.
      article_.BeginUndoStep({}, {});
      RemoveHighlight(article_);
      int grown = 0;
      int caretShift = 0;  // of a caret: the growth of the groups before it
      // From the last word backwards, so the places before it stay valid.
      for (std::size_t k = result.edits.size(); k-- > 0;) {
        const std::string& group = result.edits[k].group;
        const int length = static_cast<int>(spin::CharCount(group));
        article_.Select(places[k].at, places[k].length);
        const Color around = article_.SelColor();
        article_.SetSelText(group);
        article_.Select(places[k].at, length);
        // Protected text refuses the edit: the word is still there, and the
        // group (which starts with a marker, never a letter) is not.
        if (article_.SelText() != group) {
          ++refused;
          continue;
        }
        article_.SetSelColor(spin::NestingColour(around));
        grown += length - places[k].length;
        if (places[k].at + places[k].length <= selStart) {
          caretShift += length - places[k].length;
        } else if (places[k].at < selStart) {
          caretShift += 1;  // inside the word, now after the opening marker
        }
        ++wrapped;
      }
      // A selection covers the same text as before, now with its groups (no
      // group starts before it); a caret stays at the same character.
      if (selLength > 0) {
        article_.Select(selStart, selLength + grown);
      } else {
        article_.Select(selStart + caretShift, 0);
      }
    }
    std::string message = "Auto-spin wrapped " + std::to_string(wrapped) +
                          (wrapped == 1 ? " word" : " words") + " with synonyms";
    if (refused > 0) {
      message += "; " + std::to_string(refused) +
                 (refused == 1 ? " word in protected text stayed as it was"
                               : " words in protected text stayed as they were");
    }
    ShowMessage(message + ".");
    // The variation panel and the target followed the old text: they follow
    // the caret in the new one, as after a click, so that typing into the
    // panel cannot replace a stale span.
    flags_.multiline_mode = false;
    ArticleSelectionChanged();
    RunSearch();
  });
}

}  // namespace app
