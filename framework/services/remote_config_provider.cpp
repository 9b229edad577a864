/*
 * Turns one Firebase fetch into values the game can look up, and tells the rest of the game when
 * that fetch is over. Init empties the built-in table, notes the time and starts the fetch; its
 * callback only reads the fetch info and posts it through the mailbox to CompleteFetch on the main
 * loop. CompleteFetch asks for activation, reports, announces completion and settles the
 * first-open record, in that order. A provider without a remote instance takes the same posted
 * path with a made-up failure, so a fetch ends in one place either way.
 */
#include "framework/services/remote_config_provider.hpp"

#include <exception>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "engine/ref.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "framework/core/analytics_sink.hpp"
#include "framework/core/main_loop_mailbox.hpp"

namespace Pylon {

namespace {

// The names go out as the "fetch_status" value of an analytics event, so changing one changes the
// reported data. A value outside the three cases is reported as "Pending".
const char* FetchStatusName(firebase::remote_config::LastFetchStatus status) {
  switch (status) {
    case firebase::remote_config::kLastFetchStatusSuccess: return "Success";
    case firebase::remote_config::kLastFetchStatusFailure: return "Failure";
    case firebase::remote_config::kLastFetchStatusPending: return "Pending";
  }
  return "Pending";
}

const char* FailureReasonName(firebase::remote_config::FetchFailureReason reason) {
  switch (reason) {
    case firebase::remote_config::kFetchFailureReasonInvalid: return "Invalid";
    case firebase::remote_config::kFetchFailureReasonThrottled: return "Throttled";
    case firebase::remote_config::kFetchFailureReasonError: return "Error";
  }
  return "Invalid";
}

// Serves as both the storage key and the event name; a renamed key would no longer find the record
// of an earlier run.
constexpr const char* FIRST_OPEN_FOR_AB = "first_open_for_ab";

}  // namespace

std::optional<std::string> RemoteConfigProvider::GetParameter(std::string_view key) {
  try {
    // A string_view need not end in a zero byte, so a copy supplies the C string that GetString
    // takes.
    const std::string keyText(key);
    if (remoteConfig) {
      std::string remote = remoteConfig->GetString(keyText.c_str());
      if (!remote.empty()) return remote;
    }
    // A built-in value that is empty text is still returned as a value; only a key the table does
    // not hold reaches the error line below.
    if (const RemoteConfigSettings::Value* value = settings().Parameters().Find(key))
      return RemoteConfigSettings::ToText(*value);
  } catch (const std::exception& error) {
    engine::Log::Exception(error.what(), this);
    return std::nullopt;
  }
  engine::Log::Error("RemoteConfigProvider: You are trying to get not assigned parameter. Key = " +
                     RemoteConfigSettings::Echo(key));
  return std::nullopt;
}

void RemoteConfigProvider::Init() {
  // Drops the whole table, with any entries added to it since it was built; the next lookup builds
  // it again.
  settings() = RemoteConfigSettings();
  _fetchRequestedTime = engine::Time::realtimeSinceStartup();

  // A fresh mailbox per fetch: an earlier one may still be waiting for its answer.
  std::shared_ptr<MainLoopMailbox> mailbox = MainLoopMailbox::Reopen(_mailbox, "remote-config");
  engine::Ref<RemoteConfigProvider> self(this);

  // Both captures are copies: the shared mailbox lives at least as long as the callback, and the
  // Ref is asked again when the posted work runs, as the provider may be gone by then.
  auto handOver = [mailbox, self](firebase::remote_config::ConfigInfo info) {
    mailbox->Post([self, info] {
      if (RemoteConfigProvider* provider = self.Get()) provider->CompleteFetch(info);
    });
  };

  if (!remoteConfig) {
    // Start-up waits for FetchComplete; without Remote Config we still answer, as a failed fetch.
    engine::Log::Error("RemoteConfigProvider: no Firebase Remote Config instance; using the built-in parameters", this);
    firebase::remote_config::ConfigInfo info;
    info.last_fetch_status = firebase::remote_config::kLastFetchStatusFailure;
    info.last_fetch_failure_reason = firebase::remote_config::kFetchFailureReasonError;
    handOver(info);
    return;
  }

  // The callback captures this pointer instead of `this`, which the other thread must not reach,
  // so the instance has to outlive the fetch. The 0 given to Fetch is the accepted cache age in
  // seconds.
  firebase::remote_config::RemoteConfig* config = remoteConfig;
  // Runs on the executor's thread: read what we need there and touch nothing of the World.
  config->Fetch(0).OnCompletion(
      [config, handOver](const firebase::Future<void>&) { handOver(config->GetInfo()); });
}

void RemoteConfigProvider::OnDestroy() {
  MainLoopMailbox::Close(_mailbox);
}

void RemoteConfigProvider::CompleteFetch(const firebase::remote_config::ConfigInfo& info) {
  using namespace firebase::remote_config;
  AnalyticsSink::Params params{{"fetch_status", FetchStatusName(info.last_fetch_status)}};
  switch (info.last_fetch_status) {
    case kLastFetchStatusPending:
      engine::Log::Info("RemoteConfigProvider: FireBaseRemoteConfig: <color=red>LastFetchStatus.Pending</color>");
      break;
    case kLastFetchStatusFailure:
      params.emplace_back("failure_reason", FailureReasonName(info.last_fetch_failure_reason));
      if (info.last_fetch_failure_reason == kFetchFailureReasonThrottled)
        engine::Log::Info("RemoteConfigProvider: FireBaseRemoteConfig: Fetch failed <color=red>FetchFailureReason.Throttled</color>");
      else if (info.last_fetch_failure_reason == kFetchFailureReasonError)
        engine::Log::Info("RemoteConfigProvider: FireBaseRemoteConfig: Fetch failed <color=red>FetchFailureReason.Error</color>");
      break;
    case kLastFetchStatusSuccess:
      if (remoteConfig) remoteConfig->Activate();
      break;
  }
  // Counts from Init until the main loop takes up the answer: Init at 2.0 and handling at 3.5 give
  // "1.5".
  params.emplace_back("seconds", fmt::format("{}", engine::Time::realtimeSinceStartup() - _fetchRequestedTime));
  AnalyticsSink::Send("remote_config_fetch_complete", params);

  // Has to stay above the storage checks, whose early returns would otherwise leave start-up
  // waiting for the event.
  InvokeFetchComplete();

  const bool success = info.last_fetch_status == kLastFetchStatusSuccess;
  if (success) AnalyticsSink::Send("remote_config_successful_fetch");

  if (!storage.hasKey || !storage.setBool) {
    // Without the record the event would go out on every run; better none than a wrong count.
    engine::Log::Error("RemoteConfigProvider: no storage module; \"first_open_for_ab\" is neither checked nor stored",
                       this);
    return;
  }
  // The presence of the key decides; its stored value is not read here.
  if (!storage.hasKey(FIRST_OPEN_FOR_AB)) {
    if (success) {
      // Without Firebase the event would only be held until the run ends and then lost; marked
      // done it would never go out. Neither now: a later start with Firebase sends it.
      if (firebaseReady && !firebaseReady()) {
        engine::Log::Warning("RemoteConfigProvider: Firebase is not ready; \"first_open_for_ab\" waits for a later start",
                             this);
        return;
      }
      AnalyticsSink::Send(FIRST_OPEN_FOR_AB);
    }
    storage.setBool(FIRST_OPEN_FOR_AB, true);
  }
}

}  // namespace Pylon
