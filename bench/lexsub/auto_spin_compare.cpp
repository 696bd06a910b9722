// auto_spin_compare THESAURUS FILE: the article of FILE auto-spun twice with
// the same thesaurus, as before the senses table (every sense merged, the
// word as it stands) and through the candidate layer, to read side by side.
#include <fstream>
#include <iostream>
#include <iterator>

#include "bench/lexsub/without_senses.h"
#include "spin/marker_set.h"
#include "thesaurus/talc_thesaurus.h"
#include "thesaurus/thesaurus_auto_spin.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: auto_spin_compare THESAURUS FILE\n";
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  const std::string article(std::istreambuf_iterator<char>(in), {});
  thesaurus::TalcThesaurus thesaurus;
  thesaurus.Open(argv[1], "table");
  spin::AutoSpinOptions options;
  options.markers = spin::MarkerStyle(0);
  bench::WithoutSenses old(thesaurus);
  std::cout << "before:\n"
            << thesaurus::AutoSpinWithThesaurus(article, old, options).text << "\nafter:\n"
            << thesaurus::AutoSpinWithThesaurus(article, thesaurus, options).text << "\n";
  return 0;
}
