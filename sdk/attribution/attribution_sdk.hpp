// AttributionSdk: stand-in for the attribution SDK's entry point, which hands out one shared
// instance per API key. The framework keeps one AttributionSdk per game World and asks it for the
// instance of the key in its analytics settings.
//
// The data folder and the warning sink set here reach every instance made afterwards. Main loop only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/attribution/attribution_instance.hpp"
#include "sdk/event_journal.hpp"

namespace sdk::attribution {

class AttributionSdk {
 public:
  // The folder the journal lives in; without one nothing is recorded.
  void SetDataPath(const std::string& dataPath);
  // Where warnings go (an empty key, a long event name, a journal that cannot be written); stderr
  // when unset.
  void SetWarningSink(std::function<void(std::string_view)> sink) { warn_ = std::move(sink); }

  // The shared instance for apiKey, made on first use; the same object for the same key.
  AttributionInstance& GetInstance(std::string_view apiKey);
  // The instance already made for apiKey, or null.
  AttributionInstance* FindInstance(std::string_view apiKey);
  // How many keys have an instance.
  std::size_t instanceCount() const { return instances_.size(); }

  // Writes the journal's pending lines now (a failure is reported through the warning sink).
  void Flush();

  // A key as it may appear in logs: its first 4 characters followed by "…" ("…" alone when empty).
  static std::string MaskKey(std::string_view apiKey);

 private:
  void Warn(std::string_view message) const;

  std::shared_ptr<EventJournal> journal_;
  std::function<void(std::string_view)> warn_;
  std::map<std::string, std::unique_ptr<AttributionInstance>, std::less<>> instances_;
};

}  // namespace sdk::attribution
