// StateDigest: a short fingerprint of what decides a session's outcome — the fighters' health and
// positions, the match status, the level, the coins, the game's random generator state and the
// whole preference store — one 64-bit hash per field and one over all of them. A replay compares
// the digests it recorded with the ones it computes at the same frames, so any change to a game's
// outcome shows up with its frame and the fields that parted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class World;
}

struct StateDigest {
  struct Field {
    std::string name;
    uint64_t hash = 0;
  };
  std::vector<Field> fields;  // always the same names in the same order
  uint64_t total = 0;         // over every field's hash

  // The digest of `world` now.
  static StateDigest Of(engine::World& world);
  // The names of the fields whose hashes differ from `other`'s (a field missing on one side counts).
  std::vector<std::string> Differences(const StateDigest& other) const;
};
