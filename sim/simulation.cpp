/*
 * Plays a run's careers on several threads and reports progress on stderr. Simulate sizes the
 * result list before any worker starts, so its slots never move; workers draw indexes from a
 * shared atomic counter. The calling thread plays nothing: it waits on the finished count, guarded
 * by the mutex, and prints.
 */
#include "sim/simulation.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <fmt/format.h>

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

// 3725 seconds give "1h02m", 75.4 give "1m15s", and a negative input gives "0s".
std::string Duration(double seconds) {
  const long s = std::lround(std::max(0.0, seconds));
  if (s >= 3600) return fmt::format("{}h{:02}m", s / 3600, (s / 60) % 60);
  if (s >= 60) return fmt::format("{}m{:02}s", s / 60, s % 60);
  return fmt::format("{}s", s);
}

// The progress line: careers done, rate and time left.
class Progress {
 public:
  Progress(bool on, std::size_t total) : on_(on), total_(total), terminal_(isatty(STDERR_FILENO) == 1) {}

  void Tell(std::size_t done, bool last = false) {
    if (!on_) return;
    const Clock::time_point now = Clock::now();
    const double every = terminal_ ? 0.25 : 5.0;
    // The last call skips the throttle, so the final count is printed however recent the previous
    // line was.
    if (!last && std::chrono::duration<double>(now - told_).count() < every) return;
    told_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double rate = elapsed > 0 ? double(done) / elapsed : 0.0;
    // With 20 of 100 done after 10 seconds, the rate is 2 per second and 40s remain; a zero rate
    // shows "?" instead of dividing.
    const std::string left = rate > 0 ? Duration(double(total_ - done) / rate) : std::string("?");
    const std::string line = fmt::format("simulate: {}/{} careers, {:.2f} careers/s, {} left", done, total_, rate,
                                         done == total_ ? std::string("none") : left);
    if (terminal_) {
      std::fprintf(stderr, "\r%s\033[K%s", line.c_str(), last ? "\n" : "");
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
    std::fflush(stderr);
  }

 private:
  bool on_;
  std::size_t total_;
  bool terminal_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point told_{};
};

}  // namespace

int ThreadCount(int threads) {
  if (threads > 0) return threads;
  // hardware_concurrency may return 0 when the number is unknown.
  return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<std::uint32_t> ShardSeeds(const Settings& settings) {
  std::vector<std::uint32_t> seeds;
  const int n = std::max(1, settings.shardCount);
  for (int k = 0; k < settings.careers; ++k) {
    // Deals seeds out in turn: first seed 1, 7 careers and shard 1 of 3 give seeds 2 and 5.
    if (k % n == settings.shardIndex) seeds.push_back(settings.firstSeed + static_cast<std::uint32_t>(k));
  }
  return seeds;
}

Results Simulate(const RunOptions& options) {
  Results results;
  results.settings = options.settings;
  const std::vector<std::uint32_t> seeds = ShardSeeds(options.settings);
  results.careers.resize(seeds.size());
  CareerSettings career = options.career;
  // The run's limits replace those in options.career, so the recorded settings match what is
  // played.
  career.levels = options.settings.levels;
  career.minutes = options.settings.minutes;

  // Each worker takes the next career; each writes only its own slot, so the order is the seeds'.
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t done = 0;
  auto work = [&] {
    for (std::size_t i = next++; i < seeds.size(); i = next++) {
      results.careers[i] = PlayCareer(seeds[i], career);
      // Locked only after the career is played, so careers run in parallel.
      std::lock_guard lock(mutex);
      ++done;
      changed.notify_all();
    }
  };
  const int count = std::min<int>(ThreadCount(options.threads), std::max<int>(1, int(seeds.size())));
  std::vector<std::thread> workers;
  workers.reserve(std::size_t(count));
  for (int t = 0; t < count; ++t) workers.emplace_back(work);
  Progress progress(options.progress, seeds.size());
  {
    std::unique_lock lock(mutex);
    while (done < seeds.size()) {
      // The timeout keeps the progress line moving during long careers.
      changed.wait_for(lock, std::chrono::milliseconds(250));
      const std::size_t now = done;
      // Printing happens unlocked, so slow output does not hold up the workers.
      lock.unlock();
      progress.Tell(now);
      lock.lock();
    }
  }
  for (std::thread& worker : workers) worker.join();
  progress.Tell(seeds.size(), true);
  return results;
}

}  // namespace sim
