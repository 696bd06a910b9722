// Synonym quality on a lexical-substitution trial set, read from the folder
// given on the command line (run by hand, never by the build or the tests):
//   lexsub_trial TRIAL_DIR MODEL [WORDNET_DIR | THESAURUS.tdb LANGUAGE]
// TRIAL_DIR holds trial.xml and trial.gold; MODEL is a model folder or a
// downloaded hub name. The thesaurus candidates come from WORDNET_DIR
// (default /usr/share/wordnet): the synonyms of every sense of the
// target's lemma and part of speech in sense order, then broader terms
// (similar adjectives); or from a thesaurus file through the program's
// candidate layer (senses of the word's part of speech, in its form), for
// the language given ("de", "ru", ...).
// Prints best P, oot P and P@1 for each candidate source and ranking, with
// the time per sentence.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/context_ranker.h"
#include "model/fit_quality.h"
#include "model/hub_client.h"
#include "model/masked_language_model.h"
#include "model/tokenizer.h"
#include "morphology/english_forms.h"
#include "morphology/hunspell_dictionary.h"
#include "morphology/shared_dictionaries.h"
#include "thesaurus/proposal_guard.h"
#include "thesaurus/talc_thesaurus.h"
#include "thesaurus/word_candidates.h"
#include "thesaurus/wordnet_antonyms.h"

namespace {

// One marked word in its sentence. begin and end are byte offsets into the unescaped sentence, end
// just past the word. gold maps lower-case substitutes to their counts, and total is the sum of
// those counts, so a count divided by total is a substitute's share of the answers.
struct Instance {
  std::string item;  // "bright.a"
  std::string id;
  std::string sentence;
  size_t begin = 0;
  size_t end = 0;
  std::map<std::string, int> gold;
  int total = 0;
};

// Works byte by byte, so in the default C locale only ASCII letters change and the bytes of a
// UTF-8 letter stay as they are. The cast matters because tolower is undefined for a negative
// char. Gold keys and guesses both go through here, which is what makes them comparable.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Unescape(std::string s) {
  const std::pair<const char*, const char*> entities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
  for (const auto& [from, to] : entities) {
    // The search goes on one byte after the character just written, so a "&" that came out of
    // "&amp;" is not read again as the start of the same entity: "&amp;amp;" ends as "&amp;".
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) {
      s.replace(at, std::string(from).size(), to);
    }
  }
  return s;
}

// Reads the sentences first and then joins the gold to them by the key "item id". An instance
// without a gold line keeps total 0, which Credit later skips; a gold line without an instance is
// dropped.
std::vector<Instance> ReadTrial(const std::string& dir) {
  std::ifstream xml(dir + "/trial.xml");
  std::stringstream text;
  text << xml.rdbuf();
  const std::string all = text.str();
  std::vector<Instance> instances;
  const std::regex lexelt("<lexelt item=\"([^\"]+)\">");
  const std::regex instance("<instance id=\"([^\"]+)\">\\s*<context>([\\s\\S]*?)</context>");
  std::string item;
  auto lex_begin = std::sregex_iterator(all.begin(), all.end(), lexelt);
  // The start of each lexelt element with its name, in document order. The instances are matched
  // by a second regex over the same text, so position is what ties an instance to its lexelt.
  std::vector<std::pair<size_t, std::string>> items;
  for (auto it = lex_begin; it != std::sregex_iterator(); ++it) {
    items.emplace_back(static_cast<size_t>(it->position()), (*it)[1]);
  }
  for (auto it = std::sregex_iterator(all.begin(), all.end(), instance);
       it != std::sregex_iterator(); ++it) {
    Instance in;
    // The list runs in document order and later matches overwrite earlier ones, so the name left
    // at the end is that of the last lexelt opened before this instance.
    for (const auto& [at, name] : items) {
      if (at < static_cast<size_t>(it->position())) in.item = name;
    }
    in.id = (*it)[1];
    std::string context = (*it)[2];
    const size_t head = context.find("<head>");
    const size_t head_end = context.find("</head>");
    // The three parts are unescaped apart from each other so that the offsets count bytes of the
    // final sentence. With "A &amp; B " before the marker, before becomes "A & B " and begin is 6,
    // not 10. The 6 and 7 added below are the lengths of the opening and closing head tags.
    const std::string before = Unescape(context.substr(0, head));
    const std::string word = Unescape(context.substr(head + 6, head_end - head - 6));
    const std::string after = Unescape(context.substr(head_end + 7));
    in.sentence = before;
    in.sentence += word;
    in.sentence += after;
    in.begin = before.size();
    in.end = before.size() + word.size();
    instances.push_back(in);
  }
  std::ifstream gold(dir + "/trial.gold");
  std::map<std::string, Instance*> by_key;
  // The map holds pointers into the vector, so it may be filled only after the last push_back: a
  // vector that grows moves its elements and would leave them dangling.
  for (Instance& in : instances) by_key[in.item + " " + in.id] = &in;
  std::string line;
  while (std::getline(gold, line)) {
    const size_t sep = line.find(" :: ");
    if (sep == std::string::npos) continue;
    const auto found = by_key.find(line.substr(0, sep));
    if (found == by_key.end()) continue;
    std::stringstream subs(line.substr(sep + 4));
    std::string sub;
    // A line such as "bright.a 1 :: full of light 2;clever 3;" is cut at the semicolons, and each
    // piece at its last space, so a substitute of several words stays whole: "full of light" with
    // 2. A piece without a space is passed over.
    while (std::getline(subs, sub, ';')) {
      const size_t space = sub.find_last_of(' ');
      if (space == std::string::npos) continue;
      const int count = std::atoi(sub.c_str() + space + 1);
      // Adds instead of assigning, so substitutes that differ only in case share one entry and
      // total still equals the sum of the entries.
      found->second->gold[Lower(sub.substr(0, space))] += count;
      found->second->total += count;
    }
  }
  return instances;
}

