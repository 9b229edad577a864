// AdapterInitializationStatus: the answer of gma::Initialize, a map from each mediated adapter's
// name to its status. The framework prints one line per adapter from it.
#pragma once

#include <map>
#include <string>

namespace gma {

// The names the mediated adapters report under.
inline constexpr const char* kAdapterAdColony = "AdColony";
inline constexpr const char* kAdapterAppLovin = "AppLovin";
inline constexpr const char* kAdapterThirdNetwork = "ThirdMediatedNetwork";

struct AdapterStatus {
  bool isInitialized = false;  // state 1 when ready, 0 when not
  std::string description;
  int latencyMs = 0;

  // The adapter's state as a number: 1 ready, 0 not ready.
  int state() const { return isInitialized ? 1 : 0; }
};

struct AdapterInitializationStatus {
  std::map<std::string, AdapterStatus> adapters;
};

}  // namespace gma
