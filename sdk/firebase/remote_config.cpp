#include "sdk/firebase/remote_config.hpp"

#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/json_parse.hpp"
#include "base/posix_files.hpp"
#include "sdk/simulated_device.hpp"

namespace firebase::remote_config {

struct RemoteConfig::Shared {
  mutable std::mutex mutex;
  // Held while a fetch answers, and by the destructor: once the instance is gone no answer is
  // given, so a completion callback never reads a freed instance.
  std::recursive_mutex delivery;
  bool destroyed = false;  // guarded by delivery
  StandInSettings settings;
  ConfigInfo info;
  bool hasFetched = false;  // values fetched and not yet activated
  std::map<std::string, std::string, std::less<>> fetched;
  std::map<std::string, std::string, std::less<>> active;

  // Moves the fetched values into the active ones and keeps them in the data folder; false when
  // nothing was fetched. Mutex held.
  bool ActivateFetched();
  // Reads the values last activated in the data folder into the active ones. Mutex held.
  void LoadActivated();
};

namespace {

uint64_t NowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

// Reads the values file; nothing (with an error line) when it cannot be read or is not an object
// of values. An empty path is no values at all, which is a valid answer.
std::optional<std::map<std::string, std::string, std::less<>>> ReadValues(const std::string& path) {
  std::map<std::string, std::string, std::less<>> values;
  if (path.empty()) return values;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LogMessage(kLogLevelError, "RemoteConfig: cannot read the values file " + path);
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::optional<nlohmann::json> parsed = base::ParseJson(text.str()).value;
  if (!parsed || !parsed->is_object()) {
    LogMessage(kLogLevelError, "RemoteConfig: " + path + " is not a JSON object of key/value pairs");
    return std::nullopt;
  }
  for (const auto& [key, value] : parsed->items()) {
    if (value.is_string())
      values[key] = value.get<std::string>();
    else if (value.is_number() || value.is_boolean())
      values[key] = value.dump();
    else
      LogMessage(kLogLevelWarning, "RemoteConfig: " + path + ": value of \"" + key +
                                       "\" is not text, a number or a flag; it is left out");
  }
  return values;
}

std::string ActivatedValuesPath(const std::string& dataPath) {
  return dataPath.empty() ? std::string() : (std::filesystem::path(dataPath) / kActivatedValuesFile).string();
}

// Keeps the values just activated in the data folder. Called with the shared mutex held, so two
// activations write in the order they took effect.
void StoreActivated(const std::string& dataPath, const std::map<std::string, std::string, std::less<>>& values) {
  const std::string path = ActivatedValuesPath(dataPath);
  if (path.empty() || sdk::SimulatedDevice::Current()) return;  // a simulated phone keeps them in memory
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values) json[key] = value;
  if (!base::PosixFiles::ReplaceFile(path, json.dump(2) + "\n"))
    LogMessage(kLogLevelError, "RemoteConfig: cannot keep the activated values in " + path);
}

}  // namespace

bool RemoteConfig::Shared::ActivateFetched() {
  if (!hasFetched) return false;
  active = std::move(fetched);
  fetched.clear();
  hasFetched = false;
  StoreActivated(settings.dataPath, active);
  return true;
}

void RemoteConfig::Shared::LoadActivated() {
  const std::string path = ActivatedValuesPath(settings.dataPath);
  if (sdk::SimulatedDevice::Current()) return;  // a fresh simulated install has activated nothing
  if (path.empty() || !base::PosixFiles::Exists(path)) return;  // nothing activated there yet
  // A kept file that cannot be read leaves the values as they are; ReadValues says why.
  if (std::optional<std::map<std::string, std::string, std::less<>>> values = ReadValues(path))
    active = std::move(*values);
}

std::string ResolveValuesPath(const std::string& commandLinePath, const std::string& dataPath) {
  if (!commandLinePath.empty()) return commandLinePath;
  if (dataPath.empty()) return {};
  std::error_code error;
  const std::filesystem::path candidate = std::filesystem::path(dataPath) / "remote_config.json";
  return std::filesystem::is_regular_file(candidate, error) ? candidate.string() : std::string();
}

RemoteConfig* RemoteConfig::GetInstance(App* app) {
  if (!app) return nullptr;
  if (!app->remoteConfig_) app->remoteConfig_.reset(new RemoteConfig(*app));
  return app->remoteConfig_.get();
}

