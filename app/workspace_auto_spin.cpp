// "Auto-spin": groups built from the open thesaurus for the words of the
// selection, or of the whole article, put into the article editor word by
// word (so the rest of the text keeps its formatting) as one undo step.
#include <algorithm>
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

bool Workspace::AutoSpin() {
  bool applied = false;
  Handle([&] {
    const std::string text = article_.Text();
    const int selStart = article_.SelStart();
    const int selLength = article_.SelLength();
    const std::optional<spin::AutoSpinResult> result =
        AutoSpinLookups(text, selStart, selLength, auto_spin_ranking_);
    if (!result) return;
    // Nothing the writer does reaches the article while the lookups run on
    // the worker; should anything else have changed it, the groups found in
    // the old text are dropped.
    if (article_.Text() != text) {
      ShowMessage(kMsgAutoSpinArticleChanged);
      return;
    }
    ApplyAutoSpin(text, selStart, selLength, *result);
    applied = true;
  });
  return applied;
}

std::optional<AutoSpinJob> Workspace::BeginAutoSpin(bool proposals) {
  std::optional<AutoSpinJob> job;
  Handle([&] {
    AutoSpinJob begun;
    begun.text = article_.Text();
    begun.sel_start = article_.SelStart();
    begun.sel_length = article_.SelLength();
    begun.thesaurus_index = view_.thesaurus_index;
    begun.marker_style = view_.marker_style;
    begun.proposals = proposals;
    begun.language = thesaurus_.IsOpen() ? thesaurus::CollationLanguage(thesaurus_.CollationName())
                                         : std::string("en");
    // Every word's alternatives are recorded in the thesaurus' order; with
    // proposals, a word's candidates when the model may propose for it
    // (which auto-spin asks just before it ranks the word).
    std::optional<thesaurus::WordCandidates> proposable;
    const auto record = [&](std::string_view, std::size_t begin, std::size_t end,
                            const std::vector<std::string>& alternatives) {
      AutoSpinJob::Place place;
      place.begin = begin;
      place.end = end;
      place.alternatives = alternatives;
      if (proposable) {
        place.proposable = true;
        place.candidates = std::move(*proposable);
        proposable.reset();
      }
      begun.places.push_back(std::move(place));
      std::vector<std::size_t> all(alternatives.size());
      for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
      return all;
    };
    thesaurus::ModelProposals recorded;
    if (proposals) {
      recorded.propose = [&](std::string_view, std::size_t, std::size_t,
                             const thesaurus::WordCandidates& candidates) {
        proposable = candidates;
        return std::vector<std::string>{};
      };
      recorded.rank = [&](std::string_view text, std::size_t begin, std::size_t end,
                          const std::vector<std::string>& alternatives,
                          std::size_t) { return record(text, begin, end, alternatives); };
    }
    if (AutoSpinLookups(begun.text, begun.sel_start, begun.sel_length, record, recorded)) {
      job = std::move(begun);
    }
  });
  return job;
}

bool Workspace::FinishAutoSpin(const AutoSpinJob& job,
                               const std::vector<std::vector<std::size_t>>& rankings) {
  std::vector<RankedPlace> ranked;
  ranked.reserve(rankings.size());
  for (const std::vector<std::size_t>& order : rankings) ranked.push_back({order, {}, {}});
  return FinishAutoSpin(job, ranked);
}

