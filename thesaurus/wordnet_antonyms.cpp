/*
 * Turns WordNet's synset-level opposition into a symmetric table of opposed words. A first pass
 * reads the four data files into a temporary map of synsets; a second resolves their pointers,
 * since a pointer may name a synset that stands later in the file. Only the word table outlives
 * the constructor, and lookups just probe it. A file that cannot be opened yields no lines, so it
 * adds no antonyms and raises no error.
 */
#include "thesaurus/wordnet_antonyms.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

namespace thesaurus {
namespace {

// Cuts at the first parenthesis, so "Ready_to_Hand(p)" becomes "ready to hand". Callers of Opposed
// must pass this same spelling.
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
      // Fields split at blanks, up to the gloss ("|"): faster than a
      // stream over the 117,000 lines.
      std::vector<std::string_view> fields;
      // Without a gloss find gives npos, and min then keeps the whole line.
      const std::string_view all(line.data(), std::min(line.find(" | "), line.size()));
      for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = std::min(all.find(' ', at), all.size());
        if (end > at) fields.push_back(all.substr(at, end - at));
        at = end + 1;
      }
      if (fields.size() < 4) continue;
      const std::string offset(fields[0]);
      const std::string_view type = fields[2];
      // Satellites are filed under 'a' because the pointer keys below are normalised the same way;
      // otherwise their lookups would miss.
      const char pos = type == "s" ? 'a' : type[0];
      Synset synset;
      // The word count is hexadecimal ("0a" is ten words), while the pointer count further down is
      // decimal.
      const auto count = std::stoul(std::string(fields[3]), nullptr, 16);
      std::size_t next = 4;
      // Each word takes two fields, itself and a number that is skipped.
      for (unsigned long i = 0; i < count && next + 1 < fields.size(); ++i, next += 2) {
        synset.words.push_back(Readable(std::string(fields[next])));
      }
      const int pointers = next < fields.size() ? std::atoi(std::string(fields[next]).c_str()) : 0;
      ++next;
      // Each pointer takes four fields. The fourth is not read, so opposition holds between whole
      // synsets.
      for (int i = 0; i < pointers && next + 3 < fields.size(); ++i, next += 4) {
        const std::string_view symbol = fields[next];
        const std::string_view target = fields[next + 1];
        const std::string_view targetPos = fields[next + 2];
        const char tpos = targetPos == "s" ? 'a' : targetPos[0];
        if (symbol == "!") synset.opposed.push_back(tpos + std::string(target));
        if (symbol == "&" && type == "s") synset.head = tpos + std::string(target);
      }
      // An offset is a position within one file, so only letter and offset together identify a
      // synset.
      synsets.emplace(pos + offset, std::move(synset));
    }
  }
  const auto oppose = [&](const Synset& from, const std::string& key) {
    const auto other = synsets.find(key);
    if (other == synsets.end()) return;
    for (const std::string& a : from.words) {
      for (const std::string& b : other->second.words) {
        if (a == b) continue;
        // Stored both ways, so Opposed needs a single lookup whatever the order of its arguments.
        antonyms_[a].insert(b);
        antonyms_[b].insert(a);
      }
    }
  };
  for (const auto& [key, synset] : synsets) {
    for (const std::string& opposed : synset.opposed) oppose(synset, opposed);
    // Only satellites have a head; they take over its opposites in addition to their own.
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
