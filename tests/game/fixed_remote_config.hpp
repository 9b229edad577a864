// FixedRemoteConfig: a remote-parameter provider for tests that answers the values a test sets and
// the built-in table for every other key.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "framework/services/base_remote_config_provider.hpp"

class FixedRemoteConfig : public Pylon::BaseRemoteConfigProvider {
 public:
  std::map<std::string, std::string, std::less<>> remote;
  std::optional<std::string> GetParameter(std::string_view key) override {
    auto it = remote.find(key);
    if (it != remote.end()) return it->second;
    return BaseRemoteConfigProvider::GetParameter(key);
  }
};
