// AdReward: what the user earned by watching a rewarded video, handed to the earned-reward
// listener. The game reads only the fact that a reward came, not its type or amount.
#pragma once

#include <cstdint>
#include <string>

namespace gma {

struct AdReward {
  std::string type = "reward";
  std::int64_t amount = 1;
};

}  // namespace gma
