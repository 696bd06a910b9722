/*
 * Loads WordNet's data files into hash sets of marked senses and a map of word counts, which the
 * lookups then only read. The constructor works in three steps whose order matters: it collects
 * offensive, archaic and trade-name senses, then reads the tag counts, then uses those counts to
 * thin out the archaic words. Words from both sources pass through Readable, so a word from a
 * sense can be looked up among the counts.
 */
#include "thesaurus/lexical_data.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace thesaurus {
namespace {

// Usage domains (synset offsets in data.noun) whose members are never
// offered unless the writer asks for them.
constexpr const char* kOffensiveDomains[] = {"07124340", "07128527", "06717170", "06718862"};
constexpr const char* kArchaicDomain = "07073447";
constexpr const char* kTradeNameDomains[] = {"06845599", "06851742"};

// The index of a part-of-speech letter in WordCounts, -1 for another.
int PosSlot(char pos) {
  switch (pos) {
    case 'n':
      return 0;
    case 'v':
      return 1;
    case 'a':
      return 2;
    case 'r':
      return 3;
    default:
      return -1;
  }
}

// Gives the spelling used in keys and lookups: "Ice_Cream" becomes "ice cream", and "galore(ip)"
// becomes "galore".
std::string Readable(std::string word) {
  std::replace(word.begin(), word.end(), '_', ' ');
  // Adjectives carry a marker such as "(a)" or "(p)" after the word.
  const std::size_t paren = word.find('(');
  if (paren != std::string::npos) word.resize(paren);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

}  // namespace

const LexicalData& LexicalData::English() {
  // A local static is initialised once even when several threads make the first call together.
  static const LexicalData data("/usr/share/wordnet");
  return data;
}

// The words are taken by value because they are sorted here. Order and repeats do not matter:
// {"car", "auto", "car"} gives "auto|car". Case is left alone, so callers pass lower-case words.
std::string LexicalData::SenseKey(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  std::string key;
  for (const std::string& w : words) {
    if (!key.empty()) key += '|';
    key += w;
  }
  return key;
}

LexicalData::LexicalData(const std::string& folder) {
  for (const char* part : {"data.noun", "data.verb", "data.adj", "data.adv"}) {
    std::ifstream in(folder + "/" + part);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == ' ') continue;  // the licence at the top
      const std::size_t uses = line.find(" ;u ");
      if (uses == std::string::npos) continue;
      const auto inDomain = [&line](const char* offset) {
        // The marker is part of the search, so the same digits elsewhere on the line, such as the
        // synset's own offset, do not match.
        return line.find(std::string(" ;u ") + offset) != std::string::npos;
      };
      bool offensive = false, tradeName = false;
      for (const char* d : kOffensiveDomains) offensive = offensive || inDomain(d);
      for (const char* d : kTradeNameDomains) tradeName = tradeName || inDomain(d);
      const bool archaic = inDomain(kArchaicDomain);
      if (!offensive && !archaic && !tradeName) continue;
      std::istringstream fields(line);
      std::string offset, lexFile, type, countHex;
      fields >> offset >> lexFile >> type >> countHex;
      // The word count is hexadecimal: "0a" means ten words.
      const int count = static_cast<int>(std::stoul(countHex, nullptr, 16));
      std::vector<std::string> words;
      for (int i = 0; i < count; ++i) {
        std::string word, lexId;
        // Each word is followed by an id, which must be read to reach the next word and is then
        // dropped.
        fields >> word >> lexId;
        words.push_back(Readable(word));
      }
      const std::string key = SenseKey(words);
      // Words of all three kinds go in here, which is what lets InMarkedSense rule out all three
      // with one lookup.
      markedWords_.insert(words.begin(), words.end());
      if (offensive) offensive_.insert(key);
      if (tradeName) tradeNames_.insert(key);
      if (archaic) {
        archaic_.insert(key);
        for (const std::string& w : words) archaicWords_.insert(w);
      }
    }
  }
  std::ifstream counts(folder + "/cntlist.rev");
  std::string key;
  int sense = 0, tagged = 0;
  // A missing file ends the loop at once and leaves counts_ empty, so Loaded() is false.
  while (counts >> key >> sense >> tagged) {
    const std::size_t percent = key.find('%');
    // The word is the part before '%': "car%1:06:00::" counts for "car", and the 1 after the sign
    // makes it a noun.
    WordCounts& word = counts_[Readable(key.substr(0, percent))];
    word.total += tagged;
    // The sense key's synset type: 1 noun, 2 verb, 3 adjective, 4 adverb,
    // 5 adjective satellite.
    static constexpr int kSlot[] = {-1, 0, 1, 2, 3, 2};
    const int type = percent + 1 < key.size() ? key[percent + 1] - '0' : 0;
    if (type >= 1 && type <= 5 && sense >= 1) {
      const auto slot = static_cast<std::size_t>(kSlot[type]);
      word.pos[slot] += tagged;
      std::vector<int>& senses = word.senses[slot];
      // Senses may come in any order, so the list grows to the highest number seen and the gaps
      // stay 0.
      if (senses.size() < static_cast<std::size_t>(sense)) senses.resize(sense, 0);
      senses[static_cast<std::size_t>(sense - 1)] += tagged;
    }
  }
  // This has to wait until the counts are read: a word tagged at least once no longer passes for
  // archaic. erase returns the next element, so the loop steps forward once either way.
  for (auto it = archaicWords_.begin(); it != archaicWords_.end();) {
    it = Count(*it) > 0 ? archaicWords_.erase(it) : std::next(it);
  }
}

const LexicalData::WordCounts* LexicalData::CountsOf(const std::string& word) const {
  const auto found = counts_.find(word);
  return found == counts_.end() ? nullptr : &found->second;
}

int LexicalData::Count(const std::string& word, char pos) const {
  const WordCounts* counts = CountsOf(word);
  const int slot = PosSlot(pos);
  return counts == nullptr || slot < 0 ? 0 : counts->pos[static_cast<std::size_t>(slot)];
}

int LexicalData::SenseCount(const std::string& word, char pos, int sense) const {
  const WordCounts* counts = CountsOf(word);
  const int slot = PosSlot(pos);
  // Senses count from 1, so 0 or less is turned away before the subtraction below; a number past
  // the list gives 0 as well.
  if (counts == nullptr || slot < 0 || sense < 1) return 0;
  const std::vector<int>& senses = counts->senses[static_cast<std::size_t>(slot)];
  return static_cast<std::size_t>(sense) <= senses.size()
             ? senses[static_cast<std::size_t>(sense - 1)]
             : 0;
}

int LexicalData::Count(const std::string& word) const {
  const WordCounts* counts = CountsOf(word);
  return counts == nullptr ? 0 : counts->total;
}

}  // namespace thesaurus
