// Made-up simulation results for the report tests: careers with plausible numbers (win chances that
// fall with the level, longer matches later on, coins that buy upgrades, videos now and then), the
// same for the same arguments. Not a model of the game: only something to aggregate and draw.
#pragma once

#include <cstdint>

#include "sim/results.hpp"

namespace sim_test {

// `careers` careers of seeds firstSeed.., each playing up to `levels` levels within a play-time
// budget of its own, so some end part-way through a level. `edge` is added to every win chance, as
// if the game were that much easier.
sim::Results MakeResults(int careers, int levels, std::uint32_t firstSeed = 1, double edge = 0);

// The same run's careers whose index % shardCount == shardIndex, as that shard would write them.
sim::Results ShardOf(const sim::Results& whole, int shardIndex, int shardCount);

}  // namespace sim_test
