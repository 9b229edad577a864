// NetworkSettings: how the simulated ad network behaves. The application fills it from its
// options; tests set it to force each outcome. Chances come from a seeded random source, so a run
// with the same settings gives the same fills.
#pragma once

#include <cstdint>

namespace gma {

struct NetworkSettings {
  double fillRate = 1.0;          // chance, 0..1, that a load finds an ad
  int loadLatencyMs = 500;        // time a load takes to answer
  double videoSeconds = 30.0;     // length of a rewarded video
  double failToShowChance = 0.0;  // chance, 0..1, that a show fails
  double expirySeconds = 3600.0;  // a loaded ad expires this long after loading; 0 never
  bool skipVideo = false;         // headless: the video closes at once, without the reward
  bool hostDrawsVideo = false;    // a host plays the video (Advance / Close); else it plays itself
  std::uint32_t seed = 1;         // seed of the random source behind the chances
};

}  // namespace gma
