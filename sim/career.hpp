// Career: one simulated player from a fresh install. It runs the real game headless in a World of
// its own — an in-memory data folder, the stand-in SDKs on a simulated device of its own, their
// answers on a manual executor drained each frame — with the Autoplayer as the player, until it
// has passed the levels asked for or played the game minutes asked for, and records what the game
// reported level by level. Careers share nothing, so any number play at once, one per thread.
#pragma once

#include <cstdint>
#include <string>

#include "game/scenes/autoplayer.hpp"
#include "sim/results.hpp"

namespace sim {

struct CareerSettings {
  int levels = 0;          // levels to pass (0: bounded by minutes)
  double minutes = 0;      // game minutes to play (0: bounded by levels)
  // The player model; matches, seed and the narration's switches are set per career.
  Autoplayer::Options player;
  std::string remoteConfigFile;  // remote values applied from the first start; empty for the defaults
};

// Plays the career of `seed` and returns what happened. Runs on the calling thread.
CareerRecord PlayCareer(std::uint32_t seed, const CareerSettings& settings);

}  // namespace sim
