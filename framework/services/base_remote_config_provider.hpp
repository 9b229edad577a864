// BaseRemoteConfigProvider: the provider contract through which the game reads its remote
// parameters, answering from the built-in table alone. GetParameter(key) hands back the value as
// text and each reader parses it itself. The remote-backed provider derives from this one, asks
// the remote configuration service first and falls back to the same table.
//
// A component on the service root's object; the game reaches it through
// ServiceProvider::RemoteConfig(). The start-up subscribes to FetchComplete and then calls Init;
// the base provider declares its values final inside Init, so that subscriber runs at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "framework/services/remote_config_settings.hpp"

namespace Pylon {

class BaseRemoteConfigProvider : public engine::Component {
 public:
  // Raised once, when the provider's values are final (inside Init for this provider).
  engine::Event<void(), BaseRemoteConfigProvider> FetchComplete;

  // The parameter's value as text, or nothing when the key is not in the table (silently). A
  // stored value that is not text is refused with an error line.
  virtual std::optional<std::string> GetParameter(std::string_view key);
  // Starts over with a fresh table, declares the values final and raises FetchComplete.
  virtual void Init();

  // True once the values are final; late subscribers test this before waiting for FetchComplete.
  bool FetchCompleted() const { return _fetchCompleted; }

  // Adds a default to the table (refused when the key exists). Defaults added before Init are lost,
  // since Init replaces the table.
  void AddDefaultParameter(const std::string& key, RemoteConfigSettings::Value value);
  // Adds each default of params in its order.
  void AddDefaultParameters(const RemoteConfigSettings::ParameterMap& params);

 protected:
  // For derived providers: marks the values final, then raises FetchComplete.
  void InvokeFetchComplete();
  // The provider's table, for derived providers that fall back to it.
  RemoteConfigSettings& settings() { return _settings; }

 private:
  RemoteConfigSettings _settings;
  bool _fetchCompleted = false;
};

}  // namespace Pylon
