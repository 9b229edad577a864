// RemoteConfig: the Firebase Remote Config instance of an app, through which the framework's
// remote-backed parameter provider fetches fresh values at start-up, activates them and reads
// them by key as text.
//
// The stand-in reads its "remote" values from a JSON file of key/value pairs (numbers and flags are
// read as their text). How a fetch ends and how long it takes are settings, so the success,
// throttled, error and pending paths can each be tried by hand. Fetches answer through the app's
// executor. Activation takes effect inside Activate(), so a value read right after it is the new
// one; its future is already complete.
//
// As on a device, the last activated values are kept: given a data folder, every activation
// writes them to remote_config_activated.json there (replaced in one step, so a cut leaves the old
// values or the new), and setting the folder loads them back. A run whose fetch fails still reads
// the values the previous run activated.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/firebase/app.hpp"
#include "sdk/firebase/future.hpp"

namespace firebase::remote_config {

enum LastFetchStatus { kLastFetchStatusSuccess, kLastFetchStatusFailure, kLastFetchStatusPending };

enum FetchFailureReason { kFetchFailureReasonInvalid, kFetchFailureReasonThrottled, kFetchFailureReasonError };

struct ConfigInfo {
  uint64_t fetch_time = 0;          // milliseconds since 1970 of the last successful fetch
  LastFetchStatus last_fetch_status = kLastFetchStatusPending;
  FetchFailureReason last_fetch_failure_reason = kFetchFailureReasonInvalid;
  uint64_t throttled_end_time = 0;  // milliseconds since 1970 until which fetches are refused
};

// How the stand-in's fetches end; no counterpart in the real SDK.
enum class FetchOutcome { kSuccess, kThrottled, kError, kPending };

struct StandInSettings {
  std::string valuesPath;                     // JSON file of remote values; empty: none
  FetchOutcome outcome = FetchOutcome::kSuccess;
  std::chrono::milliseconds delay{0};         // how long a fetch takes
  std::chrono::milliseconds throttle{60000};  // how long a throttled answer refuses further fetches
  std::string dataPath{};                     // folder the activated values are kept in; empty: memory only
};

// The file in the data folder that keeps the last activated values.
inline constexpr const char* kActivatedValuesFile = "remote_config_activated.json";

// The values file to use: `commandLinePath` when given, else remote_config.json in `dataPath`
// when that file exists, else empty (no remote values).
std::string ResolveValuesPath(const std::string& commandLinePath, const std::string& dataPath);

class RemoteConfig {
 public:
  // The instance of `app`, made on first use and owned by the app; null for a null app.
  static RemoteConfig* GetInstance(App* app);
  ~RemoteConfig();
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  // Replaces the stand-in's settings; fetches already started keep the old ones. A data folder
  // other than the one before loads the values last activated there, when it holds any.
  void SetStandInSettings(StandInSettings settings);

  // Fetches the remote values without activating them. Values fetched successfully less than
  // `cacheExpirationSeconds` ago are kept without reading the file again (0 always fetches).
  // Completes with error 0 on success, or the failure reason's number otherwise.
  Future<void> Fetch(uint64_t cacheExpirationSeconds);
  // Makes the last fetched values the active ones; true when there were fetched values to activate.
  Future<bool> Activate();
  // Fetch with no cache, then Activate on success; true when values were activated.
  Future<bool> FetchAndActivate();

  // The active value of `key` as text, empty when there is none.
  std::string GetString(const char* key) const;
  // The outcome of the last fetch.
  ConfigInfo GetInfo() const;

 private:
  friend class firebase::App;
  struct Shared;
  explicit RemoteConfig(App& app);

  std::shared_ptr<sdk::Executor> executor_;
  // Kept in a shared block: fetches in flight on the worker hold it beyond this object's life.
  std::shared_ptr<Shared> shared_;
};

}  // namespace firebase::remote_config
