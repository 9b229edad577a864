/*
 * Builds the App and gives the services hanging off it one executor to answer through, either the
 * caller's or one made here. The dependency check posts its answer to that executor and returns a
 * future at once. Diagnostics take a separate path that needs no App: LogMessage hands them to the
 * callback set by SetLogCallback, or else to standard error.
 */
#include "sdk/firebase/app.hpp"

#include <cstdio>
#include <mutex>
#include <utility>

#include "sdk/firebase/remote_config.hpp"
#include "sdk/simulated_device.hpp"

namespace firebase {

namespace {

struct LogCallback {
  std::mutex mutex;
  std::function<void(LogLevel, const std::string&)> callback;
};

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case kDependencyStatusAvailable: return "Available";
    case kDependencyStatusUnavailableDisabled: return "UnavailableDisabled";
    case kDependencyStatusUnavailableInvalid: return "UnavailableInvalid";
    case kDependencyStatusUnavailableMissing: return "UnavailableMissing";
    case kDependencyStatusUnavailablePermission: return "UnavailablePermission";
    case kDependencyStatusUnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case kDependencyStatusUnavailableUpdating: return "UnavailableUpdating";
    case kDependencyStatusUnavailableOther: return "UnavailableOther";
  }
  // The switch has no default, so only a value outside the enumerators gets here.
  return "UnavailableOther";
}

void SetLogCallback(std::function<void(LogLevel, const std::string&)> callback) {
  LogCallback& log = sdk::DeviceState<LogCallback>();
  std::lock_guard lock(log.mutex);
  log.callback = std::move(callback);
}

void LogMessage(LogLevel level, const std::string& message) {
  std::function<void(LogLevel, const std::string&)> callback;
  {
    LogCallback& log = sdk::DeviceState<LogCallback>();
    std::lock_guard lock(log.mutex);
    // Copied under the lock and called after its release, so a callback may itself log or set
    // another callback without deadlocking on this non-recursive mutex.
    callback = log.callback;
  }
  if (callback) {
    callback(level, message);
    return;
  }
  // A simulated phone's messages without a callback have no reader.
  if (sdk::SimulatedDevice::Current()) return;
  // Indexed by LogLevel, so the order must match the enum: kLogLevelWarning is 1 and prints
  // "warning".
  static const char* kNames[] = {"info", "warning", "error"};
  std::fprintf(stderr, "[firebase %s] %s\n", kNames[level], message.c_str());
}

std::unique_ptr<App> App::Create(const AppOptions& options, AppSettings settings) {
  return std::unique_ptr<App>(new App(options, std::move(settings)));
}

// executor_ is copied from the member settings_, not the moved-from parameter, which relies on
// settings_ being declared before executor_ in the class.
App::App(const AppOptions& options, AppSettings settings)
    : options_(options), settings_(std::move(settings)), executor_(settings_.executor) {
  if (!executor_) {
#if defined(__EMSCRIPTEN__)
    // A page has no worker thread; the browser runner passes the executor it runs every frame.
    LogMessage(kLogLevelError, "App: an executor is required in the browser build; using a manual one nobody runs");
    executor_ = std::make_shared<sdk::ManualExecutor>();
#else
    executor_ = std::make_shared<sdk::ThreadExecutor>();
#endif
  }
}

// Out of line: RemoteConfig is complete only here.
App::~App() = default;

Future<DependencyStatus> App::CheckAndFixDependenciesAsync() {
  FutureHandle<DependencyStatus> handle;
  const DependencyStatus status = settings_.dependencyStatus;
  // The task captures the status by value and never touches the App.
  // kDependencyStatusUnavailableMissing, for example, completes with that status, error 1 and the
  // text "UnavailableMissing"; kDependencyStatusAvailable gives error 0 and no text.
  executor_->PostAfter(settings_.dependencyDelay, [handle, status]() mutable {
    handle.Complete(status, status == kDependencyStatusAvailable ? 0 : 1,
                    status == kDependencyStatusAvailable ? "" : DependencyStatusName(status));
  });
  return handle.future();
}

}  // namespace firebase
