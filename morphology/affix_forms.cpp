/*
 * Loads a dictionary's suffix rules and its entries' flags into two maps, then inflects a word by
 * analogy with another. Inflect finds the rules that turn the lemma into the word, scores the
 * synonym's own rules against them, and answers only when the best score yields a single form.
 * Rules are matched in UTF-32, so that strip lengths and condition places count characters, while
 * entries are keyed by their UTF-8 text. SharedAffixForms keeps one loaded object per language tag
 * behind a mutex.
 */
#include "morphology/affix_forms.h"

#include <unicode/utf8.h>

#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

namespace morphology {
namespace {

// Ill-formed bytes are left out, so the result may be shorter than the input suggests, or empty.
std::u32string ToUtf32(std::string_view s) {
  std::u32string out;
  std::int32_t i = 0;
  const std::int32_t n = static_cast<std::int32_t>(s.size());
  while (i < n) {
    UChar32 c;
    U8_NEXT(s.data(), i, n, c);
    if (c >= 0) out += static_cast<char32_t>(c);
  }
  return out;
}

std::string ToUtf8(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    char buffer[4];
    std::int32_t length = 0;
    UBool error = false;
    U8_APPEND(buffer, length, 4, static_cast<UChar32>(c), error);
    if (!error) out.append(buffer, static_cast<std::size_t>(length));
  }
  return out;
}

bool EndsWith(std::u32string_view s, std::u32string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Whether rule applies to word: the word ends with its strip and with its
// condition.
bool Applies(const AffixForms::Rule& rule, const std::u32string& word) {
  // The word must be longer than the strip, so at least one character of it remains: a rule that
  // strips "en" does not apply to "en" itself.
  if (!EndsWith(word, rule.strip) || word.size() <= rule.strip.size()) return false;
  if (rule.condition.size() > word.size()) return false;
  // The condition is aligned with the word's end. For "[^e]n" and "schön" start is 5 - 2 = 3: "ö"
  // is not in the negated set and "n" matches, so the rule applies.
  const std::size_t start = word.size() - rule.condition.size();
  for (std::size_t i = 0; i < rule.condition.size(); ++i) {
    const std::u32string& set = rule.condition[i];
    if (set.empty()) continue;  // "."
    const bool in = set.find(word[start + i]) != std::u32string::npos;
    // Fails in both cases at once: a character found in a negated set, or one missing from a plain
    // set.
    if (in == rule.negated[i]) return false;
  }
  return true;
}

// What a rule changes once the letters it strips and adds again are set
// aside: "ать" → "ал" and "ить" → "ил" both replace "ть" by "л".
std::pair<std::u32string, std::u32string> Change(const AffixForms::Rule& rule) {
  std::size_t same = 0;
  while (same < rule.strip.size() && same < rule.add.size() && rule.strip[same] == rule.add[same]) {
    ++same;
  }
  return {rule.strip.substr(same), rule.add.substr(same)};
}

// Only for a rule that Applies to word; with a strip longer than the word the unsigned subtraction
// would wrap.
std::u32string Apply(const AffixForms::Rule& rule, const std::u32string& word) {
  return word.substr(0, word.size() - rule.strip.size()) + rule.add;
}

// Adds one entry to condition and one to negated per place, always together, since Applies reads
// them by the same index. "[^aeiou]y" gives the sets "aeiou" and "y" with negated true and false.
void ParseCondition(const std::u32string& text, AffixForms::Rule& rule) {
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == U'[') {
      std::size_t close = text.find(U']', i);
      // Without a closing bracket the rest of the text is the set, and i then passes the end and
      // stops the loop.
      if (close == std::u32string::npos) close = text.size();
      std::u32string set = text.substr(i + 1, close - i - 1);
      bool negated = !set.empty() && set[0] == U'^';
      if (negated) set.erase(0, 1);
      rule.condition.push_back(set);
      rule.negated.push_back(negated);
      i = close + 1;
    } else if (text[i] == U'.') {
      rule.condition.emplace_back();
      rule.negated.push_back(false);
      ++i;
    } else {
      rule.condition.emplace_back(1, text[i]);
      rule.negated.push_back(false);
      ++i;
    }
  }
}

}  // namespace