RemoteConfig::RemoteConfig(App& app) : executor_(app.shared_executor()), shared_(std::make_shared<Shared>()) {}

RemoteConfig::~RemoteConfig() {
  std::lock_guard lock(shared_->delivery);
  shared_->destroyed = true;
}

void RemoteConfig::SetStandInSettings(StandInSettings settings) {
  std::lock_guard lock(shared_->mutex);
  const bool newFolder = settings.dataPath != shared_->settings.dataPath;
  shared_->settings = std::move(settings);
  if (newFolder) shared_->LoadActivated();
}

Future<void> RemoteConfig::Fetch(uint64_t cacheExpirationSeconds) {
  FutureHandle<void> handle;
  StandInSettings settings;
  {
    std::lock_guard lock(shared_->mutex);
    settings = shared_->settings;
  }
  std::shared_ptr<Shared> shared = shared_;
  executor_->PostAfter(settings.delay, [handle, shared, settings, cacheExpirationSeconds]() mutable {
    std::lock_guard delivery(shared->delivery);
    if (shared->destroyed) return;  // the app shut down first: nobody is left to tell
    const uint64_t now = NowMs();
    int error = 0;
    std::string message;
    {
      std::lock_guard lock(shared->mutex);
      ConfigInfo& info = shared->info;
      const bool cacheFresh = cacheExpirationSeconds > 0 && info.fetch_time > 0 &&
                              now < info.fetch_time + cacheExpirationSeconds * 1000;
      if (cacheFresh) {
        info.last_fetch_status = kLastFetchStatusSuccess;
        info.last_fetch_failure_reason = kFetchFailureReasonInvalid;
      } else if (settings.outcome == FetchOutcome::kPending) {
        info.last_fetch_status = kLastFetchStatusPending;
        info.last_fetch_failure_reason = kFetchFailureReasonInvalid;
      } else if (settings.outcome == FetchOutcome::kThrottled || now < info.throttled_end_time) {
        info.last_fetch_status = kLastFetchStatusFailure;
        info.last_fetch_failure_reason = kFetchFailureReasonThrottled;
        if (settings.outcome == FetchOutcome::kThrottled)
          info.throttled_end_time = now + static_cast<uint64_t>(settings.throttle.count());
        error = kFetchFailureReasonThrottled;
        message = "fetch throttled";
      } else {
        std::optional<std::map<std::string, std::string, std::less<>>> values;
        if (settings.outcome == FetchOutcome::kSuccess) values = ReadValues(settings.valuesPath);
        if (values) {
          shared->fetched = std::move(*values);
          shared->hasFetched = true;
          info.fetch_time = now;
          info.last_fetch_status = kLastFetchStatusSuccess;
          info.last_fetch_failure_reason = kFetchFailureReasonInvalid;
        } else {
          // An unreadable values file is a failed fetch, as a broken server answer would be.
          info.last_fetch_status = kLastFetchStatusFailure;
          info.last_fetch_failure_reason = kFetchFailureReasonError;
          error = kFetchFailureReasonError;
          message = "fetch failed";
        }
      }
    }
    handle.Complete(error, std::move(message));
  });
  return handle.future();
}

Future<bool> RemoteConfig::Activate() {
  bool activated = false;
  {
    std::lock_guard lock(shared_->mutex);
    activated = shared_->ActivateFetched();
  }
  FutureHandle<bool> handle;
  handle.Complete(activated);
  return handle.future();
}

Future<bool> RemoteConfig::FetchAndActivate() {
  FutureHandle<bool> handle;
  std::shared_ptr<Shared> shared = shared_;
  Fetch(0).OnCompletion([handle, shared](const Future<void>& fetched) mutable {
    if (fetched.error() != 0) {
      handle.Complete(false, fetched.error(), fetched.error_message());
      return;
    }
    bool activated = false;
    {
      std::lock_guard lock(shared->mutex);
      activated = shared->ActivateFetched();
    }
    handle.Complete(activated);
  });
  return handle.future();
}

std::string RemoteConfig::GetString(const char* key) const {
  if (!key) return {};
  std::lock_guard lock(shared_->mutex);
  auto it = shared_->active.find(std::string_view(key));
  return it == shared_->active.end() ? std::string() : it->second;
}

ConfigInfo RemoteConfig::GetInfo() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->info;
}

}  // namespace firebase::remote_config
