// AttributionInstance: stand-in for the attribution SDK's shared instance of one API key. The
// framework's analytics provider connects it once per run, passes the player's consent (opt in or
// out) and sends a few events by name.
//
// Connects, consent changes and events are recorded in the shared journal (analytics.jsonl in the
// data folder) marked {"service":"attribution"}. While opted out nothing is recorded, as the real
// SDK sends nothing then. The API key is a deployment setting and is never written out in full:
// lines and warnings carry its first 4 characters and "…". Made by AttributionSdk; main loop only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/event_journal.hpp"

namespace sdk::attribution {

class AttributionInstance {
 public:
  // The real service's limit on event names.
  static constexpr std::size_t kMaxEventNameLength = 80;

  // journal may be null (no data folder): then nothing is recorded.
  AttributionInstance(std::string apiKey, std::shared_ptr<EventJournal> journal,
                      std::function<void(std::string_view)> warn);

  // Starts the attribution session; each call is recorded (the framework makes one per run).
  void Connect();
  // The player agreed to attribution; later events are recorded.
  void OptIn();
  // The player refused attribution; nothing is recorded until OptIn.
  void OptOut();
  // Sends one event by name.
  void SendEvent(std::string_view name);

  // How often Connect was called.
  int connectCount() const { return connectCount_; }
  // Whether the player refused attribution.
  bool optedOut() const { return optedOut_; }
  // The key as it may be shown: first 4 characters and "…".
  const std::string& maskedKey() const { return maskedKey_; }
  // Whether this instance was made for `apiKey` (compares without exposing the key).
  bool HasKey(std::string_view apiKey) const { return apiKey == apiKey_; }

 private:
  void Note(std::string_view note);
  void Warn(std::string_view message) const;

  std::string apiKey_;
  std::string maskedKey_;
  std::shared_ptr<EventJournal> journal_;
  std::function<void(std::string_view)> warn_;
  int connectCount_ = 0;
  bool optedOut_ = false;
};

}  // namespace sdk::attribution
