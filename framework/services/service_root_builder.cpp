/*
 * Composes the whole service object in one pass. Each component is added and given its part of the
 * launch options, and the root comes last and receives references to the ones before it. One
 * executor is shared by the Firebase App, the social service and the ad manager. An option text
 * that cannot be parsed costs an error line, not the build. Whether Firebase's records reach the
 * disk depends on the World's file system.
 */
#include "framework/services/service_root_builder.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "engine/component.hpp"
#include "engine/file_system.hpp"
#include "engine/log.hpp"
#include "engine/ref.hpp"
#include "framework/ads/admob_manager.hpp"
#include "framework/ads/ads_provider_admob.hpp"
#include "framework/services/analytics_provider.hpp"
#include "framework/services/firebase_initializer.hpp"
#include "framework/services/game_services_provider.hpp"
#include "framework/services/game_services_settings.hpp"
#include "framework/services/internet_checker.hpp"
#include "framework/services/remote_config_provider.hpp"
#include "framework/services/service_provider.hpp"
#include "framework/services/session_tracker.hpp"
#include "framework/services/storage_module.hpp"
#include "sdk/executor.hpp"
#include "sdk/firebase/analytics.hpp"
#include "sdk/firebase/app.hpp"
#include "sdk/firebase/remote_config.hpp"
#include "sdk/network/network.hpp"
#include "sdk/social/social_service.hpp"