// WordNet's synonyms of a lemma, sense by sense, then the related synsets.
class WordNet {
 public:
  explicit WordNet(std::string dir) : dir_(std::move(dir)) {}

  // Works in two steps: the index file gives the byte offsets of the lemma's synsets in sense
  // order, then the data file is read at those offsets. The words of the lemma's own synsets come
  // first, those of the related synsets after them. A lemma that is not in the index gives an
  // empty list.
  std::vector<std::string> Candidates(const std::string& lemma, char pos) {
    // Any letter other than n, v and a falls through to the adverb files.
    const std::string file = pos == 'n' ? "noun" : pos == 'v' ? "verb" : pos == 'a' ? "adj" : "adv";
    std::ifstream index(dir_ + "/index." + file);
    std::string line;
    std::vector<long> offsets;
    const std::string key = Lower(lemma);
    while (std::getline(index, line)) {
      // The space after the key makes this a match of the whole lemma: "run " does not match the
      // line of "runner".
      if (line.rfind(key + " ", 0) != 0) continue;
      std::stringstream fields(line);
      std::string w, p;
      int synsets = 0, pointers = 0;
      // An index line holds the lemma, part of speech, number of synsets and number of pointer
      // symbols, then the symbols themselves, two more counts and at last the offsets. w is reused
      // to read past the fields that are not needed; skipping one too few would take a count for
      // an offset.
      fields >> w >> p >> synsets >> pointers;
      for (int i = 0; i < pointers; ++i) fields >> w;
      fields >> w >> w;
      for (int i = 0; i < synsets; ++i) {
        long offset = 0;
        fields >> offset;
        offsets.push_back(offset);
      }
      break;
    }
    std::ifstream data(dir_ + "/data." + file);
    std::vector<std::string> out;
    // Starting with the lemma itself keeps it out of its own synonyms. A word that turns up in
    // several senses stays at its first, highest place, compared without regard to case.
    std::set<std::string> seen{key};
    std::vector<long> related;
    const auto add_synset = [&](long offset, bool keep_related) {
      // A read that failed leaves the stream's error flag set, and a seek on such a stream does
      // nothing. Clearing first makes each synset's lookup independent of the one before.
      data.clear();
      data.seekg(offset);
      std::string entry;
      std::getline(data, entry);
      std::stringstream fields(entry);
      std::string skip, type, hex;
      fields >> skip >> skip >> type >> hex;
      // The word count in a data line is written in hexadecimal, so "0a" means ten words. The
      // pointer count further down is decimal.
      const int words = std::stoi(hex, nullptr, 16);
      for (int i = 0; i < words; ++i) {
        std::string word, lex;
        fields >> word >> lex;
        // Adjectives can carry a syntactic marker in brackets, as in "galore(ip)", which is cut
        // off here. Words without one pass unchanged, because substr up to npos takes the whole
        // string.
        word = word.substr(0, word.find('('));
        for (char& c : word) {
          if (c == '_') c = ' ';
        }
        if (seen.insert(Lower(word)).second) out.push_back(word);
      }
      int pointers = 0;
      fields >> pointers;
      for (int i = 0; i < pointers; ++i) {
        std::string symbol, target_pos, source;
        long target = 0;
        fields >> symbol >> target >> target_pos >> source;
        // "@" points to a broader term and "&" to a similar adjective; the other relations are
        // read only to get past their four fields.
        if (keep_related && (symbol == "@" || symbol == "&")) related.push_back(target);
      }
    };
    for (const long offset : offsets) add_synset(offset, true);
    // Passing false limits the walk to one step away from the lemma. It also keeps the loop valid:
    // with true, add_synset would append to related while this loop iterates over it.
    for (const long offset : related) add_synset(offset, false);
    return out;
  }

 private:
  std::string dir_;
};

// The candidate in the target's form, by the target's English suffix: what
// the model reads in its place (the answer stays the lemma).
std::string InForm(const std::string& candidate, const std::string& lemma,
                   const std::string& target, char pos) {
  // Finds which suffix the target has beyond its lemma and puts the same one on the candidate by
  // simple spelling rules, without a dictionary.
  const std::string t = Lower(target);
  const std::string l = Lower(lemma);
  if (t == l) return candidate;
  std::string suffix;
  // The order decides: "es" stands before "s", so "watches" gives "es". A suffix that the lemma
  // ends in as well is not counted as an inflection: "fed" from "feed" ends in "ed", but so does
  // "feed".
  for (const char* s : {"ing", "ed", "est", "er", "es", "s", "ly"}) {
    if (t.size() > std::string(s).size() && t.ends_with(s) && !l.ends_with(s)) {
      suffix = s;
      break;
    }
  }
  // Irregular forms such as "ran" for "run" match no suffix, and the candidate is then read in its
  // dictionary form.
  if (suffix.empty()) return candidate;
  const size_t space = candidate.find(' ');
  // In a verb phrase the first word takes the ending, otherwise the last: "look at" becomes
  // "looking at", "solar day" becomes "solar days". For a single word, npos + 1 wraps to 0, so the
  // second branch takes the whole candidate.
  std::string word =
      pos == 'v' ? candidate.substr(0, space) : candidate.substr(candidate.rfind(' ') + 1);
  // A final "e" goes before a suffix that starts with a vowel: "provide" with "ing" gives
  // "providing", "large" with "er" gives "larger".
  if ((suffix == "ing" || suffix == "ed" || suffix == "er" || suffix == "est") &&
      word.ends_with("e")) {
    word.pop_back();
  }
  // The target's "es" may be due to its own stem, so it shrinks to "s" unless the candidate needs
  // it too. For the target "watches", "look" becomes "looks" and "catch" becomes "catches".
  if (suffix == "es" && !(word.ends_with("s") || word.ends_with("x") || word.ends_with("ch") ||
                          word.ends_with("sh"))) {
    suffix = "s";
  }
  word += suffix;
  if (pos == 'v') return space == std::string::npos ? word : word + candidate.substr(space);
  const size_t last = candidate.rfind(' ');
  return last == std::string::npos ? word : candidate.substr(0, last + 1) + word;
}