bool Workspace::FinishAutoSpin(const AutoSpinJob& job, const std::vector<RankedPlace>& rankings) {
  if (article_.Text() != job.text || article_.SelStart() != job.sel_start ||
      article_.SelLength() != job.sel_length || view_.thesaurus_index != job.thesaurus_index ||
      view_.marker_style != job.marker_style || rankings.size() != job.places.size()) {
    ShowMessage(kMsgAutoSpinTextChanged);
    return false;
  }
  bool applied = false;
  Handle([&] {
    // The same lookups again, in the same order, each answered with its
    // ranking; a place that differs from the one ranked stops it all.
    struct Moved {};
    std::size_t next = 0;
    // With proposals, the alternatives end with those the guard kept.
    const auto replayed = [&](std::size_t begin, std::size_t end,
                              const std::vector<std::string>& alternatives, std::size_t proposed) {
      if (next >= job.places.size() || job.places[next].begin != begin ||
          job.places[next].end != end || proposed > alternatives.size() ||
          !std::equal(alternatives.begin(), alternatives.begin() + static_cast<long>(proposed),
                      job.places[next].alternatives.begin(), job.places[next].alternatives.end())) {
        throw Moved{};
      }
      std::vector<std::size_t> ranking = rankings[next++].order;
      std::erase_if(ranking, [&](std::size_t i) { return i >= alternatives.size(); });
      return ranking;
    };
    const auto replay = [&](std::string_view, std::size_t begin, std::size_t end,
                            const std::vector<std::string>& alternatives) {
      return replayed(begin, end, alternatives, alternatives.size());
    };
    // The guard sees the proposals and cosines the worker saw.
    thesaurus::ModelProposals proposals;
    if (job.proposals) {
      proposals.propose = [&](std::string_view, std::size_t, std::size_t,
                              const thesaurus::WordCandidates&) {
        return next < rankings.size() ? rankings[next].proposed : std::vector<std::string>{};
      };
      proposals.similarity = [&](std::string_view, std::string_view proposal) {
        if (next >= rankings.size()) return 0.0;
        const RankedPlace& place = rankings[next];
        for (std::size_t i = 0; i < place.proposed.size() && i < place.similarities.size(); ++i) {
          if (place.proposed[i] == proposal) return place.similarities[i];
        }
        return 0.0;
      };
      proposals.minSimilarity = job.minSimilarity;
      proposals.rank = [&](std::string_view, std::size_t begin, std::size_t end,
                           const std::vector<std::string>& alternatives, std::size_t proposed) {
        return replayed(begin, end, alternatives, proposed);
      };
    }
    std::optional<spin::AutoSpinResult> result;
    try {
      result = AutoSpinLookups(job.text, job.sel_start, job.sel_length, replay, proposals);
    } catch (const Moved&) {
      ShowMessage(kMsgAutoSpinTextChanged);
      return;
    }
    if (!result) return;
    ApplyAutoSpin(job.text, job.sel_start, job.sel_length, *result);
    applied = true;
  });
  return applied;
}

void Workspace::AutoSpinCancelled() { ShowMessage(kMsgAutoSpinCancelled); }

std::optional<spin::AutoSpinResult> Workspace::AutoSpinLookups(
    const std::string& text, int selStart, int selLength,
    const thesaurus::AlternativeRanking& ranking, const thesaurus::ModelProposals& proposals) {
  OpenPendingThesaurus();
  if (!thesaurus_.IsOpen()) {
    ShowMessage(kMsgAutoSpinNoThesaurus);
    return std::nullopt;
  }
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
    // known end: one step per lookup. Without a ranking or the model's
    // proposals the lookups run on the platform's worker (the windows hold
    // the writer's input back meanwhile, and nothing else uses the
    // thesaurus); a ranking (a context model's, or the record and replay of
    // BeginAutoSpin and FinishAutoSpin) keeps them on this thread.
    const auto lookUp = [&](LongWorkProgress& progress) {
      result = thesaurus::AutoSpinWithThesaurus(
          text, thesaurus_, options, {}, ranking,
          [&](int done) {
            if (done % kAutoSpinProgressEvery == 0 && !progress.Report(done, -1)) throw Cancelled{};
          },
          proposals);
    };
    if (ranking || proposals.propose || proposals.similarity) {
      Platform::RunHere(platform_, lookUp);
    } else {
      platform_.RunLongWork({"Auto-spin", "Looking up the article's words\u2026"}, lookUp);
    }
  } catch (const Cancelled&) {
    ShowMessage(kMsgAutoSpinCancelled);
    return std::nullopt;
  } catch (const std::exception& e) {
    ShowMessage(fmt::format(kMsgAutoSpinUnreadable, e.what()));
    return std::nullopt;
  }
  if (result.edits.empty()) {
    ShowMessage(selLength > 0 ? kMsgAutoSpinNoneInSelection : kMsgAutoSpinNoneInArticle);
    return std::nullopt;
  }
  return result;
}

void Workspace::ApplyAutoSpin(const std::string& text, int selStart, int selLength,
                              const spin::AutoSpinResult& result) {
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
}

}  // namespace app
