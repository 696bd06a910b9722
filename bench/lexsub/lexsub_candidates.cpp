// lexsub_candidates THESAURUS LANGUAGE [--plain] [--no-pos] [--no-lemmas]
//                   [--no-broader] [--no-order] [--no-sense-order] [--no-inflect]
// Reads lines "ID TAB SENTENCE TAB BEGIN TAB END" (bytes of the target word)
// and writes "ID TAB TERM TAB TERM ..." (dictionary forms, best first):
// the candidate layer's alternatives, or with --plain the synonym list of
// the old lookup (every sense merged, the word as it stands). The --no-
// options turn one part of the layer off, to measure what it adds; --pos
// writes the guessed part of speech (n, v, a, r, - for none) instead.
#include <cstring>
#include <iostream>
#include <string>

#include "morphology/hunspell_dictionary.h"
#include "thesaurus/talc_thesaurus.h"
#include "thesaurus/thesaurus_lookup.h"
#include "thesaurus/word_candidates.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: lexsub_candidates THESAURUS LANGUAGE [options]\n";
    return 2;
  }
  thesaurus::CandidateOptions options;
  bool plain = false, pos = false;
  for (int i = 3; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--plain")
      plain = true;
    else if (flag == "--pos")
      pos = true;
    else if (flag == "--no-pos")
      options.guessPos = false;
    else if (flag == "--no-lemmas")
      options.useLemmas = false;
    else if (flag == "--no-broader")
      options.broaderTerms = false;
    else if (flag == "--no-order")
      options.orderByRarity = false;
    else if (flag == "--no-sense-order")
      options.orderBySense = false;
    else if (flag == "--no-inflect")
      options.inflect = false;
    else {
      std::cerr << "unknown option " << flag << "\n";
      return 2;
    }
  }
  thesaurus::TalcThesaurus thesaurus;
  thesaurus.Open(argv[1], "table");
  auto dictionary = morphology::HunspellDictionary::OpenLanguage(argv[2]);
  thesaurus::CandidateFinder finder(thesaurus, argv[2], dictionary.get());
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::size_t t1 = line.find('\t');
    const std::size_t t3 = line.rfind('\t');
    const std::size_t t2 = line.rfind('\t', t3 - 1);
    if (t1 == std::string::npos || t2 <= t1 || t3 <= t2) continue;
    const std::string id = line.substr(0, t1);
    const std::string sentence = line.substr(t1 + 1, t2 - t1 - 1);
    const std::size_t begin = std::stoul(line.substr(t2 + 1, t3 - t2 - 1));
    const std::size_t end = std::stoul(line.substr(t3 + 1));
    std::cout << id;
    if (plain) {
      thesaurus::SynonymLookup lookup;
      thesaurus::LookupSynonyms(thesaurus, sentence.substr(begin, end - begin), false, lookup);
      for (const std::string& s : lookup.synonyms) std::cout << '\t' << s;
    } else {
      const thesaurus::WordCandidates found = finder.Find(sentence, begin, end, options);
      if (pos) {
        static constexpr char kLetters[] = "nvar";
        char letter = '-';
        for (int b = 0; b < 4; ++b) {
          if ((found.guessedPos & (1 << b)) != 0) letter = kLetters[b];
        }
        std::cout << '\t' << letter << '\n';
        continue;
      }
      for (const thesaurus::Candidate& c : found.candidates) std::cout << '\t' << c.term;
    }
    std::cout << '\n';
  }
  return 0;
}
