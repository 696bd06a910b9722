/*
 * Scores words in a sentence by token splicing: the text is cut into the ids left of a byte span,
 * the ids within it and the ids to its right, masks or the target's own ids are set between the
 * two sides, and the model's log-probabilities are read at the rows of that middle. Scoring given
 * candidates and proposing new words share this cut and the two pass helpers. One helper runs the
 * model afresh; the other keeps its last result under a mutex, the one state that calls share.
 */
#include "model/context_ranker.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/model_error.h"
#include "model/vector_math.h"

namespace model {
namespace {

// The most pieces a candidate may have; room for as many masks is kept when
// a long sentence is cut to the model's length around its target.
constexpr int kMaskRoom = 12;
// Proposals are read from this many of the model's best tokens.
constexpr int kProposalPool = 200;

// U8_NEXT advances i past each code point and gives a negative one for malformed UTF-8, which is
// refused like a digit, hyphen or apostrophe. The length test counts bytes, so "a" is refused
// while a two-byte letter such as "é" passes.
bool IsWordOfLetters(const std::string& word) {
  if (word.size() < 2) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(word.data());
  const auto length = static_cast<int32_t>(word.size());
  for (int32_t i = 0; i < length;) {
    UChar32 cp = 0;
    U8_NEXT(bytes, i, length, cp);
    if (cp < 0 || u_isalpha(cp) == 0) return false;
  }
  return true;
}

// Unicode case folding rather than ASCII lowering, so words in other scripts compare too; "Bank"
// and "bank" both give "bank".
std::string Folded(std::string_view word) {
  std::string folded;
  icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<int32_t>(word.size())))
      .foldCase()
      .toUTF8String(folded);
  return folded;
}

// Works in place on raw logits. Two equal logits of 0 have a log-sum of ln 2, about 0.693, so each
// becomes -0.693, the logarithm of one half.
void LogSoftmax(float* row, int size) {
  const float log_sum = LogSumExp(row, size);
  for (int i = 0; i < size; ++i) row[i] -= log_sum;
}

// Whether candidate is a phrase of several words (split at spaces and
// hyphens) one of which is the target, case folded.
bool PhraseHoldsWord(const std::string& candidate, const std::string& folded_target) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : candidate) {
    if (c == ' ' || c == '-') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // The last word has no separator after it, so the loop leaves it pending here.
  if (!word.empty()) words.push_back(word);
  // A single word is never a phrase, even when it equals the target, so the target itself can
  // still be scored as a candidate.
  if (words.size() < 2) return false;
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return Folded(w) == folded_target; });
}

// Whether the bytes [begin, end) of sentence stand between blanks (or its
// ends): a word there reads as it does alone, which is far cheaper to
// read than the whole sentence again for every candidate.
bool BetweenBlanks(std::string_view sentence, size_t begin, size_t end) {
  const auto blank = [&](size_t at) {
    return at >= sentence.size() || sentence[at] == ' ' || sentence[at] == '\t' ||
           sentence[at] == '\n' || sentence[at] == '\r';
  };
  // Both sides must pass: in "the bank, then" the span of "bank" fails on the comma, and its
  // candidates are then read within the sentence.
  return (begin == 0 || blank(begin - 1)) && blank(end);
}

// Log-probabilities -1 and -3 combine to -2 as a mean and -4 as a sum. pieces must not be 0;
// callers skip candidates without pieces.
double Combine(double sum, size_t pieces, bool mean) {
  return mean ? sum / static_cast<double>(pieces) : sum;
}

}  // namespace

ContextRanker::ContextRanker(const MaskedLanguageModel& model, const Tokenizer& tokenizer)
    : model_(model), tokenizer_(tokenizer) {}

ContextRanker::Place ContextRanker::PlaceOf(std::string_view sentence, size_t begin,
                                            size_t end) const {
  // Callers take substrings with these offsets only after this check has passed. They are byte
  // offsets, not character counts.
  if (begin >= end || end > sentence.size()) {
    throw ModelError(fmt::format("the word's place {}..{} is not inside the sentence's {} bytes",
                                 begin, end, sentence.size()));
  }
  Place place;
  place.left.push_back(tokenizer_.cls_id());
  for (const Token& t : tokenizer_.Encode(sentence)) {
    if (TokenWithin(t, sentence, begin, end)) {
      place.target.push_back(t.id);
    } else if (t.end <= begin) {
      place.left.push_back(t.id);
    } else {
      place.right.push_back(t.id);
    }
  }
  place.right.push_back(tokenizer_.sep_id());
  // A sentence longer than the model takes keeps the context nearest its
  // target.
  const int room = model_.MaxTokens() - kMaskRoom - static_cast<int>(place.target.size());
  while (static_cast<int>(place.left.size() + place.right.size()) > room) {
    if (place.left.size() >= place.right.size() && place.left.size() > 1) {
      place.left.erase(place.left.begin() + 1);
    } else if (place.right.size() > 1) {
      place.right.erase(place.right.begin());
    } else {
      break;
    }
  }
  return place;
}

