// ArticleStatus: what the status line under the article says, worked out
// without a window: the article's groups and copies, the group around the
// caret with its options and copies, and the markup problems with the places
// to underline and their messages.
//
// Update re-reads the article (one pass, like one rewrite); the texts and
// places it answers with stay those of the last update. After that, the
// article's edits are noted as they happen (Edited) and Refresh measures only
// the text near them (ArticleChunks); as long as the article has no markup
// problem nothing more is read, and the caret's group is found in its chunk.
// When it has problems, their places and messages need the whole article:
// Refresh says so and the caller gives it to UpdatePlaces. Places and carets
// are 0-based character positions (code points) in the text given to Update,
// as the editor contract counts them; a caret is found from the nearest of
// the places Update noted every few thousand characters, so a caret move
// costs the same in an article of any length. One object per article
// editor, used by the user-interface thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/article_chunks.h"
#include "spin/article_stats.h"
#include "spin/marker_set.h"
#include "spin/markup_check.h"

namespace app {

class ArticleStatus {
 public:
  // Keeps of `text`, until the next update, only what finding a caret
  // needs: the stretches that are not ASCII.
  void Update(std::string_view text, const spin::TMarkerSet& markers);
  // The article's characters [start, start + removed) were replaced by
  // `inserted` characters since the last update.
  void Edited(std::size_t start, std::size_t removed, std::size_t inserted) {
    chunks_.Replace(start, removed, inserted);
  }
  // Measures the edits noted since the last update, reading the article
  // through `read`, which must give the article as it stands until the next
  // update. False when the article has markup problems: then the answers
  // other than ArticleText wait for UpdatePlaces.
  bool Refresh(ArticleChunks::Reader read);
  // Reads the whole article, which Refresh has measured, for the problems'
  // places and the caret.
  void UpdatePlaces(std::string_view text);

  // "no groups", "1 group, 2 copies", "2,000 groups, about 3.2 × 10^954 copies".
  std::string ArticleText() const;
  // The group around a caret standing before character `caret` (after its Open, at
  // or before its Close): "this group: 3 options, 5 copies"; empty outside groups.
  std::string CaretText(std::size_t caret);
  // "1 markup problem", "3 markup problems"; empty when there is none.
  std::string ProblemsText() const;

  // In text order; each marks the one marker character at its offset.
  const std::vector<spin::MarkupProblem>& Problems() const { return problems_; }
  // The character position of problem `index`'s marker.
  std::size_t ProblemPosition(std::size_t index) const { return problemPositions_[index]; }
  // The index of the first problem at or after a caret before character `caret`
  // (the window selects a problem's marker, leaving the caret after it, so a
  // second click goes on to the next one); the first problem again after the
  // last; -1 when there is none.
  int NextProblem(std::size_t caret) const;

 private:
  ArticleChunks chunks_;
  ArticleChunks::Reader read_;  // the article as of the last Refresh
  bool whole_ = true;           // the places come from the whole article (Update, UpdatePlaces)
  spin::TMarkerSet markers_;
  spin::ArticleStats stats_;
  std::vector<spin::MarkupProblem> problems_;
  std::vector<std::size_t> problemPositions_;
  // The byte offset of character `chars` of the article (its end when there
  // are fewer).
  std::size_t ByteOffset(std::size_t chars) const;

  std::size_t size_ = 0;  // the bytes of the article of the last update
  // The article's copies as the line shows them, kept while the count stays
  // (writing it out takes long for a count of thousands of digits). An
  // article has at least one copy: the first update always writes it.
  spin::BigUnsigned shownCopies_ = 0;
  std::string copiesText_;
  // The byte offset of every kStepChars-th character, from character 0, and
  // the bytes of each step (its characters up to the next) that is not
  // ASCII; an ASCII step's bytes are its characters, and it keeps none.
  std::vector<std::size_t> steps_;
  std::vector<std::string> stepBytes_;
};

}  // namespace app
