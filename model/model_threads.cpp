#include "model/model_threads.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace model {
namespace {

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// A worker waits for the next job spinning for about a tenth of a
// millisecond before it sleeps: the products of one pass follow each other
// closer than that, and waking a sleeping thread costs as much as a small
// product.
constexpr int kSpins = 4000;

// The workers. A job is published by raising generation_; worker i runs
// part i + 1 of it and counts pending_ down; the caller runs part 0 and
// waits for pending_ to reach 0.
class Workers {
 public:
  void Resize(int threads) {
    const std::lock_guard caller(caller_);
    Stop();
    threads_ = threads;
    stop_ = false;
    // A worker waits for the job after this generation, even one published
    // before it starts.
    const uint64_t seen = generation_.load();
    for (int i = 1; i < threads; ++i) pool_.emplace_back([this, i, seen] { Serve(i, seen); });
  }

  int threads() const { return threads_.load(std::memory_order_relaxed); }

  // False when another caller has the workers.
  bool TryRun(const std::function<void(int, int)>& work) {
    const std::unique_lock caller(caller_, std::try_to_lock);
    if (!caller.owns_lock()) return false;
    const int parts = threads_.load(std::memory_order_relaxed);
    {
      const std::lock_guard lock(mutex_);
      job_ = &work;
      parts_ = parts;
      pending_.store(parts - 1, std::memory_order_relaxed);
      generation_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_all();
    work(0, parts);
    for (int spins = 0; pending_.load(std::memory_order_acquire) != 0; ++spins) {
      if (spins < kSpins) {
        Pause();
      } else {
        std::this_thread::yield();
      }
    }
    return true;
  }

 private:
  void Serve(int part, uint64_t seen) {
    for (;;) {
      int spins = 0;
      while (generation_.load(std::memory_order_acquire) == seen && spins++ < kSpins) Pause();
      if (generation_.load(std::memory_order_acquire) == seen) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || generation_.load() != seen; });
        if (stop_) return;
      }
      seen = generation_.load(std::memory_order_acquire);
      const std::function<void(int, int)>* job = nullptr;
      int parts = 0;
      {
        const std::lock_guard lock(mutex_);
        if (stop_) return;
        job = job_;
        parts = parts_;
      }
      if (part < parts) (*job)(part, parts);
      pending_.fetch_sub(1, std::memory_order_acq_rel);
    }
  }

  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : pool_) t.join();
    pool_.clear();
  }

  std::mutex caller_;  // held by the one caller whose job runs
  std::mutex mutex_;   // guards job_, parts_, stop_
  std::condition_variable wake_;
  std::atomic<uint64_t> generation_{0};
  std::atomic<int> pending_{0};
  const std::function<void(int, int)>* job_ = nullptr;
  int parts_ = 1;
  bool stop_ = false;
  std::atomic<int> threads_{1};
  std::vector<std::thread> pool_;
};

// Never destroyed: a worker may still be waiting when the process exits.
Workers& TheWorkers() {
  static auto* workers = new Workers;
  return *workers;
}

// Set while a thread runs a part, so that a part that runs the model's
// work in parts again runs it alone.
thread_local bool t_in_part = false;

}  // namespace

void SetModelThreads(int threads) { TheWorkers().Resize(threads < 1 ? 1 : threads); }

int ModelThreads() { return TheWorkers().threads(); }

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

void RunInParts(const std::function<void(int part, int parts)>& work) {
  const auto alone = [&] {
    const bool was = t_in_part;
    t_in_part = true;
    work(0, 1);
    t_in_part = was;
  };
  if (t_in_part || TheWorkers().threads() == 1) {
    alone();
    return;
  }
  const std::function<void(int, int)> marked = [&](int part, int parts) {
    t_in_part = true;
    work(part, parts);
    t_in_part = false;
  };
  if (!TheWorkers().TryRun(marked)) alone();
}

}  // namespace model