// Running sums for one line of the result table. best and oot add up one share per answered
// instance and become averages only in Print, so a Score can be filled instance by instance in any
// order.
struct Score {
  double best = 0;
  double oot = 0;
  int top1 = 0;
  int answered = 0;
  double seconds = 0;
  size_t kept = 0;  // alternatives kept, over every instance
};

// With gold clever 3 and smart 1 (total 4), the guesses "smart, clever" add 1/4 to best, 4/4 to
// oot and 1 to top1. An instance without guesses or without gold adds nothing, not even to
// answered, so the results are precision over what was answered, and the answered column must be
// read beside them.
void Credit(Score& score, const Instance& in, const std::vector<std::string>& guesses) {
  if (guesses.empty() || in.total == 0) return;
  ++score.answered;
  const auto count = [&](const std::string& g) {
    const auto it = in.gold.find(Lower(g));
    return it == in.gold.end() ? 0 : it->second;
  };
  score.best += static_cast<double>(count(guesses[0])) / in.total;
  double oot = 0;
  // Only the first ten guesses count, and their sum is not divided by how many there are, so a
  // longer list can only raise this figure.
  for (size_t i = 0; i < guesses.size() && i < 10; ++i) oot += count(guesses[i]);
  score.oot += oot / in.total;
  if (count(guesses[0]) > 0) ++score.top1;
}

void Print(const std::string& name, const Score& s, size_t instances) {
  // With nothing answered the divisor becomes 1, which prints zeros instead of dividing by zero.
  // The precisions are averaged over the answered instances, but the time over all of them.
  const double n = s.answered == 0 ? 1 : s.answered;
  std::printf("%-46s best P %5.2f  oot P %5.2f  P@1 %5.1f %%  answered %3d/%zu  %7.1f ms/sentence",
              name.c_str(), 100 * s.best / n, 100 * s.oot / n, 100.0 * s.top1 / n, s.answered,
              instances, 1000 * s.seconds / static_cast<double>(instances));
  if (s.kept > 0) std::printf("  %.1f kept a word", static_cast<double>(s.kept) / n);
  std::printf("\n");
}

// Sorts places rather than words, so that fit[i] goes on belonging to words[i]; both lists must
// run in parallel. The prior charges a word for its place in the input: at 0.5 the first loses 0,
// the second 0.35 and the tenth 1.15. With prior 0 the fit alone decides, and the stable sort
// keeps equal scores in input order.
std::vector<std::string> Ordered(const std::vector<std::string>& words,
                                 const std::vector<double>& fit, double prior) {
  std::vector<size_t> order(words.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<double> score(words.size());
  for (size_t i = 0; i < words.size(); ++i) score[i] = fit[i] - prior * std::log(1.0 + i);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return score[a] > score[b]; });
  std::vector<std::string> out;
  for (const size_t i : order) {
    // Words whose score is infinite or not a number get no place at all, so the result can be
    // shorter than the input, or empty.
    if (std::isfinite(score[i])) out.push_back(words[i]);
  }
  return out;
}

}  // namespace

// An answer of the model's own in the target's form, as the gold's lemma:
// "sprints" for "runs" is "sprint".
std::string AsLemma(const std::string& word, const std::string& target, const std::string& lemma,
                    morphology::HunspellDictionary* dictionary) {
  // If the target already stands in its lemma form, the model's words are taken to be in
  // dictionary form too and pass unchanged.
  if (dictionary == nullptr || Lower(target) == Lower(lemma)) return word;
  // Takes the first reading that is not a base form. A word that has none, or that the analysis
  // does not know, is returned as it came.
  for (const morphology::EnglishReading& r : morphology::AnalyzeEnglish(Lower(word), *dictionary)) {
    if (r.form != morphology::EnglishForm::kBase) return r.lemma;
  }
  return word;
}