namespace Pylon {

namespace {

// The Firebase App lives as long as the service root: it owns the remote-config stand-in and the
// worker thread every Firebase answer comes from.
struct FirebaseAppHolder : engine::Component {
  // The initializer below gets only a raw pointer taken from this owner, so the App must not be
  // reset or replaced while that component may still use it.
  std::unique_ptr<firebase::App> app;
};

}  // namespace

// The order of the steps matters, since later ones use what earlier ones made: executor, App,
// analytics, then the providers. The returned root still has no _preloader, which the caller sets,
// and no _ads, which start-up fills from the AdMob provider.
ServiceProvider* ServiceRootBuilder::Build(engine::World& world, const LaunchOptions& launch) {
  engine::GameObject* services = world.CreateGameObject("ServiceProvider");
  auto* holder = services->AddComponent<FirebaseAppHolder>();
  firebase::AppSettings appSettings;
  std::shared_ptr<sdk::Executor> executor = launch.executor;
  if (!executor) {
#if defined(__EMSCRIPTEN__)
    // A page has no worker thread; the browser runner passes the executor it runs every frame.
    engine::Log::Error("ServiceRootBuilder: an executor is required in the browser build; using a manual one nobody runs");
    // Keeps the build going with a valid executor, but work queued on it waits until somebody runs
    // it.
    executor = std::make_shared<sdk::ManualExecutor>();
#else
    executor = std::make_shared<sdk::ThreadExecutor>();
#endif
  }
  // Copied, not moved, because the social service and the ad manager take the same executor
  // further down.
  appSettings.executor = executor;
  // Only the failure case is written; otherwise the default status of AppSettings stands.
  if (!launch.firebaseAvailable) appSettings.dependencyStatus = firebase::kDependencyStatusUnavailableOther;
  holder->app = firebase::App::Create(firebase::AppOptions{}, std::move(appSettings));
  firebase::analytics::Initialize(*holder->app);
  // Firebase's records go to disk only when the World itself does (tests run on memory files).
  engine::FileSystem* files = world.settings().fileSystem;
  // A null file system counts as the disk here, so only a World given some other file system goes
  // without a data path. The remote-config data path below follows the same test.
  if (files == nullptr || files == &engine::FileSystem::Disk()) firebase::analytics::SetDataPath(world.dataPath());

  sdk::network::Network::Settings network;
  // A text that does not parse is logged and the build carries on with the mode the settings then
  // hold.
  if (!sdk::network::Network::ParseMode(launch.networkMode, network.mode)) {
    engine::Log::Error("Unknown network mode \"" + launch.networkMode + "\"; using simulated-online");
  }
  network.allowedAddresses = launch.allowedAddresses;
  // The network is handed over through a static call before the component is added, so the checker
  // never exists without one.
  InternetChecker::SetNetwork(std::make_shared<sdk::network::Network>(network));
  services->AddComponent<InternetChecker>();
  auto* firebaseInitializer = services->AddComponent<FirebaseInitializer>();
  firebaseInitializer->app = holder->app.get();
  auto* analytics = services->AddComponent<AnalyticsProvider>();
  // Both switches are needed: the start-up window asks for consent to be enabled and also for it
  // to be forced or applicable. The flag stored once the window has been shown still keeps it from
  // appearing again. Without this option the provider's settings are left alone.
  if (launch.consentDialog) {
    AnalyticsSettings settings = AnalyticsSettings::Load();
    settings._gdprConsentEnabled = true;
    settings._forceShowGdprWindow = true;
    analytics->SetSettings(std::move(settings));
  }
  auto* remoteConfig = services->AddComponent<RemoteConfigProvider>();
  remoteConfig->remoteConfig = firebase::remote_config::RemoteConfig::GetInstance(holder->app.get());
  if (remoteConfig->remoteConfig) {
    firebase::remote_config::StandInSettings remoteSettings;
    remoteSettings.valuesPath = firebase::remote_config::ResolveValuesPath(launch.remoteConfigFile, world.dataPath());
    using firebase::remote_config::FetchOutcome;
    // "success" matches no assignment in this chain and simply keeps the default outcome. An
    // unknown text ends up the same way, but with an error line.
    if (launch.fetchOutcome == "throttled") {
      remoteSettings.outcome = FetchOutcome::kThrottled;
    } else if (launch.fetchOutcome == "error") {
      remoteSettings.outcome = FetchOutcome::kError;
    } else if (launch.fetchOutcome == "pending") {
      remoteSettings.outcome = FetchOutcome::kPending;
    } else if (launch.fetchOutcome != "success") {
      engine::Log::Error("Unknown fetch outcome \"" + launch.fetchOutcome + "\"; using success");
    }
    // A negative delay is raised to zero: -50 becomes 0 ms, while 1500 stays 1500 ms.
    remoteSettings.delay = std::chrono::milliseconds(std::max(0, launch.fetchDelayMs));
    // The activated values are kept on the device, next to Firebase's other records.
    if (files == nullptr || files == &engine::FileSystem::Disk()) remoteSettings.dataPath = world.dataPath();
    // Applied after the outcome, delay and paths are filled in, so they take effect together.
    remoteConfig->remoteConfig->SetStandInSettings(remoteSettings);
  }
  // These callbacks capture nothing and reach the storage module through its static functions when
  // called, so wiring them here does not touch storage yet.
  remoteConfig->storage.hasKey = [](const std::string& key) { return StorageModule::HasKey(key); };
  remoteConfig->storage.setBool = [](const std::string& key, bool value) {
    StorageModule::SetValue(key, value);
  };
  // The callback holds a Ref, not the raw pointer, and checks it on each call; with no initializer
  // behind it, Firebase reads as not ready.
  engine::Ref<FirebaseInitializer> initializer(firebaseInitializer);
  remoteConfig->firebaseReady = [initializer] {
    const FirebaseInitializer* firebase = initializer.Get();
    return firebase && firebase->FirebaseIsReady();
  };
  auto* gameServices = services->AddComponent<GameServicesProvider>();
  gameServices->_settings = GameServicesSettings::Load();
  sdk::social::SocialService::Settings social;
  social.dataPath = world.dataPath();
  if (!sdk::social::SocialService::ParseOutcome(launch.signIn, social.signInOutcome)) {
    engine::Log::Error("Unknown sign-in outcome \"" + launch.signIn + "\"; using succeed");
  }
  gameServices->socialService = std::make_shared<sdk::social::SocialService>(social, executor);
  auto* sessions = services->AddComponent<DateTimeModule>();
  // Static configuration comes before the AdMob provider is added, so the manager already has its
  // executor and ad network by then.
  AdmobManager::Configure(executor, launch.adNetwork);
  auto* admob = services->AddComponent<AdsProviderAdmob>();
  services->AddComponent<FAN_Initializer>();
  auto* root = services->AddComponent<ServiceProvider>();
  root->_dontDestroyOnLoad = true;
  // This flag is off by default, so without this line the root would only hand out services and
  // never bring them up.
  root->_runStartUp = true;
  root->_utilizePreloaderScene = true;
  root->_zoneCheckFindsConsentZone = launch.consentZone;
  root->_firebaseInitializer = firebaseInitializer;
  root->_analytics = analytics;
  root->_remoteConfig = remoteConfig;
  root->_gameServices = gameServices;
  root->_dateTimeModule = sessions;
  root->_admobPrvider = admob;
  return root;
}

}  // namespace Pylon
