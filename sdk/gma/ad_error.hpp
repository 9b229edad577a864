// AdError: why a load or a show did not happen, as the ad network reports it: a code, the domain
// the code belongs to, and a message for the log. The rewarded ad hands it to its listener and
// carries it in a failed load's result; the framework only turns it into text.
#pragma once

#include <string>

namespace gma {

enum AdErrorCode {
  kAdErrorCodeNone = 0,
  kAdErrorCodeInternalError,
  kAdErrorCodeInvalidRequest,
  kAdErrorCodeNoFill,
  kAdErrorCodeUninitialized,
  kAdErrorCodeLoadInProgress,
  kAdErrorCodeAdNotReady,
  kAdErrorCodeAdAlreadyUsed,
  kAdErrorCodeAdExpired,
};

// The domain every error of the simulated network carries.
inline constexpr const char* kAdErrorDomain = "ringside.gma";

struct AdError {
  AdErrorCode code = kAdErrorCodeNone;
  std::string domain;
  std::string message;

  // The text form the framework logs: code, domain and message on one line.
  std::string ToString() const {
    return "Code: " + std::to_string(static_cast<int>(code)) + ", Domain: " + domain + ", Message: " + message;
  }
};

}  // namespace gma