// The text before begin is unchanged, so the candidate starts at the same offset and only its end
// moves: "shore" put at 4..8 of "the bank, then" is looked for at 4..9.
std::vector<int> ContextRanker::PiecesInPlace(std::string_view sentence, size_t begin, size_t end,
                                              const std::string& candidate) const {
  // The candidate is read where it would stand, so that SentencePiece marks
  // it as a word's start as it would in the text.
  std::string text(sentence.substr(0, begin));
  text += candidate;
  const size_t candidate_end = text.size();
  text += sentence.substr(end);
  std::vector<int> pieces;
  for (const Token& t : tokenizer_.Encode(text)) {
    if (TokenWithin(t, text, begin, candidate_end)) pieces.push_back(t.id);
  }
  return pieces;
}

// rows are positions in ids; row r of the result belongs to position rows[r].
Matrix ContextRanker::LogProbabilities(const std::vector<int>& ids,
                                       const std::vector<int>& rows) const {
  const Matrix hidden = model_.Encode(ids);
  Matrix logits = model_.Logits(hidden, rows);
  for (int r = 0; r < logits.rows; ++r) LogSoftmax(logits.Row(r), logits.cols);
  return logits;
}

Matrix ContextRanker::VisibleLogProbabilities(const std::vector<int>& ids,
                                              const std::vector<int>& rows) const {
  // Held through the model pass too, so a second thread asking for the same ids waits and then
  // finds them kept instead of running the pass again.
  const std::lock_guard lock(kept_mutex_);
  if (ids != kept_ids_) {
    // Each position is computed, not just the requested rows, so that a later call for another
    // word with the same ids finds its rows here.
    std::vector<int> all(ids.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    kept_ = LogProbabilities(ids, all);
    // Set after kept_: if the pass throws, the old ids still describe the old matrix.
    kept_ids_ = ids;
  }
  // Copied out under the lock, since the next call may replace kept_.
  Matrix picked(static_cast<int>(rows.size()), kept_.cols);
  for (int r = 0; r < picked.rows; ++r) {
    std::copy_n(kept_.Row(rows[static_cast<size_t>(r)]), kept_.cols, picked.Row(r));
  }
  return picked;
}

std::vector<double> ContextRanker::Fit(std::string_view sentence, size_t begin, size_t end,
                                       const std::vector<std::string>& candidates,
                                       const FitOptions& options) const {
  // Must come first: it throws on a bad span before the substr calls below use it.
  const Place place = PlaceOf(sentence, begin, end);
  const std::string target = Folded(sentence.substr(begin, end - begin));
  const bool alone = BetweenBlanks(sentence, begin, end);
  std::vector<std::vector<int>> pieces;
  for (const std::string& candidate : candidates) {
    std::vector<int> p;
    if (alone) {
      for (const Token& t : tokenizer_.Encode(candidate)) p.push_back(t.id);
    } else {
      p = PiecesInPlace(sentence, begin, end, candidate);
    }
    // An empty list marks a candidate as out of the running; both schemes skip it, so its score
    // stays at minus infinity.
    if (p.size() > static_cast<size_t>(kMaskRoom) || PhraseHoldsWord(candidate, target)) p.clear();
    pieces.push_back(std::move(p));
  }
  const double nothing = -std::numeric_limits<double>::infinity();
  std::vector<double> masked(candidates.size(), nothing);
  std::vector<double> visible(candidates.size(), nothing);

  if (options.scheme != FitScheme::kVisible) {
    // One pass for each number of pieces among the candidates.
    std::vector<size_t> counts;
    // Candidates of 1, 2 and 1 pieces need two passes, one with a single mask and one with two.
    for (const auto& p : pieces) {
      if (!p.empty() && std::find(counts.begin(), counts.end(), p.size()) == counts.end()) {
        counts.push_back(p.size());
      }
    }
    for (const size_t k : counts) {
      std::vector<int> ids = place.left;
      std::vector<int> rows;
      for (size_t i = 0; i < k; ++i) {
        // With three ids on the left and k = 2, the masks stand at rows 3 and 4.
        rows.push_back(static_cast<int>(ids.size()));
        ids.push_back(tokenizer_.mask_id());
      }
      ids.insert(ids.end(), place.right.begin(), place.right.end());
      const Matrix logp = LogProbabilities(ids, rows);
      for (size_t c = 0; c < candidates.size(); ++c) {
        if (pieces[c].size() != k) continue;
        double sum = 0;
        // Mask i scores piece i. All masks are filled in the same pass, so a later piece is scored
        // without seeing the earlier ones.
        for (size_t i = 0; i < k; ++i) sum += logp.Row(static_cast<int>(i))[pieces[c][i]];
        masked[c] = Combine(sum, k, options.mean);
      }
    }
  }
  // An empty target has no row to read, and target.size() - 1 below would wrap around.
  if (options.scheme != FitScheme::kMasked && !place.target.empty()) {
    std::vector<int> ids = place.left;
    std::vector<int> rows;
    for (const int id : place.target) {
      rows.push_back(static_cast<int>(ids.size()));
      ids.push_back(id);
    }
    ids.insert(ids.end(), place.right.begin(), place.right.end());
    const Matrix logp = VisibleLogProbabilities(ids, rows);
    for (size_t c = 0; c < candidates.size(); ++c) {
      if (pieces[c].empty()) continue;
      double sum = 0;
      for (size_t i = 0; i < pieces[c].size(); ++i) {
        // A candidate longer than the target reads its surplus pieces at the target's last row:
        // three pieces against two use rows 0, 1 and 1.
        const int row = static_cast<int>(std::min(i, place.target.size() - 1));
        sum += logp.Row(row)[pieces[c][i]];
      }
      visible[c] = Combine(sum, pieces[c].size(), options.mean);
    }
  }
  switch (options.scheme) {
    case FitScheme::kMasked:
      return masked;
    case FitScheme::kVisible:
      return visible;
    case FitScheme::kMixed:
      break;
  }
  std::vector<double> mixed(candidates.size());
  for (size_t c = 0; c < candidates.size(); ++c) mixed[c] = (masked[c] + visible[c]) / 2;
  return mixed;
}

std::vector<Proposal> ContextRanker::Propose(std::string_view sentence, size_t begin, size_t end,
                                             int count, FitScheme scheme) const {
  const Place place = PlaceOf(sentence, begin, end);
  // A mask stands for the whole target, however many pieces it has. Otherwise middle is the
  // target's first id and the rest follow, which rebuilds the ids of Fit's visible pass, so the
  // two share the kept result. Either way only the first middle row is read.
  const auto pass = [&](int middle) {
    std::vector<int> ids = place.left;
    const int row = static_cast<int>(ids.size());
    ids.push_back(middle);
    if (middle != tokenizer_.mask_id())
      ids.insert(ids.end(), place.target.begin() + 1, place.target.end());
    ids.insert(ids.end(), place.right.begin(), place.right.end());
    if (middle != tokenizer_.mask_id()) return VisibleLogProbabilities(ids, {row});
    return LogProbabilities(ids, {row});
  };
  // Must precede the passes, because front() and begin() + 1 need a target with at least one id.
  if (place.target.empty()) scheme = FitScheme::kMasked;
  Matrix logp = pass(scheme == FitScheme::kVisible ? place.target.front() : tokenizer_.mask_id());
  if (scheme == FitScheme::kMixed) {
    const Matrix visible = pass(place.target.front());
    for (size_t i = 0; i < logp.values.size(); ++i) {
      logp.values[i] = (logp.values[i] + visible.values[i]) / 2;
    }
  }
  std::vector<int> order(static_cast<size_t>(logp.cols));
  for (int i = 0; i < logp.cols; ++i) order[static_cast<size_t>(i)] = i;
  // Clamped because partial_sort may not be given a middle beyond the end of a small vocabulary.
  const int pool = std::min(kProposalPool, logp.cols);
  const float* scores = logp.Row(0);
  std::partial_sort(order.begin(), order.begin() + pool, order.end(),
                    [&](int a, int b) { return scores[a] > scores[b]; });
  const std::string target = Folded(sentence.substr(begin, end - begin));
  const bool alone = BetweenBlanks(sentence, begin, end);
  std::vector<Proposal> proposals;
  // The filters below may use up the pool first, so fewer than count words can come back; a count
  // of 0 or less gives none.
  for (int i = 0; i < pool && static_cast<int>(proposals.size()) < count; ++i) {
    const int id = order[static_cast<size_t>(i)];
    const std::string word = tokenizer_.WordStart(id);
    if (!IsWordOfLetters(word) || Folded(word) == target) continue;
    // A piece that starts a longer word is not a word of its own: the
    // word must read as this one token where it stands.
    const std::vector<Token> own = tokenizer_.Encode(word);
    if (own.size() != 1 || own.front().id != id) continue;
    if (!alone && PiecesInPlace(sentence, begin, end, word) != std::vector<int>{id}) continue;
    proposals.push_back({word, scores[id]});
  }
  return proposals;
}

double ContextRanker::Similarity(std::string_view a, std::string_view b) const {
  const auto mean_embedding = [&](std::string_view word) {
    std::vector<double> mean(static_cast<size_t>(model_.config().hidden_size), 0.0);
    const std::vector<Token> tokens = tokenizer_.Encode(word);
    for (const Token& t : tokens) {
      const auto row = model_.WordEmbedding(t.id);
      // The sum is not divided by the number of pieces, as a cosine ignores length: (1,0) and
      // (1,2) add up to (2,2), which points the same way as their mean (1,1).
      for (size_t i = 0; i < mean.size(); ++i) mean[i] += row[i];
    }
    return mean;
  };
  const std::vector<double> x = mean_embedding(a);
  const std::vector<double> y = mean_embedding(b);
  double dot = 0;
  double xx = 0;
  double yy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    dot += x[i] * y[i];
    xx += x[i] * x[i];
    yy += y[i] * y[i];
  }
  // A word without tokens leaves a zero vector, which would make the division 0/0.
  if (xx == 0 || yy == 0) return 0;
  return dot / std::sqrt(xx * yy);
}

}  // namespace model
