// brakvel-spin --auto THESAURUS: prints the article with groups built from
// the thesaurus file (spin::AutoSpin), looking words up as the synonym panel
// does (the word, then its lower-case retry; never the nearest word), with
// the stop words of the thesaurus' language (the language of the file's
// collation; a legacy file is the English default thesaurus) and the
// protected words and phrases of the --protect files (one a line).
#pragma once

#include <string>

#include "tools/brakvel-spin/spin_options.h"

namespace spin_tool {

// Returns the exit status (0); errors of files and of the thesaurus throw.
int PrintAutoSpun(const SpinOptions& options, const std::string& article);

}  // namespace spin_tool
