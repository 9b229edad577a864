/*
 * Keeps the process-wide ads state in one Registry, which the entry points read and change under
 * its mutex. Initialize stores a SimulatedNetwork there, Network() hands out shared copies of that
 * pointer, and the video and settings calls go through it and find nothing to do while it is null.
 * Consent calls and start flags need no network and are only recorded. Terminate puts the fields
 * beside the mutex back to their defaults.
 */
#include "sdk/gma/mobile_ads.hpp"

#include <mutex>
#include <utility>

#include "sdk/simulated_device.hpp"

namespace gma {
namespace {

// What the entry points share. One per process, as the real SDK keeps its state.
struct Registry {
  std::mutex mutex;
  // Null before Initialize and after Terminate; IsInitialized tests just this pointer.
  std::shared_ptr<SimulatedNetwork> network;
  std::vector<std::string> consentCalls;
  bool pauseOnBackground = false;
  bool appLovinStarted = false;
  bool audienceNetworkStarted = false;
};

Registry& registry() { return sdk::DeviceState<Registry>(); }

// Works before Initialize too, though Terminate clears the list. applovin::SetUserConsent(true) is
// stored as "AppLovin.SetUserConsent(true)".
void RecordConsent(std::string call) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.consentCalls.push_back(std::move(call));
}

std::string Text(bool value) { return value ? "true" : "false"; }

}  // namespace

Future<AdapterInitializationStatus> Initialize(sdk::Executor& executor, const NetworkSettings& settings) {
  auto& r = registry();
  {
    std::lock_guard lock(r.mutex);
    if (r.network && &r.network->executor() == &executor) {
      // The same executor keeps the same network object, so ads already bound to it follow the new
      // settings, and its clock offset and video on screen stay.
      r.network->SetSettings(settings);
    } else {
      // A network's executor is a reference fixed at construction, so another executor needs a new
      // network.
      r.network = std::make_shared<SimulatedNetwork>(executor, settings);
    }
  }
  FutureHandle<AdapterInitializationStatus> handle;
  // The network is stored before this is posted, so the callback finds Network() set unless
  // Terminate came in between.
  executor.Post([handle]() mutable {
    AdapterInitializationStatus status;
    for (const char* name : {kAdapterAdColony, kAdapterAppLovin, kAdapterThirdNetwork}) {
      status.adapters[name] = AdapterStatus{true, "Ready (simulated).", 0};
    }
    handle.Complete(std::move(status));
  });
  return handle.future();
}

void Terminate() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.network.reset();
  r.consentCalls.clear();
  r.pauseOnBackground = false;
  r.appLovinStarted = false;
  r.audienceNetworkStarted = false;
}

bool IsInitialized() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.network != nullptr;
}

void SetNetworkSettings(const NetworkSettings& settings) {
  if (auto network = Network()) network->SetSettings(settings);
}

// Returns a shared copy, so the caller's network stays alive after the lock is released, even if
// Terminate runs meanwhile.
std::shared_ptr<SimulatedNetwork> Network() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.network;
}

std::shared_ptr<SimulatedVideo> CurrentVideo() {
  auto network = Network();
  return network ? network->CurrentVideo() : nullptr;
}

void WatchCurrentVideo(double seconds) {
  auto network = Network();
  auto video = network ? network->CurrentVideo() : nullptr;
  if (!video || !video->playing()) return;
  if (network->settings().skipVideo) {
    video->Close();
    return;
  }
  // The last step plays out what is left, so rounding in the sum of steps adds no frame.
  if (video->secondsLeft() <= seconds * (1.0 + 1e-6)) {
    // With a step of 0.5 s the limit is 0.5000005 s, so 0.5000004 s left is played out here
    // instead of leaving a sliver for another call.
    video->PlayToEnd();
  } else {
    video->Advance(seconds);
  }
  // The reward callback has already run inside PlayToEnd or Advance, so closing here comes after
  // it.
  if (video->rewardEarned()) video->Close();
}

void SetIOSAppPauseOnBackground(bool pause) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.pauseOnBackground = pause;
}

bool IOSAppPauseOnBackground() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.pauseOnBackground;
}

std::vector<std::string> ConsentCalls() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.consentCalls;
}

namespace applovin {
void Initialize() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.appLovinStarted = true;
}
bool IsInitialized() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.appLovinStarted;
}
void SetUserConsent(bool consent) { RecordConsent("AppLovin.SetUserConsent(" + Text(consent) + ")"); }
}  // namespace applovin

namespace adcolony {
void SetGdprRequired(bool required) { RecordConsent("AdColony.SetGdprRequired(" + Text(required) + ")"); }
void SetGdprConsentString(const std::string& consent) {
  RecordConsent("AdColony.SetGdprConsentString(" + consent + ")");
}
}  // namespace adcolony

namespace third_network {
void SetGdprConsentMetadata(bool consent) {
  RecordConsent(std::string(kAdapterThirdNetwork) + ".SetGdprConsentMetadata(" + Text(consent) + ")");
}
}  // namespace third_network

namespace audience_network {
void Initialize() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.audienceNetworkStarted = true;
}
bool IsInitialized() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.audienceNetworkStarted;
}
}  // namespace audience_network

}  // namespace gma
