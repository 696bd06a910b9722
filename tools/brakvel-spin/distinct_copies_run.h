// brakvel-spin --min-difference / --report: makes the copies with
// spin::MakeDistinctCopies, writes each as soon as it is kept (to its file
// with --out, else to standard output), and prints the pairwise differences
// when asked. Returns the exit status: 0, or 3 when fewer copies than asked
// could be made at the minimum difference (the ones made are written).
#pragma once

#include <string>

#include "tools/brakvel-spin/spin_options.h"

namespace spin_tool {

int WriteDistinctCopies(const SpinOptions& options, const std::string& article);

}  // namespace spin_tool
