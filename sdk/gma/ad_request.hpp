// AdRequest: what a load asks the ad network for. The game sends empty requests (no keywords, no
// extras); the fields exist so a request can be built the way the real builder allows.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace gma {

struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

}  // namespace gma
