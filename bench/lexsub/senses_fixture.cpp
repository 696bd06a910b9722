// senses_fixture THESAURUS ARTICLE: the senses that auto-spin of the article
// (a text file) finds in the thesaurus, written to standard output for a
// test's thesaurus in memory: per headword a line with it, the lines of its
// senses memo, then an empty line. A test that spins the same article over
// them spins it as over the whole thesaurus.
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

#include "bench/lexsub/pass_through.h"
#include "spin/marker_set.h"
#include "thesaurus/talc_thesaurus.h"
#include "thesaurus/thesaurus_auto_spin.h"

namespace {

// Passes every call through and keeps the senses found.
class Recording : public bench::PassThrough {
 public:
  using PassThrough::PassThrough;
  bool FindSenses(const std::string& word, std::string& memo) override {
    if (!PassThrough::FindSenses(word, memo)) return false;
    found[word] = memo;
    return true;
  }
  std::map<std::string, std::string> found;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: senses_fixture THESAURUS ARTICLE\n";
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  const std::string article(std::istreambuf_iterator<char>(in), {});
  thesaurus::TalcThesaurus opened;
  opened.Open(argv[1], "table");
  Recording thesaurus(opened);
  spin::AutoSpinOptions options;
  options.markers = spin::MarkerStyle(0);
  thesaurus::AutoSpinWithThesaurus(article, thesaurus, options);
  for (const auto& [word, memo] : thesaurus.found) {
    std::cout << word << '\n';
    for (std::size_t i = 0; i < memo.size(); ++i) {
      const bool lineEnd = memo.compare(i, 2, "\r\n") == 0;
      std::cout << (lineEnd ? '\n' : memo[i]);
      if (lineEnd) ++i;
    }
    std::cout << "\n\n";
  }
  return 0;
}
