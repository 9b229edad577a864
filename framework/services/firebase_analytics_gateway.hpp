// FirebaseAnalyticsGateway: the calls AnalyticsProvider makes to Firebase Analytics and Crashlytics,
// in one place. The default forwards to the Firebase SDK (the local stand-in here, the real SDK on
// a phone); tests derive from it to see exactly what reached Firebase without touching the SDK's
// process-wide state.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sdk/firebase/analytics.hpp"

namespace Pylon {

class FirebaseAnalyticsGateway {
 public:
  // Parameters in order, each value in its text form.
  using Params = std::vector<std::pair<std::string, std::string>>;

  virtual ~FirebaseAnalyticsGateway() = default;

  // Logs an event without parameters.
  virtual void LogEvent(const std::string& name);
  // Logs an event with text parameters, in the order given.
  virtual void LogEvent(const std::string& name, const Params& params);
  // Switches Firebase Analytics collection on or off.
  virtual void SetAnalyticsCollectionEnabled(bool enabled);
  // Switches Crashlytics crash data collection on or off.
  virtual void SetCrashlyticsCollectionEnabled(bool enabled);
  // Sets a Firebase Analytics user property.
  virtual void SetUserProperty(const std::string& name, const std::string& value);
  // Writes what the SDK holds in memory (once per frame, on pause and quit).
  virtual void Flush();

 private:
  // Reused so logging an event with parameters allocates no array once warm.
  std::vector<firebase::analytics::Parameter> _parameters;
};

}  // namespace Pylon
