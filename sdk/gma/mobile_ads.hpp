// The ads SDK's entry points: Initialize starts the simulated network and answers the mediated
// adapters' statuses; the mediation adapters' consent calls and the audience network's and
// AppLovin's initialisation are recorded so tests and the log can see what the game told them.
// The framework's AdMob facade is the only caller. Safe from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sdk/executor.hpp"
#include "sdk/gma/adapter_initialization_status.hpp"
#include "sdk/gma/future.hpp"
#include "sdk/gma/network_settings.hpp"
#include "sdk/gma/simulated_network.hpp"
#include "sdk/gma/simulated_video.hpp"

namespace gma {

// Starts the network on `executor` (which must outlive Terminate) and answers the adapter status
// map there. A second call replaces the settings and answers again.
Future<AdapterInitializationStatus> Initialize(sdk::Executor& executor, const NetworkSettings& settings = {});
// Stops the network and forgets every record; ads made before no longer load or show.
void Terminate();
// True between Initialize and Terminate.
bool IsInitialized();
// Replaces the network's settings; a no-op before Initialize.
void SetNetworkSettings(const NetworkSettings& settings);
// The running network, or null before Initialize.
std::shared_ptr<SimulatedNetwork> Network();
// The rewarded video on screen, or null; the desktop host draws it.
std::shared_ptr<SimulatedVideo> CurrentVideo();

// A viewer who watches to the end, for hosts without a player (headless runs, screenshots, tests):
// moves the video on screen on by `seconds` of real time and closes it with the reward once it
// has played out; with the settings' skipVideo it closes at once, without. Nothing without a video.
void WatchCurrentVideo(double seconds);

// Whether the app pauses while in the background (an option that matters on one platform only).
void SetIOSAppPauseOnBackground(bool pause);
// The value last set, false by default.
bool IOSAppPauseOnBackground();

// Every mediation consent call so far, in order, as "Adapter.Call(value)".
std::vector<std::string> ConsentCalls();

namespace applovin {
// Starts the AppLovin adapter's own SDK.
void Initialize();
// True once Initialize was called.
bool IsInitialized();
// Tells AppLovin whether the user consented.
void SetUserConsent(bool consent);
}  // namespace applovin

namespace adcolony {
// Tells AdColony whether GDPR applies.
void SetGdprRequired(bool required);
// Hands AdColony the GDPR consent string ("1" granted, "0" revoked).
void SetGdprConsentString(const std::string& consent);
}  // namespace adcolony

namespace third_network {
// Hands the third mediated network its GDPR consent metadata.
void SetGdprConsentMetadata(bool consent);
}  // namespace third_network

namespace audience_network {
// Starts the audience network beside the mediated ones.
void Initialize();
// True once Initialize was called.
bool IsInitialized();
}  // namespace audience_network

}  // namespace gma
