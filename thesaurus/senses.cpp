/*
 * Converts between the memo text of a headword's senses and Sense values, and gives display names
 * for parts of speech and relations. ParseSenses cuts the memo into lines and each line at its
 * tabs, while FormatSenses writes the same layout back. Both go through kPosLetters, so a letter
 * changed there changes reading and writing alike.
 */
#include "thesaurus/senses.h"

namespace thesaurus {
namespace {

constexpr std::pair<char, PartOfSpeech> kPosLetters[] = {
    {'n', kNoun}, {'v', kVerb}, {'a', kAdjective}, {'r', kAdverb}};

// The cast works because each enumerator's value is its stored letter; FormatSenses casts back the
// same way.
Relation ReadRelation(char letter) {
  switch (letter) {
    case 's':
    case 'i':
    case 'b':
    case 'n':
    case 'r':
    case 'a':
      return static_cast<Relation>(letter);
    default:
      return Relation::kRelated;
  }
}

// Where the line at the start of text ends: its first CR or LF, npos when
// none (a loop, where find_first_of asks its set about every byte).
std::size_t LineEnd(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::vector<Sense> ParseSenses(std::string_view memo) {
  std::vector<Sense> senses;
  while (!memo.empty()) {
    std::size_t end = LineEnd(memo);
    std::string_view line = memo.substr(0, end);
    memo.remove_prefix(end == std::string_view::npos ? memo.size() : end);
    // A CR LF pair counts as one break; taken singly, its LF would add an empty sense. In "n\n\nv"
    // the second LF does yield an empty sense.
    if (memo.substr(0, 2) == "\r\n") {
      memo.remove_prefix(2);
    } else if (!memo.empty()) {
      memo.remove_prefix(1);
    }
    Sense sense;
    std::size_t tab = line.find('\t');
    for (char c : line.substr(0, tab)) {
      for (const auto& [letter, bit] : kPosLetters) {
        if (c == letter) sense.pos |= bit;
      }
    }
    while (tab != std::string_view::npos) {
      std::size_t next = line.find('\t', tab + 1);
      std::string_view field = line.substr(
          tab + 1, next == std::string_view::npos ? std::string_view::npos : next - tab - 1);
      // Advanced before the size check, so that the continue below cannot loop on the same field.
      tab = next;
      // A field needs a relation letter and at least one byte of term: "sa" gives "a", while "q"
      // or an empty field is dropped.
      if (field.size() < 2) continue;
      sense.terms.push_back({std::string(field.substr(1)), ReadRelation(field[0])});
    }
    senses.push_back(std::move(sense));
  }
  return senses;
}

std::string FormatSenses(const std::vector<Sense>& senses) {
  std::string memo;
  for (std::size_t i = 0; i < senses.size(); ++i) {
    if (i > 0) memo += "\r\n";
    // Letters come out in table order, so kNoun | kAdjective is written "na".
    for (const auto& [letter, bit] : kPosLetters) {
      if ((senses[i].pos & bit) != 0) memo += letter;
    }
    for (const SenseTerm& term : senses[i].terms) {
      memo += '\t';
      memo += static_cast<char>(term.relation);
      memo += term.text;
    }
  }
  return memo;
}

std::string PosName(PosSet pos) {
  static constexpr std::pair<PartOfSpeech, const char*> kNames[] = {
      {kNoun, "noun"}, {kVerb, "verb"}, {kAdjective, "adj"}, {kAdverb, "adv"}};
  std::string name;
  for (const auto& [bit, text] : kNames) {
    if ((pos & bit) == 0) continue;
    if (!name.empty()) name += '/';
    name += text;
  }
  return name;
}

const char* RelationName(Relation relation) {
  switch (relation) {
    case Relation::kSynonym:
      return "synonym";
    case Relation::kSimilar:
      return "similar";
    case Relation::kBroader:
      return "broader";
    case Relation::kNarrower:
      return "narrower";
    case Relation::kRelated:
      return "related";
    case Relation::kAntonym:
      return "antonym";
  }
  // Reached only by a value outside the enumerators.
  return "related";
}

}  // namespace thesaurus
