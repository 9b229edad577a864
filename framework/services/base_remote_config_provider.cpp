/*
 * Answers parameter lookups from an in-memory table and announces when its values are final. Init
 * replaces the table first, then sets the completed flag and raises the event last, so a handler
 * that asks FetchCompleted or reads a parameter sees the finished state.
 */
#include "framework/services/base_remote_config_provider.hpp"

#include "engine/log.hpp"

namespace Pylon {

std::optional<std::string> BaseRemoteConfigProvider::GetParameter(std::string_view key) {
  const RemoteConfigSettings::Value* value = _settings.Parameters().Find(key);
  if (!value) return std::nullopt;
  // The text is copied into the result, so it stays valid when Init later replaces the table.
  if (const std::string* text = std::get_if<std::string>(value)) return *text;
  // Readers parse text; a number or flag slipped in through AddDefaultParameter is a setup error.
  engine::Log::Error("BaseRemoteConfigProvider: parameter \"" + std::string(key) + "\" holds " +
                         RemoteConfigSettings::Echo(RemoteConfigSettings::ToText(*value)) + ", which is not text",
                     this);
  return std::nullopt;
}

void BaseRemoteConfigProvider::Init() {
  _settings = RemoteConfigSettings();
  InvokeFetchComplete();
}

void BaseRemoteConfigProvider::InvokeFetchComplete() {
  _fetchCompleted = true;
  FetchComplete.Invoke();
}

void BaseRemoteConfigProvider::AddDefaultParameter(const std::string& key, RemoteConfigSettings::Value value) {
  _settings.AddParameter(key, std::move(value));
}

void BaseRemoteConfigProvider::AddDefaultParameters(const RemoteConfigSettings::ParameterMap& params) {
  _settings.AddParameters(params);
}

}  // namespace Pylon
