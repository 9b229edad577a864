// PlayerModel: the simulated player's options as `ringside simulate` takes them — the tap
// accuracy as a distribution, the chance of taking a video by reason, the upgrade/store policy —
// read into the Autoplayer's options. Each parser answers false and a one-line reason on a bad text.
#pragma once

#include <string>

#include "game/scenes/autoplayer.hpp"

namespace sim {

// "0.8" (every press), "normal:MEAN,SD" or "uniform:LOW,HIGH"; values 0..1 (SD 0..1).
bool ParseAccuracy(const std::string& text, Autoplayer::Options& options, std::string* error);
// "multiplier=0.5,revival=0.5,upgrade=0.2,store=0.1": any of the reasons, each 0..1; the others
// keep their chances.
bool ParseVideos(const std::string& text, Autoplayer::Options& options, std::string* error);
// "none", "cheapest" or "greedy".
bool ParsePolicy(const std::string& text, Autoplayer::Options& options, std::string* error);

// The simulator's player when nothing is said: accuracy 0.8, every video half of the time except
// the upgrade ones (0.2) and the store visits (0.1), the greedy policy.
Autoplayer::Options DefaultPlayer();

}  // namespace sim
