// The threads the encoder's work is shared among: the caller and
// SetModelThreads() - 1 workers of the process, started on first use.
//
// One caller at a time has the workers: a second thread that runs the
// model while they are busy does its work alone, so any number of threads
// may use one model at once.
#pragma once

#include <functional>

namespace model {

// Every product of the model runs on this many threads (1 by default);
// 0 or less means 1.
void SetModelThreads(int threads);
int ModelThreads();
// The cores this process may run on (its CPU affinity), at least 1.
int UsableCores();

// Calls work(part, parts) once for each part in [0, parts) with parts at
// most ModelThreads(), side by side, and returns when all have returned.
// work must not throw.
void RunInParts(const std::function<void(int part, int parts)>& work);

}  // namespace model