namespace {

// Quotes and backslashes are escaped, and control bytes become spaces, so one instance stays on
// one line. The cast to unsigned char lets the bytes of UTF-8 letters through: as a signed char
// they would be negative, count as below 0x20 and turn into spaces.
std::string Json(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// JSON has no infinity and no NaN, so such a fit is written as a very low number that still sorts
// behind ordinary ones.
std::string Number(double d) {
  if (!std::isfinite(d)) return "-1e9";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", d);
  return buffer;
}

// The model's own words for the word at [begin, end) of the sentence that
// the guard keeps, vouched for by the thesaurus' candidates (as synonyms of
// one sense) or by the embeddings.
std::vector<std::string> GuardedProposals(
    const Instance& in, std::size_t begin, std::size_t end, const std::string& lemma,
    const std::vector<std::string>& candidates, const std::vector<std::string>& forms,
    const std::string& language, morphology::HunspellDictionary* dictionary,
    const model::ContextRanker& ranker, double minSimilarity) {
  thesaurus::WordCandidates known;
  known.headword = lemma;
  thesaurus::Sense sense;
  // forms[i] must be the inflected text of candidates[i]. All candidates go into a single sense,
  // so the guard sees them as synonyms of each other whatever senses they came from.
  for (size_t i = 0; i < candidates.size(); ++i) {
    sense.terms.push_back({candidates[i], thesaurus::Relation::kSynonym});
    thesaurus::Candidate c;
    c.text = forms[i];
    c.term = candidates[i];
    known.candidates.push_back(c);
  }
  known.senses.push_back(sense);
  std::vector<std::string> proposed;
  for (const auto& p : ranker.Propose(in.sentence, begin, end, 30, model::FitScheme::kVisible)) {
    proposed.push_back(p.word);
  }
  // The antonym list is passed for English alone; for other languages the guard gets a null
  // pointer in its place. The similarity callback holds the ranker by reference, which is enough
  // because the guard ends with this function.
  thesaurus::ProposalGuard guard(
      language, dictionary, language == "en" ? &thesaurus::WordNetAntonyms::English() : nullptr,
      [&](std::string_view a, std::string_view b) { return ranker.Similarity(a, b); },
      {.minSimilarity = minSimilarity});
  return guard.Keep(in.sentence, begin, end, known, proposed);
}

// One instance for tuning offline: gold, the thesaurus' candidates (term,
// form, sense, relation, rarity) and the guarded proposals, each with its
// visible and masked fits and its embedding cosine to the target.
void DumpInstance(std::ofstream& out, const Instance& in, const model::ContextRanker& ranker,
                  const thesaurus::WordCandidates* found,
                  const std::vector<std::string>& candidates, const std::vector<std::string>& forms,
                  const std::string& language, morphology::HunspellDictionary* dictionary,
                  const std::string& target, const std::string& lemma, std::size_t begin,
                  std::size_t end) {
  // The model reads each candidate in the span it replaces, a preceding
  // "a"/"an" of the candidate layer's included, as the program does.
  const std::string spanned = in.sentence.substr(begin, end - begin);
  // words holds the answers compared with the gold, in_form what the model reads; both grow
  // together. sense, relation and rarity keep the length of the thesaurus' candidates, which is
  // how the output loop tells proposals apart.
  std::vector<std::string> words = candidates;
  std::vector<std::string> in_form = forms;
  std::vector<int> sense(candidates.size(), 0), relation(candidates.size(), 0);
  std::vector<double> rarity(candidates.size(), 0);
  if (found != nullptr) {
    // Repeats the removal of duplicate terms that Run made when it built candidates, so that k
    // stays in step with that list. If one of the two changes, the other must change with it, or
    // the values land on the wrong word or past the end.
    std::vector<std::string> seen;
    size_t k = 0;
    for (const thesaurus::Candidate& c : found->candidates) {
      if (std::find(seen.begin(), seen.end(), c.term) != seen.end()) continue;
      seen.push_back(c.term);
      sense[k] = c.sense;
      relation[k] = static_cast<int>(c.relation);
      rarity[k] = c.rarity;
      ++k;
    }
  }
  if (!candidates.empty()) {
    for (const std::string& k : GuardedProposals(in, begin, end, lemma, candidates, forms, language,
                                                 dictionary, ranker, 0.35)) {
      const std::string answer = language == "en" ? AsLemma(k, target, lemma, dictionary) : k;
      // Compared as lemmas, so a proposal that repeats a thesaurus term, or an earlier proposal in
      // another form, is left out.
      if (std::find(words.begin(), words.end(), answer) != words.end()) continue;
      words.push_back(answer);
      in_form.push_back(k);
    }
  }
  std::vector<double> visible, masked;
  if (!in_form.empty()) {
    visible = ranker.Fit(in.sentence, begin, end, in_form, {model::FitScheme::kVisible});
    masked = ranker.Fit(in.sentence, begin, end, in_form, {model::FitScheme::kMasked});
  }
  out << "{\"key\":" << Json(in.item + " " + in.id) << ",\"total\":" << in.total << ",\"gold\":{";
  bool first = true;
  for (const auto& [g, n] : in.gold) {
    out << (first ? "" : ",") << Json(g) << ":" << n;
    first = false;
  }
  // The number of thesaurus words tells a reader of the file where the proposals begin in the list
  // that follows.
  out << "},\"thesaurus\":" << candidates.size() << ",\"words\":[";
  for (size_t i = 0; i < words.size(); ++i) {
    // The index is past the end of sense and relation for the model's proposals, which are written
    // with -1 there and with rarity 0. With the WordNet folder as source, the thesaurus words have
    // 0 in all three.
    out << (i ? "," : "") << "{\"w\":" << Json(words[i]) << ",\"form\":" << Json(in_form[i])
        << ",\"vis\":" << Number(visible[i]) << ",\"mask\":" << Number(masked[i])
        << ",\"cos\":" << Number(ranker.Similarity(spanned, in_form[i]))
        << ",\"sense\":" << (i < sense.size() ? sense[i] : -1)
        << ",\"rel\":" << (i < relation.size() ? relation[i] : -1)
        << ",\"rarity\":" << Number(i < rarity.size() ? rarity[i] : 0) << "}";
  }
  out << "]}\n";
}

}  // namespace

// Credits each instance to many named settings in turn, all starting from the same candidates and
// forms, and prints the table after the last instance.
static int Run(int argc, char** argv) {
  // --proposals: only the settings with the model's own proposals (and the
  // thesaurus' alone, to compare).
  bool only_proposals = false;
  // --dump FILE: each instance's candidates and guarded proposals with
  // their fits (both schemes), cosines and sense places, one JSON line
  // each, for tuning the order offline (bench/model/tune_first_place.py).
  std::string dump_path;
  // Collects what is left once the options are taken out, so options may stand anywhere and the
  // positional arguments keep their numbers. argv[0] stays in, which is why the trial folder is at
  // 1. A "--dump" with nothing after it counts as a positional argument.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--proposals") {
      only_proposals = true;
    } else if (std::string(argv[i]) == "--dump" && i + 1 < argc) {
      dump_path = argv[++i];
    } else {
      args.push_back(argv[i]);
    }
  }
  argc = static_cast<int>(args.size());
  argv = args.data();
  if (argc < 3) {
    std::fprintf(stderr, "usage: lexsub_trial TRIAL_DIR MODEL [WORDNET_DIR]\n");
    return 2;
  }
  const std::vector<Instance> instances = ReadTrial(argv[1]);
  // Only the path is stored here. When the source is a thesaurus file the object exists but is
  // never asked for candidates.
  WordNet wordnet(argc > 3 ? argv[3] : "/usr/share/wordnet");
  // The program's own candidate layer over a thesaurus file, when given.
  thesaurus::TalcThesaurus talc;
  // Declared before the finder, which is given its raw pointer, so that the dictionary is
  // destroyed after it.
  std::unique_ptr<morphology::HunspellDictionary> dictionary;
  std::unique_ptr<thesaurus::CandidateFinder> finder;
  const std::string source = argc > 3 ? argv[3] : "";
  // The language argument takes effect only together with a .tdb file; the WordNet path is always
  // treated as English.
  const std::string language = source.ends_with(".tdb") && argc > 4 ? argv[4] : "en";
  if (source.ends_with(".tdb")) {
    talc.Open(source, "table");
    dictionary = morphology::HunspellDictionary::OpenLanguage(language);
    finder = std::make_unique<thesaurus::CandidateFinder>(talc, language, dictionary.get());
  }
  const auto folder = model::FindModelFolder(model::HubSettingsFromEnvironment(), argv[2]);
  model::SetModelThreads(2);
  const model::MaskedLanguageModel lm(folder.string());
  const auto tokenizer = model::LoadTokenizer(folder.string());
  const model::ContextRanker ranker(lm, *tokenizer);
  std::printf("%zu instances, model %s, 2 threads\n", instances.size(), argv[2]);
  // Holds the dictionary of the chosen language, so for "de" it is the German one. Its uses with
  // AsLemma are guarded by a test for "en".
  const auto english = morphology::SharedDictionary(language);
  // The quality setting's floors for this model's vocabulary.
  const double floor_shift = model::TuningOf(lm.config().vocab_size).floorShift;

  std::map<std::string, Score> scores;
  std::vector<std::string> names;
  // The map sorts by name, so names keeps the order in which settings were first credited, and the
  // table is printed in that order. A name that comes up again adds to the same Score.
  const auto score_of = [&](const std::string& name) -> Score& {
    if (!scores.contains(name)) names.push_back(name);
    return scores[name];
  };
  using Clock = std::chrono::steady_clock;
  std::ofstream dump;
  if (!dump_path.empty()) dump.open(dump_path);
  for (const Instance& in : instances) {
    // "bright.a" splits at its last dot into the lemma "bright" and the part of speech 'a'.
    const std::string lemma = in.item.substr(0, in.item.rfind('.'));
    const char pos = in.item.back();
    const std::string target = in.sentence.substr(in.begin, in.end - in.begin);
    std::vector<std::string> candidates;
    std::vector<std::string> forms;
    // The span the model reads the candidates in: the candidate layer's,
    // which may take a preceding "a"/"an" (its forms agree with it) or a
    // multi-word entry, as the program and brakvel-spin score them.
    std::size_t begin = in.begin;
    std::size_t end = in.end;
    thesaurus::WordCandidates found;
    if (finder) {
      found = finder->Find(in.sentence, in.begin, in.end);
      begin = found.begin;
      end = found.end;
      // Answers are the thesaurus' terms (the word alone, as the gold is);
      // the model reads them in the word's form.
      for (const thesaurus::Candidate& c : found.candidates) {
        // Answers are judged as terms, so when several candidates share a term only the first and
        // its form are kept. Both lists are appended together, and the code below relies on the
        // same index in each.
        if (std::find(candidates.begin(), candidates.end(), c.term) != candidates.end()) continue;
        candidates.push_back(c.term);
        forms.push_back(c.text);
      }
    } else {
      candidates = wordnet.Candidates(lemma, pos);
      forms.reserve(candidates.size());
      for (const std::string& c : candidates) forms.push_back(InForm(c, lemma, target, pos));
    }
    Credit(score_of("thesaurus, sense order (no model)"), in, candidates);
    // What the candidates replace; the embedding cosines are taken to it.
    const std::string spanned = in.sentence.substr(begin, end - begin);
    // As auto-spin: proposals for the word alone (after an article the span
    // takes along, agreeing with each), none for a span of several words.
    const std::optional<thesaurus::ProposalPlace> place =
        thesaurus::ProposalPlaceOf(language, in.sentence, begin, end);
    const bool proposable = place.has_value();
    const auto spanForm = [&place](const std::string& word) {
      return place ? thesaurus::InSpan(*place, word) : word;
    };
    // Dumping takes the place of the trial: the instance is written and the rankings are skipped,
    // so the table at the end holds just the line credited above.
    if (dump.is_open()) {
      DumpInstance(dump, in, ranker, finder ? &found : nullptr, candidates, forms, language,
                   english.get(), target, lemma, begin, end);
      continue;
    }
    // The best any order of these candidates could do.
    std::vector<std::string> oracle = candidates;
    // Sorts by the gold counts themselves, with 0 for words the gold does not have. The stable
    // sort leaves words of equal count in thesaurus order.
    std::stable_sort(oracle.begin(), oracle.end(), [&](const std::string& a, const std::string& b) {
      const auto ca = in.gold.contains(Lower(a)) ? in.gold.at(Lower(a)) : 0;
      const auto cb = in.gold.contains(Lower(b)) ? in.gold.at(Lower(b)) : 0;
      return ca > cb;
    });
    Credit(score_of("thesaurus, oracle order (ceiling)"), in, oracle);

    struct Variant {
      const char* name;
      model::FitOptions options;
      double prior;
    };
    const std::vector<Variant> all_variants = {
        {"thesaurus, masked, mean of pieces", {model::FitScheme::kMasked, true}, 0},
        {"thesaurus, masked, sum of pieces", {model::FitScheme::kMasked, false}, 0},
        {"thesaurus, visible, mean of pieces", {model::FitScheme::kVisible, true}, 0},
        {"thesaurus, mixed, mean of pieces", {model::FitScheme::kMixed, true}, 0},
        {"thesaurus, mixed, mean + sense order 0.5", {model::FitScheme::kMixed, true}, 0.5},
        {"thesaurus, mixed, mean + sense order 1.0", {model::FitScheme::kMixed, true}, 1.0},
        {"thesaurus, visible, mean + sense order 0.5", {model::FitScheme::kVisible, true}, 0.5},
    };
    // Index 2 is the visible scheme with the mean of pieces and no prior, the baseline for the
    // proposals. It depends on the order of the list above: an entry put in before it changes what
    // --proposals runs.
    const std::vector<Variant> variants =
        only_proposals ? std::vector<Variant>{all_variants[2]} : all_variants;
    for (const Variant& v : variants) {
      const auto start = Clock::now();
      const std::vector<double> fits = forms.empty()
                                           ? std::vector<double>{}
                                           : ranker.Fit(in.sentence, begin, end, forms, v.options);
      Score& s = score_of(v.name);
      s.seconds += std::chrono::duration<double>(Clock::now() - start).count();
      Credit(s, in, Ordered(candidates, fits, v.prior));
    }
    if (!only_proposals) {
      // The quality setting over the visible scheme: what is kept, how good.
      const auto fits = forms.empty() ? std::vector<double>{}
                                      : ranker.Fit(in.sentence, begin, end, forms,
                                                   {model::FitScheme::kVisible, true});
      const std::pair<const char*, model::FitQuality> settings[] = {
          {"quality strict (visible)", model::FitQuality::kStrict},
          {"quality balanced (visible)", model::FitQuality::kBalanced},
          {"quality adventurous (visible)", model::FitQuality::kAdventurous}};
      for (const auto& [name, quality] : settings) {
        std::vector<std::string> kept;
        // The result is a list of indices into fits, which has one entry per candidate, so each
        // index can be used on candidates directly.
        for (const std::size_t i : model::KeepByFit(fits, quality, floor_shift)) {
          kept.push_back(candidates[i]);
        }
        Score& s = score_of(name);
        s.kept += kept.size();
        Credit(s, in, kept);
      }
    }
    // The model's own proposals through the guard, with the thesaurus'
    // candidates: the thesaurus' ranked first and the proposals after
    // them, or all ranked together by their fit.
    {
      thesaurus::WordCandidates known;
      known.headword = lemma;
      thesaurus::Sense sense;
      for (size_t i = 0; i < candidates.size(); ++i) {
        sense.terms.push_back({candidates[i], thesaurus::Relation::kSynonym});
        thesaurus::Candidate c;
        c.text = forms[i];
        c.term = candidates[i];
        known.candidates.push_back(c);
      }
      known.senses.push_back(sense);
      // How the proposals join the thesaurus' ranked candidates: after
      // them; ranked together by fit; together with the thesaurus' best
      // kept first; together with the proposals' fits lowered by a margin.
      // margin: lowers the proposals' fits; weight: adds the embedding
      // cosine to the target, times weight, to every word's fit.
      enum class Join { kAfter, kTogether, kBestFirst, kOracle };
      struct Setting {
        const char* name;
        model::FitScheme propose;
        // The lowest cosine passed to the guard. A value below -1, which no cosine can reach,
        // turns the guard off: all proposals are then taken as they come.
        double similarity;
        Join join;
        double margin = 0;
        double weight = 0;
        bool first = false;  // the first place by the tuning's first-place weights
      };
      const model::FitScheme kVisible = model::FitScheme::kVisible;
      // The name is also the key under which scores are collected, so each must differ from the
      // others, or two settings would be added into one line.
      const Setting settings[] = {
          {"+ guarded proposals (visible, sim 0.35), after", kVisible, 0.35, Join::kAfter},
          {"+ guarded proposals (visible, sim 0.35), together", kVisible, 0.35, Join::kTogether},
          {"+ guarded proposals (visible, sim 0.35), margin 2", kVisible, 0.35, Join::kTogether, 2},
          {"+ guarded proposals (visible, sim 0.35), margin 4", kVisible, 0.35, Join::kTogether, 4},
          {"+ guarded proposals (visible, sim 0.35), margin 6", kVisible, 0.35, Join::kTogether, 6},
          {"+ guarded proposals (visible, sim 0.35), margin 4, cosine x2", kVisible, 0.35,
           Join::kTogether, 4, 2},
          {"+ guarded proposals (visible, sim 0.35), margin 4, cosine x2, first place", kVisible,
           0.35, Join::kTogether, 4, 2, true},
          {"+ guarded proposals (visible, sim 0.35), margin 4, cosine x4", kVisible, 0.35,
           Join::kTogether, 4, 4},
          {"+ guarded proposals (visible, sim 0.35), margin 5, cosine x4", kVisible, 0.35,
           Join::kTogether, 5, 4},
          {"+ guarded proposals (visible, sim 0.35), margin 5, cosine x6", kVisible, 0.35,
           Join::kTogether, 5, 6},
          {"+ guarded proposals (visible, sim 0.5), margin 4", kVisible, 0.5, Join::kTogether, 4},
          {"+ guarded proposals (visible, sim 0.6), margin 4", kVisible, 0.6, Join::kTogether, 4},
          {"+ guarded proposals (mixed, sim 0.35), margin 4, cosine x4", model::FitScheme::kMixed,
           0.35, Join::kTogether, 4, 4},
          {"+ unguarded proposals (visible), margin 4, cosine x4", kVisible, -2, Join::kTogether, 4,
           4},
          {"+ guarded proposals (visible, sim 0.35), oracle order (ceiling)", kVisible, 0.35,
           Join::kOracle},
      };
      for (const Setting& setting : settings) {
        // The clock covers ranking the thesaurus, proposing, guarding and the joint fit. All of it
        // is done again for each setting, so that the times can be compared.
        const auto start = Clock::now();
        const auto fits = forms.empty() ? std::vector<double>{}
                                        : ranker.Fit(in.sentence, begin, end, forms,
                                                     {model::FitScheme::kVisible, true});
        std::vector<std::string> ranked = Ordered(candidates, fits, 0);
        std::vector<std::string> proposed;
        std::vector<double> proposed_fits;
        if (place) {
          for (const auto& p :
               ranker.Propose(in.sentence, place->begin, place->end, 30, setting.propose)) {
            proposed.push_back(p.word);
          }
        }
        thesaurus::ProposalGuard guard(
            language, english.get(),
            language == "en" ? &thesaurus::WordNetAntonyms::English() : nullptr,
            [&](std::string_view a, std::string_view b) { return ranker.Similarity(a, b); },
            {.minSimilarity = setting.similarity});
        // As auto-spin: a word the thesaurus does not know gets none.
        std::vector<std::string> kept =
            candidates.empty() || !proposable ? std::vector<std::string>{}
            : setting.similarity < -1
                ? proposed
                : guard.Keep(in.sentence, place->begin, place->end, known, proposed);
        std::vector<std::string> answers;
        answers.reserve(kept.size());
        // answers[i] is the lemma of kept[i]. The gold is matched with the first, while the model
        // reads the second.
        for (const std::string& k : kept)
          answers.push_back(language == "en" ? AsLemma(k, target, lemma, english.get()) : k);
        std::vector<std::string> guesses;
        if (setting.join == Join::kAfter) {
          guesses = ranked;
          for (const std::string& a : answers) {
            if (std::find(guesses.begin(), guesses.end(), a) == guesses.end()) guesses.push_back(a);
          }
        } else {
          std::vector<std::string> words = candidates;
          std::vector<std::string> in_form = forms;
          for (size_t i = 0; i < kept.size(); ++i) {
            if (std::find(words.begin(), words.end(), answers[i]) != words.end()) continue;
            words.push_back(answers[i]);
            in_form.push_back(spanForm(kept[i]));
          }
          std::vector<double> all = in_form.empty()
                                        ? std::vector<double>{}
                                        : ranker.Fit(in.sentence, begin, end, in_form,
                                                     {model::FitScheme::kVisible, true});
          // Indices from candidates.size() on are proposals, and only they pay the margin; the
          // cosine is added to every word. At margin 4 and weight 2, a proposal with fit -1 and
          // cosine 0.6 gets -1 - 4 + 1.2 = -3.8 and falls behind a thesaurus word with fit -3 and
          // cosine 0.5, which gets -2.
          for (size_t i = 0; i < all.size(); ++i) {
            if (i >= candidates.size()) all[i] -= setting.margin;
            if (setting.weight != 0)
              all[i] += setting.weight * ranker.Similarity(spanned, in_form[i]);
          }
          if (setting.join == Join::kOracle) {
            guesses = words;
            std::stable_sort(
                guesses.begin(), guesses.end(), [&](const std::string& a, const std::string& b) {
                  const auto ca = in.gold.contains(Lower(a)) ? in.gold.at(Lower(a)) : 0;
                  const auto cb = in.gold.contains(Lower(b)) ? in.gold.at(Lower(b)) : 0;
                  return ca > cb;
                });
          } else {
            guesses = Ordered(words, all, 0);
          }
          if (setting.first && !guesses.empty()) {
            // As KeepByTunedFit places the first: fit + cosine, less the
            // thesaurus order's or the proposals' weight.
            const model::ModelTuning tuning = model::TuningOf(lm.config().vocab_size);
            double best = -INFINITY;
            size_t chosen = 0;
            for (size_t i = 0; i < all.size(); ++i) {
              // all[i] already carries this setting's margin and cosine, so both are taken out
              // first to get back the plain fit: -3.8 + 4 - 1.2 is -1 again. Only then are the
              // tuning's own weights applied.
              double score = all[i] + (i >= candidates.size() ? setting.margin : 0) -
                             setting.weight * ranker.Similarity(spanned, in_form[i]);
              score += tuning.firstCosineWeight * ranker.Similarity(spanned, in_form[i]);
              // A thesaurus word pays more the later it stands, the first nothing since log1p(0)
              // is 0; a proposal pays a fixed amount wherever it stands.
              score -= i < candidates.size()
                           ? tuning.firstOrderWeight * std::log1p(static_cast<double>(i))
                           : tuning.firstProposalMargin;
              if (std::isfinite(score) && score > best) {
                best = score;
                chosen = i;
              }
            }
            if (std::isfinite(best)) {
              // Erasing the word before inserting it moves it to the front without listing it
              // twice; the rest keep their order. If no score was finite, the ranking stays as it
              // was.
              std::erase(guesses, words[chosen]);
              guesses.insert(guesses.begin(), words[chosen]);
            }
          }
          if (setting.join == Join::kBestFirst && !ranked.empty()) {
            std::erase(guesses, ranked.front());
            guesses.insert(guesses.begin(), ranked.front());
          }
        }
        Score& s = score_of(std::string("thesaurus ") + setting.name);
        s.seconds += std::chrono::duration<double>(Clock::now() - start).count();
        // Here kept holds the proposals that came through, without the thesaurus' words, so the
        // "kept a word" figure of these lines means something else than in the quality settings.
        s.kept += kept.size();
        Credit(s, in, guesses);
      }
    }
    {
      // The quality settings as auto-spin applies them with this model's
      // tuning: its proposals (when it makes them) through the guard.
      const model::ModelTuning tuning = model::TuningOf(lm.config().vocab_size);
      const auto start = Clock::now();
      std::vector<std::string> words = candidates;
      std::vector<std::string> in_form = forms;
      // Without thesaurus candidates, or where the span is not a single word, the settings below
      // judge the thesaurus list alone.
      if (tuning.proposals && !candidates.empty() && proposable) {
        for (const std::string& k :
             GuardedProposals(in, place->begin, place->end, lemma, candidates, forms, language,
                              english.get(), ranker, tuning.minSimilarity)) {
          const std::string answer =
              language == "en" ? AsLemma(k, target, lemma, english.get()) : k;
          if (std::find(words.begin(), words.end(), answer) != words.end()) continue;
          words.push_back(answer);
          in_form.push_back(spanForm(k));
        }
      }
      const std::vector<double> fits =
          in_form.empty()
              ? std::vector<double>{}
              : ranker.Fit(in.sentence, begin, end, in_form, {model::FitScheme::kVisible, true});
      std::vector<double> near;
      near.reserve(in_form.size());
      for (const std::string& w : in_form) near.push_back(ranker.Similarity(spanned, w));
      // The fits and cosines are computed once for the three settings, and each is charged the
      // full time, as if it had run alone.
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      const std::pair<const char*, model::FitQuality> settings[] = {
          {"tuned strict", model::FitQuality::kStrict},
          {"tuned balanced", model::FitQuality::kBalanced},
          {"tuned adventurous", model::FitQuality::kAdventurous}};
      for (const auto& [name, quality] : settings) {
        std::vector<std::string> kept;
        // fits, near and words run in parallel, with the thesaurus' words first. candidates.size()
        // tells the function where the proposals start, and the indices it returns point into the
        // joint list.
        for (const std::size_t i :
             model::KeepByTunedFit(fits, candidates.size(), near, tuning, quality)) {
          kept.push_back(words[i]);
        }
        Score& s = score_of(std::string(name) + (tuning.proposals ? ", with proposals" : ""));
        s.kept += kept.size();
        s.seconds += seconds;
        Credit(s, in, kept);
      }
    }
    if (only_proposals) continue;
    for (const auto scheme : {model::FitScheme::kMasked, model::FitScheme::kVisible}) {
      const auto start = Clock::now();
      const auto proposals = ranker.Propose(in.sentence, begin, end, 10, scheme);
      Score& s = score_of(scheme == model::FitScheme::kMasked
                              ? "model's own proposals, masked (no thesaurus)"
                              : "model's own proposals, visible (no thesaurus)");
      s.seconds += std::chrono::duration<double>(Clock::now() - start).count();
      std::vector<std::string> words;
      words.reserve(proposals.size());
      for (const auto& p : proposals) words.push_back(p.word);
      Credit(s, in, words);
    }
    {
      // Thesaurus candidates and the model's proposals that the embeddings
      // hold near the target, ranked together by the visible scheme.
      const auto start = Clock::now();
      std::vector<std::string> words = candidates;
      std::vector<std::string> in_form = forms;
      for (const auto& p :
           ranker.Propose(in.sentence, begin, end, 10, model::FitScheme::kVisible)) {
        // A proposal joins only if the thesaurus does not list it already and its cosine to the
        // replaced text is at least 0.35. No guard and no tuning take part here.
        if (std::find(words.begin(), words.end(), p.word) == words.end() &&
            ranker.Similarity(spanned, p.word) >= 0.35) {
          words.push_back(p.word);
          in_form.push_back(p.word);
        }
      }
      const auto fits = in_form.empty() ? std::vector<double>{}
                                        : ranker.Fit(in.sentence, begin, end, in_form,
                                                     {model::FitScheme::kVisible, true});
      Score& s = score_of("thesaurus + vouched proposals, visible");
      s.seconds += std::chrono::duration<double>(Clock::now() - start).count();
      Credit(s, in, Ordered(words, fits, 0));
    }
  }
  // Passes the number of all instances, so a setting that answered few of them shows it in the
  // answered column.
  for (const std::string& name : names) Print(name, scores[name], instances.size());
  return 0;
}

// Turns an exception from anywhere in the run, such as a number that std::stoi cannot read, into a
// message and exit code 1. Wrong usage returns 2 from Run.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lexsub_trial: %s\n", e.what());
    return 1;
  }
}
