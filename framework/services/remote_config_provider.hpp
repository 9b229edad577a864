// RemoteConfigProvider: the remote-backed provider of the remote parameters. At start-up Init asks
// Firebase Remote Config for fresh values once, activates them when the fetch succeeds, reports
// the outcome as analytics events and then declares its values final through FetchComplete, which
// lets the preloader start the main scene early. GetParameter answers the remote value first and
// falls back to the built-in table; an empty remote value never overrides a default.
//
// A component on the service root's object, chosen instead of the base provider by the root's
// builder, which also sets `remoteConfig`, `storage` and `firebaseReady`. The fetch answers on the Firebase
// executor's thread; the answer is posted to the main loop before any of our handling runs, so
// everything here happens on the main loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/services/base_remote_config_provider.hpp"
#include "sdk/firebase/remote_config.hpp"

namespace Pylon {

class MainLoopMailbox;

class RemoteConfigProvider : public BaseRemoteConfigProvider {
 public:
  // Where the "first_open_for_ab" record lives (the storage module's save file). Both set, or the
  // record and its event are skipped with an error line.
  struct Storage {
    std::function<bool(const std::string& key)> hasKey;
    std::function<void(const std::string& key, bool value)> setBool;
  };

  // The app's Remote Config instance; without one Init reports a failed fetch and GetParameter
  // answers from the built-in table.
  firebase::remote_config::RemoteConfig* remoteConfig = nullptr;
  // The save-file access for the first-open record.
  Storage storage;
  // Whether events reach Firebase in this run (set by the root's builder). "first_open_for_ab" is
  // recorded as done only once it went out: after a failed Firebase start it waits for a later
  // start that has Firebase. Unset counts as ready.
  std::function<bool()> firebaseReady;

  // The remote value when it is not empty, else the built-in one; nothing (with an error line)
  // when the key is in neither.
  std::optional<std::string> GetParameter(std::string_view key) override;
  // Starts over with a fresh table and starts the one fetch of this run (no cache). Returns at
  // once; FetchCompleted stays false until the answer has been handled on the main loop.
  void Init() override;

  void OnDestroy() override;

 private:
  // Where the worker thread posts the fetch answer; cleared when the provider goes away, so a late
  // answer neither reaches a destroyed provider nor a World that has ended.

  // Handles the fetch answer on the main loop: events, activation, FetchComplete, first open.
  void CompleteFetch(const firebase::remote_config::ConfigInfo& info);

  float _fetchRequestedTime = 0.0f;  // real seconds since start-up
  std::shared_ptr<MainLoopMailbox> _mailbox;
};

}  // namespace Pylon
