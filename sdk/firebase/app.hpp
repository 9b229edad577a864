// App: the Firebase application object, made once by the framework's Firebase initializer, which
// then asks it to check its dependencies. The analytics and remote-config stand-ins hang off it.
//
// The stand-in's own settings (AppSettings) say where answers come from — a worker thread by
// default, a ManualExecutor in tests — and what the dependency check answers, so the failure path
// of start-up can be tried on this machine. SetLogCallback routes the stand-ins' diagnostics
// (limit warnings, unreadable files) into the game's log.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "sdk/executor.hpp"
#include "sdk/firebase/future.hpp"

namespace firebase {

namespace remote_config {
class RemoteConfig;
}

enum DependencyStatus {
  kDependencyStatusAvailable,
  kDependencyStatusUnavailableDisabled,
  kDependencyStatusUnavailableInvalid,
  kDependencyStatusUnavailableMissing,
  kDependencyStatusUnavailablePermission,
  kDependencyStatusUnavailableUpdaterequired,
  kDependencyStatusUnavailableUpdating,
  kDependencyStatusUnavailableOther,
};

// The status's name without its prefix ("Available", "UnavailableOther"), for log lines.
const char* DependencyStatusName(DependencyStatus status);

enum LogLevel { kLogLevelInfo, kLogLevelWarning, kLogLevelError };

// Where the stand-ins' diagnostics go; null restores the default (standard error). Process-wide.
void SetLogCallback(std::function<void(LogLevel, const std::string&)> callback);
// Writes one diagnostic line through the callback (for the stand-ins themselves).
void LogMessage(LogLevel level, const std::string& message);

struct AppOptions {
  std::string app_id;
  std::string api_key;
  std::string project_id;
};

// What the stand-in answers and on which executor; no counterpart in the real SDK.
struct AppSettings {
  std::shared_ptr<sdk::Executor> executor;  // null: the app makes its own worker thread
  DependencyStatus dependencyStatus = kDependencyStatusAvailable;
  std::chrono::milliseconds dependencyDelay{0};  // how long the check takes
};

class App {
 public:
  // Makes an app with these options; the caller owns it. Services obtained from it (remote
  // config) go away with it.
  static std::unique_ptr<App> Create(const AppOptions& options, AppSettings settings = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Checks that the platform's services are present; answers the configured status after the
  // configured delay, on the app's executor. Always answers, also on failure.
  Future<DependencyStatus> CheckAndFixDependenciesAsync();

  const AppOptions& options() const { return options_; }
  // The executor every answer of this app comes through.
  sdk::Executor& executor() const { return *executor_; }
  // The same executor, for stand-ins that must keep it alive while work is queued.
  const std::shared_ptr<sdk::Executor>& shared_executor() const { return executor_; }

 private:
  friend class remote_config::RemoteConfig;
  App(const AppOptions& options, AppSettings settings);

  AppOptions options_;
  AppSettings settings_;
  std::shared_ptr<sdk::Executor> executor_;
  std::unique_ptr<remote_config::RemoteConfig> remoteConfig_;
};

}  // namespace firebase
