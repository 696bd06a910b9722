// The senses of a headword, as the thesaurus file's table "senses" holds
// them (docs/senses.md): in the thesaurus' order, each with the parts of
// speech it may be and its terms, each term with its relation to the
// headword. The memo is one line per sense, lines separated by CR LF; a
// line is the part-of-speech letters, then per term a TAB, the relation's
// letter and the term.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace thesaurus {

// Parts of speech, as a set of bits; the letters are WordNet's and are
// stored in files: never change them.
enum PartOfSpeech : std::uint8_t {
  kNoun = 1,       // 'n'
  kVerb = 2,       // 'v'
  kAdjective = 4,  // 'a'
  kAdverb = 8,     // 'r'
};
using PosSet = std::uint8_t;  // 0: not known
constexpr PosSet kAnyPos = kNoun | kVerb | kAdjective | kAdverb;

// A term's relation to the headword; the letters are stored in files.
enum class Relation : char {
  kSynonym = 's',
  kSimilar = 'i',  // a near synonym ("similar term")
  kBroader = 'b',  // a generic term
  kNarrower = 'n',
  kRelated = 'r',
  kAntonym = 'a',
};

struct SenseTerm {
  std::string text;  // UTF-8, with the thesaurus' usage marks ("(ugs.)")
  Relation relation = Relation::kSynonym;
  bool operator==(const SenseTerm&) const = default;
};

struct Sense {
  PosSet pos = 0;
  std::vector<SenseTerm> terms;
  bool operator==(const Sense&) const = default;
};

// Reads the memo; unknown letters are read as "not known" (part of speech)
// and as a related term (relation), never as a synonym.
std::vector<Sense> ParseSenses(std::string_view memo);
// The memo of senses; ParseSenses(FormatSenses(s)) == s.
std::string FormatSenses(const std::vector<Sense>& senses);

// "noun", "verb", "adj", "adv", joined by "/"; "" when not known.
std::string PosName(PosSet pos);
// "synonym", "similar", "broader", "narrower", "related", "antonym".
const char* RelationName(Relation relation);

}  // namespace thesaurus
