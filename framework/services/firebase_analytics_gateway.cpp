/*
 * Hands each call straight to the Firebase SDK, passing strings as C pointers. Only the event with
 * parameters needs a step of its own, which fills the reused array before the SDK reads it.
 */
#include "framework/services/firebase_analytics_gateway.hpp"

#include "sdk/firebase/crashlytics.hpp"

namespace Pylon {

void FirebaseAnalyticsGateway::LogEvent(const std::string& name) { firebase::analytics::LogEvent(name.c_str()); }

void FirebaseAnalyticsGateway::LogEvent(const std::string& name, const Params& params) {
  _parameters.clear();
  // The loop variable must stay a reference: key.c_str() points into params, and with a copied
  // pair the pointer would dangle before LogEvent reads it.
  for (const auto& [key, value] : params) _parameters.push_back({key.c_str(), firebase::Variant(value)});
  firebase::analytics::LogEvent(name.c_str(), _parameters.data(), _parameters.size());
}

void FirebaseAnalyticsGateway::SetAnalyticsCollectionEnabled(bool enabled) {
  firebase::analytics::SetAnalyticsCollectionEnabled(enabled);
}

void FirebaseAnalyticsGateway::SetCrashlyticsCollectionEnabled(bool enabled) {
  firebase::crashlytics::SetCrashlyticsCollectionEnabled(enabled);
}

void FirebaseAnalyticsGateway::SetUserProperty(const std::string& name, const std::string& value) {
  firebase::analytics::SetUserProperty(name.c_str(), value.c_str());
}

void FirebaseAnalyticsGateway::Flush() { firebase::analytics::Flush(); }

}  // namespace Pylon