AffixForms::AffixForms(const DictionaryFiles& files) {
  const std::string encoding = AffixFileEncoding(files.aff);
  const auto utf8 = [&encoding](const std::string& line) {
    // A line that cannot be converted becomes empty and is then skipped by the checks for missing
    // fields or an empty entry.
    return ConvertEncoding(line, encoding, "UTF-8").value_or(std::string());
  };
  std::ifstream aff(files.aff);
  std::string line;
  while (std::getline(aff, line)) {
    if (line.rfind("SFX", 0) != 0) continue;
    std::istringstream fields(utf8(line));
    std::string tag, flag, strip, add, condition;
    fields >> tag >> flag >> strip >> add >> condition;
    if (condition.empty() || flag.empty()) continue;  // a rule's header: "SFX A Y 3"
    if (add == "Y" || add == "N") {
      // "SFX A Y 3": a header whose count looks like a condition.
      bool digits = !condition.empty();
      for (char c : condition) digits = digits && c >= '0' && c <= '9';
      if (digits) continue;
    }
    Rule rule;
    rule.flag = ToUtf32(flag).front();
    // In affix files "0" stands for an empty string, here and in add below.
    rule.strip = strip == "0" ? std::u32string() : ToUtf32(strip);
    // What follows the slash are flags for further affixes on the result, not letters of the
    // ending.
    const std::size_t slash = add.find('/');
    if (slash != std::string::npos) add.resize(slash);
    rule.add = add == "0" ? std::u32string() : ToUtf32(add);
    ParseCondition(ToUtf32(condition), rule);
    std::vector<Rule>& rules = suffixes_[rule.flag];
    rule.index = static_cast<int>(rules.size());
    rules.push_back(std::move(rule));
  }
  std::ifstream dic(files.dic);
  std::getline(dic, line);  // the count
  while (std::getline(dic, line)) {
    // Otherwise the carriage return would end up as one more flag, or as part of an entry without
    // flags.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t end = line.find_first_of(" \t");
    std::string entry = utf8(line.substr(0, end));
    const std::size_t slash = entry.find('/');
    std::u32string flags;
    if (slash != std::string::npos) {
      flags = ToUtf32(entry.substr(slash + 1));
      entry.resize(slash);
    }
    if (entry.empty()) continue;
    // Appending merges the flags of homonyms. An entry without flags still gets its key here,
    // which IsEntry relies on.
    flags_[entry] += flags;
  }
}

std::optional<std::string> AffixForms::Inflect(std::string_view synonym, std::string_view word,
                                               std::string_view lemma) const {
  // Needs no rule, so it also works for words the dictionary does not list.
  if (word == lemma) return std::string(synonym);
  const auto lemmaFlags = flags_.find(std::string(lemma));
  const auto synonymFlags = flags_.find(std::string(synonym));
  if (lemmaFlags == flags_.end() || synonymFlags == flags_.end()) return std::nullopt;
  const std::u32string w = ToUtf32(word), l = ToUtf32(lemma), s = ToUtf32(synonym);
  // The rules that make the word from its lemma.
  std::vector<const Rule*> made;
  for (char32_t flag : lemmaFlags->second) {
    const auto rules = suffixes_.find(flag);
    if (rules == suffixes_.end()) continue;
    for (const Rule& rule : rules->second) {
      // More than one rule may make the same word. All are kept, and a synonym's rule is scored by
      // its best match among them.
      if (Applies(rule, l) && Apply(rule, l) == w) made.push_back(&rule);
    }
  }
  if (made.empty()) return std::nullopt;
  // The synonym's rules: the same place of the same flag best, else the same
  // ending.
  int best = 0;
  std::set<std::u32string> forms;
  for (char32_t flag : synonymFlags->second) {
    const auto rules = suffixes_.find(flag);
    if (rules == suffixes_.end()) continue;
    for (const Rule& rule : rules->second) {
      if (!Applies(rule, s)) continue;
      int score = 0;
      for (const Rule* m : made) {
        if (m->flag == rule.flag && m->add == rule.add && m->strip == rule.strip) {
          score = std::max(score, 3);
        }
        if (m->add == rule.add && !m->add.empty()) score = std::max(score, 2);
        // Strip "ый" add "ых" and strip "ий" add "их" add different endings, but both changes
        // reduce to "й" → "х", which scores 1. Rules that only remove letters are not matched this
        // way.
        if (Change(*m) == Change(rule) && !Change(rule).second.empty()) score = std::max(score, 1);
      }
      if (score == 0) continue;
      // A better score discards the forms of weaker ones. Forms of equal score gather in a set, so
      // two rules that make the same form do not count as ambiguous.
      if (score > best) {
        best = score;
        forms.clear();
      }
      if (score == best) forms.insert(Apply(rule, s));
    }
  }
  // Empty when nothing matched, more than one when the best rules disagree; weaker matches are not
  // used to break a tie.
  if (forms.size() != 1) return std::nullopt;
  return ToUtf8(*forms.begin());
}

std::shared_ptr<const AffixForms> SharedAffixForms(std::string_view tag) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const AffixForms>, std::less<>> loaded;
  // Held while the files load, so threads asking at the same time wait and a dictionary is read
  // once. A tag without a dictionary is not remembered and is searched for again at the next call.
  std::lock_guard lock(mutex);
  const auto found = loaded.find(tag);
  if (found != loaded.end()) return found->second;
  const auto files = FindDictionary(tag, DictionaryFolders());
  if (!files) return nullptr;
  auto forms = std::make_shared<const AffixForms>(*files);
  loaded.emplace(std::string(tag), forms);
  return forms;
}

}  // namespace morphology
