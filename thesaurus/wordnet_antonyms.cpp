#include "thesaurus/wordnet_antonyms.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

namespace thesaurus {
namespace {

std::string Readable(std::string word) {
  std::replace(word.begin(), word.end(), '_', ' ');
  const std::size_t paren = word.find('(');  // an adjective's "(a)", "(p)"
  if (paren != std::string::npos) word.resize(paren);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

struct Synset {
  std::vector<std::string> words;
  std::vector<std::string> opposed;  // synset keys ("a00123456")
  std::string head;                  // an adjective satellite's head synset
};

}  // namespace

const WordNetAntonyms& WordNetAntonyms::English() {
  static const WordNetAntonyms data("/usr/share/wordnet");
  return data;
}

WordNetAntonyms::WordNetAntonyms(const std::string& folder) {
  // Synsets by part-of-speech letter and offset; satellites ('s') are
  // adjectives.
  std::unordered_map<std::string, Synset> synsets;
  for (const char* part : {"data.noun", "data.verb", "data.adj", "data.adv"}) {
    std::ifstream in(folder + "/" + part);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == ' ') continue;  // the licence at the top
      std::istringstream fields(line);
      std::string offset, lexFile, type, countHex;
      fields >> offset >> lexFile >> type >> countHex;
      const char pos = type == "s" ? 'a' : type[0];
      Synset synset;
      const auto count = std::stoul(countHex, nullptr, 16);
      for (unsigned long i = 0; i < count; ++i) {
        std::string word, lexId;
        fields >> word >> lexId;
        synset.words.push_back(Readable(word));
      }
      int pointers = 0;
      fields >> pointers;
      for (int i = 0; i < pointers; ++i) {
        std::string symbol, target, targetPos, sourceTarget;
        fields >> symbol >> target >> targetPos >> sourceTarget;
        const char tpos = targetPos == "s" ? 'a' : targetPos[0];
        if (symbol == "!") synset.opposed.push_back(tpos + target);
        if (symbol == "&" && type == "s") synset.head = tpos + target;
      }
      synsets.emplace(pos + offset, std::move(synset));
    }
  }
  const auto oppose = [&](const Synset& from, const std::string& key) {
    const auto other = synsets.find(key);
    if (other == synsets.end()) return;
    for (const std::string& a : from.words) {
      for (const std::string& b : other->second.words) {
        if (a == b) continue;
        antonyms_[a].insert(b);
        antonyms_[b].insert(a);
      }
    }
  };
  for (const auto& [key, synset] : synsets) {
    for (const std::string& opposed : synset.opposed) oppose(synset, opposed);
    if (synset.head.empty()) continue;
    const auto head = synsets.find(synset.head);
    if (head == synsets.end()) continue;
    for (const std::string& opposed : head->second.opposed) oppose(synset, opposed);
  }
}

bool WordNetAntonyms::Opposed(const std::string& a, const std::string& b) const {
  const auto found = antonyms_.find(a);
  return found != antonyms_.end() && found->second.count(b) > 0;
}

}  // namespace thesaurus
