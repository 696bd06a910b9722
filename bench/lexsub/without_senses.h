// A thesaurus seen as one made before the senses table: every call passes
// through, but it says it has no senses, so auto-spin and the synonym view
// take the old path (every sense merged, the word as it stands). The
// benchmarks and the comparison tool run the same file both ways.
#pragma once

#include <string>

#include "bench/lexsub/pass_through.h"

namespace bench {

class WithoutSenses : public PassThrough {
 public:
  using PassThrough::PassThrough;
  bool HasSenses() const override { return false; }
  bool FindSenses(const std::string&, std::string&) override { return false; }
};

}  // namespace bench
