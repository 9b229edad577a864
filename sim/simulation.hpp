// Simulation: many careers, one per seed, on a pool of worker threads. Career k of the whole run
// plays seed firstSeed + k; a shard i of n plays the careers whose k % n == i, so shards are
// interleaved and each takes its share of early and late seeds alike. The careers come back
// sorted by seed whatever the threads did, so any thread count gives the same results.
#pragma once

#include <functional>
#include <string>

#include "sim/career.hpp"
#include "sim/results.hpp"

namespace sim {

struct RunOptions {
  Settings settings;       // careers, seeds, bounds, shard, the player model's text, remote values
  CareerSettings career;   // what each career plays with (bounds and remote file as in settings)
  int threads = 0;         // worker threads; 0: all cores
  // Progress on standard error while the run lasts: rewritten in place on a terminal, a line every
  // few seconds otherwise.
  bool progress = false;
};

// The seeds of this shard, in order.
std::vector<std::uint32_t> ShardSeeds(const Settings& settings);

// Plays this shard's careers; results.settings is options.settings.
Results Simulate(const RunOptions& options);

// The worker threads `threads` asks for: itself, or every core for 0.
int ThreadCount(int threads);

}  // namespace sim
