/*
 * Brings the game's services up in a fixed order, gives static access to them and keeps the
 * player's consent choices. Init links analytics back to this root and starts StartUpSequence, a
 * coroutine that goes through connectivity, Firebase, storage, analytics, game services, sessions,
 * remote parameters and ads, and then loads the main scene if the preloader scene is in use.
 * Consent choices live in StorageModule, so the sequence can apply those of an earlier run only
 * after storage is initialised. Scene activation is released by the finished fetch or by a timer,
 * whichever comes first.
 */
#include "framework/services/service_provider.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/application.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "framework/services/internet_checker.hpp"
#include "framework/services/remote_config_settings.hpp"
#include "framework/services/storage_module.hpp"
#include "framework/services/storage_session_store.hpp"

namespace Pylon {

namespace {

// Keys of saved data: keep them exactly as spelled, "gdpr_can_atribute_ads" included, or choices
// already stored are no longer found.
constexpr const char* TenjinGdprConsentGrantedKey = "gdpr_can_send_tenjin";
constexpr const char* AnalyticsGdprConsentGrantedKey = "gdpr_can_send_analytics";
constexpr const char* AdsGdprConsentGrantedKey = "gdpr_can_atribute_ads";
// Also the name of the user property sent to analytics, so a change affects both the save file and
// the reported data.
constexpr const char* FirstOpenTimeKey = "custom_first_open_time";
// Set while the stored first-open time has not reached Firebase (a start without Firebase).
constexpr const char* FirstOpenTimeUnsentKey = "custom_first_open_time_unsent";

// A remote parameter, or `fallback` when it is missing or empty.
std::string ParameterOr(BaseRemoteConfigProvider* remote, const char* key, const std::string& fallback) {
  if (!remote) return fallback;
  std::optional<std::string> value = remote->GetParameter(key);
  return value && !value->empty() ? *value : fallback;
}

}  // namespace

// Gives null without a current World or before the root exists; the static getters below pass that
// null on, so their callers must check for it.
ServiceProvider* ServiceProvider::Root() {
  if (!engine::World::Current() || !HasInstance()) return nullptr;
  return Instance();
}

AnalyticsProvider* ServiceProvider::Analytics() {
  ServiceProvider* root = Root();
  return root ? root->_analytics.Get() : nullptr;
}

Pylon::Preloader* ServiceProvider::Preloader() {
  ServiceProvider* root = Root();
  return root ? root->_preloader.Get() : nullptr;
}

AdsProvider* ServiceProvider::Ads() {
  ServiceProvider* root = Root();
  return root ? root->_ads.Get() : nullptr;
}

BaseRemoteConfigProvider* ServiceProvider::RemoteConfig() {
  ServiceProvider* root = Root();
  return root ? root->_remoteConfig.Get() : nullptr;
}

BaseGameServicesProvider* ServiceProvider::GameServices() {
  ServiceProvider* root = Root();
  return root ? root->_gameServices.Get() : nullptr;
}

Pylon::DateTimeModule* ServiceProvider::DateTimeModule() {
  ServiceProvider* root = Root();
  return root ? root->_dateTimeModule.Get() : nullptr;
}

BaseFirebaseInitializer* ServiceProvider::FirebaseInitializer() {
  ServiceProvider* root = Root();
  return root ? root->_firebaseInitializer.Get() : nullptr;
}

bool ServiceProvider::GdprConsentEnabled() const {
  const AnalyticsProvider* analytics = _analytics.Get();
  return analytics && analytics->GdprConsentEnabled();
}

// Answers false until StorageModule is initialised, even if an earlier run showed the dialog, so
// an answer taken before that point is not final.
bool ServiceProvider::ConsentDialogWasShown() {
  return StorageModule::IsInitialized() && StorageModule::GetValue<bool>(GdprConsentDialogWasShownOnStartupKey, false);
}

// A dialog shown in an earlier run counts as proof that consent applies. This is needed because
// StartUpSequence skips the zone check once the dialog was shown, which leaves the flag unset in
// later runs.
bool ServiceProvider::GdprApplicable() const { return _gdprApplicable || ConsentDialogWasShown(); }

// With consent in force and nothing stored, Tenjin counts as granted, while analytics and
// personalized ads count as refused. Where consent does not apply, all three getters return true.
bool ServiceProvider::GdprTenjinConsentGranted() const {
  return ConsentApplies() ? StorageModule::GetValue<bool>(TenjinGdprConsentGrantedKey, true) : true;
}

void ServiceProvider::SetGdprTenjinConsentGranted(bool value) {
  if (!ConsentApplies()) return;
  // Stored before the provider is called, because the tenjinConsentGranted link from Init reads
  // the choice back from storage.
  StorageModule::SetValue(TenjinGdprConsentGrantedKey, value);
  if (AnalyticsProvider* analytics = _analytics.Get()) analytics->ActivateTenjin(true);
}

bool ServiceProvider::GdprAnalyticsConsentGranted() const {
  return ConsentApplies() ? StorageModule::GetValue<bool>(AnalyticsGdprConsentGrantedKey, false) : true;
}

void ServiceProvider::SetGdprAnalyticsConsentGranted(bool value) {
  if (!ConsentApplies()) return;
  StorageModule::SetValue(AnalyticsGdprConsentGrantedKey, value);
  // Applied at once so the choice counts in this run too; StartUpSequence repeats it from storage
  // at the next start.
  if (AnalyticsProvider* analytics = _analytics.Get()) {
    if (value) {
      analytics->OptInAnalytics();
    } else {
      analytics->OptOutAnalytics();
    }
  }
}

bool ServiceProvider::GdprPersonalizedAdsConsentGranted() const {
  return ConsentApplies() ? StorageModule::GetValue<bool>(AdsGdprConsentGrantedKey, false) : true;
}

void ServiceProvider::SetGdprPersonalizedAdsConsentGranted(bool value) {
  if (!ConsentApplies()) return;
  StorageModule::SetValue(AdsGdprConsentGrantedKey, value);
  // If no ads provider is set yet, only the stored value changes, and StartUpSequence applies it
  // after the ads have been set up.
  if (AdsProvider* ads = _ads.Get()) {
    if (value) {
      ads->OptInPersonalizedAds();
    } else {
      ads->OptOutPersonalizedAds();
    }
  }
}

// Forcing skips the zone condition only: consent must still be enabled and the dialog not yet
// shown. Unforced, a stored "shown" flag makes GdprApplicable true but the last line false, so the
// dialog is wanted only when the zone check found a consent zone and no dialog has been shown.
bool ServiceProvider::NeedShowGdprConsentDialogOnStartup() const {
  if (!GdprConsentEnabled()) return false;
  const AnalyticsProvider* analytics = _analytics.Get();
  const bool forced = analytics && analytics->ForceShowGdprWindow();
  if (!forced && !GdprApplicable()) return false;
  return !ConsentDialogWasShown();
}

void ServiceProvider::Init() {
  if (!_runStartUp) return;
  if (AnalyticsProvider* analytics = _analytics.Get()) {
    // The provider asks the root what only the root knows.
    AnalyticsProvider::Links& links = analytics->links;
    engine::Ref<ServiceProvider> self(this);
    // A link that is already set is kept. The lambdas hold a Ref because the provider may ask
    // after the root is gone; they then answer not ready, not applicable and Tenjin granted.
    if (!links.firebaseReady) {
      links.firebaseReady = [self] {
        const ServiceProvider* root = self.Get();
        const BaseFirebaseInitializer* initializer = root ? root->_firebaseInitializer.Get() : nullptr;
        return initializer && initializer->FirebaseIsReady();
      };
    }
    if (!links.gdprApplicable) {
      links.gdprApplicable = [self] { return self.Get() && self.Get()->GdprApplicable(); };
    }
    if (!links.tenjinConsentGranted) {
      links.tenjinConsentGranted = [self] { return !self.Get() || self.Get()->GdprTenjinConsentGranted(); };
    }
    analytics->SendEvent("loading_started");
  }
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
  if (!_utilizePreloaderScene) {
    if (Pylon::Preloader* preloader = _preloader.Get()) preloader->Hide();
  }
  StartRoutine(StartUpSequence());
}

// Each co_await hands control back to the main loop, and a service may be destroyed meanwhile.
// That is why the Refs are asked again after a wait and inside the wait conditions; a raw pointer
// must not be carried across one.
engine::Routine ServiceProvider::StartUpSequence() {
  // Connectivity first: analytics, game services and ads all follow its verdict.
  InternetChecker* checker = gameObject().GetComponent<InternetChecker>();
  if (!checker) checker = gameObject().AddComponent<InternetChecker>();
  checker->Init();
  // The progress steps in this coroutine add up to 0.8; the other 0.2 comes from
  // OnFirebaseInitializationFinished on success. A new step has to take its share from these to
  // keep the total at 1.0.
  AddServicesLoadingProgress(0.1f);

  const bool checkFirebase = _utilizePreloaderScene && _firebaseInitializer.Get() != nullptr;
  if (BaseFirebaseInitializer* initializer = _firebaseInitializer.Get()) {
    if (checkFirebase) {
      // Connected before Init so that a result raised during Init is not missed. The handler
      // captures a bare `this`, which holds only because OnDestroy disconnects it.
      _firebaseConnection = initializer->FirebaseInitializationFinished.Connect(
          [this](bool success) { OnFirebaseInitializationFinished(success); });
      initializer->Init();
    } else {
      initializer->ForceSetInitialized();
      // Nobody raises the event here, yet events held for Firebase may go now.
      if (AnalyticsProvider* analytics = _analytics.Get()) analytics->OnFirebaseInitializationFinished(true);
    }
  }

  StorageModule::Initialize();
  // A refusal given in an earlier run holds from the first event on: collection goes off now,
  // before the events held for Firebase ("loading_started" among them) are delivered.
  if (ConsentApplies() && !GdprAnalyticsConsentGranted()) {
    if (AnalyticsProvider* analytics = _analytics.Get()) analytics->OptOutAnalytics();
  }
  AddServicesLoadingProgress(0.1f);

  if (GdprConsentEnabled() && !ConsentDialogWasShown()) {
    // Runs beside the start-up, which does not wait for the verdict.
    StartRoutine(GdprZoneCheck());
  }

  if (AnalyticsProvider* analytics = _analytics.Get()) analytics->Init();
  AddServicesLoadingProgress(0.1f);

  if (BaseGameServicesProvider* gameServices = _gameServices.Get()) {
    // StorageModule keeps this callback independently of the provider, so it holds a Ref and does
    // nothing once the provider is gone. It is set before Init so that a sync wanted during Init
    // already finds it.
    engine::Ref<BaseGameServicesProvider> services(gameServices);
    StorageModule::SetCloudSyncRequest([services](bool force) {
      if (BaseGameServicesProvider* provider = services.Get()) provider->SyncToCloud(force);
    });
    gameServices->Init();
  }
  AddServicesLoadingProgress(0.2f);

  if (Pylon::DateTimeModule* sessions = _dateTimeModule.Get()) {
    sessions->SetStore(std::make_shared<StorageSessionStore>());
    sessions->Init();
  }
  AddServicesLoadingProgress(0.1f);

  if (checkFirebase) {
    // A failed check ends the wait as well: start-up then goes on without Firebase, whose
    // events stay held, rather than keep the player on the loading screen for ever.
    co_await engine::WaitUntil{[this] {
      const BaseFirebaseInitializer* initializer = _firebaseInitializer.Get();
      return !initializer || initializer->status() != FirebaseInitializationStatus::NotInitialized;
    }};
    const BaseFirebaseInitializer* initializer = _firebaseInitializer.Get();
    if (!initializer || !initializer->FirebaseIsReady()) {
      engine::Log::Warning("Start-up goes on without Firebase", this);
    }
  }

  // Must follow the Firebase wait, since Firebase's state decides whether the first-open time is
  // sent now or marked unsent.
  SetUserProperties();

  // Started even if there is no remote provider; in that case no fetch event comes and the timer
  // alone releases the scene.
  if (_utilizePreloaderScene) StartRoutine(PreloaderUnblockTimer());

  if (BaseRemoteConfigProvider* remote = _remoteConfig.Get()) {
    // Connected before Init, as with Firebase, so that an early answer is not lost.
    _fetchConnection = remote->FetchComplete.Connect([this] { OnFetchComplete(); });
    remote->Init();
  }
  AddServicesLoadingProgress(0.1f);

  const RemoteConfigSettings::Deployment& builtIn = RemoteConfigSettings::DeploymentValues();
  // Nothing waits for the fetch here, so the three ids are whatever the provider can answer at
  // this moment. ParameterOr falls back to the deployment value when there is no provider, no such
  // key or an empty text.
  const std::string inter = ParameterOr(_remoteConfig.Get(), "interAndroid", builtIn.interAndroid);
  const std::string rv = ParameterOr(_remoteConfig.Get(), "rvAndroid", builtIn.rvAndroid);
  const std::string banner = ParameterOr(_remoteConfig.Get(), "bannerAndroid", builtIn.bannerAndroid);
  engine::Log::Warning(fmt::format("inter {}rv {}banner {}", inter, rv, banner), this);

  if (AdsProviderAdmob* admob = _admobPrvider.Get()) {
    admob->SetAdUnitsId(inter, rv, banner);
    // From here on Ads() returns this provider, although its initialisation has yet to finish.
    _ads = admob;
    engine::Log::Warning("AdsProviderAdmob mediation init", this);
    admob->Init();
    co_await engine::WaitUntil{[this] {
      const AdsProvider* ads = _ads.Get();
      return !ads || ads->IsInitialized();
    }};
    engine::Log::Warning("_ads.IsInitialized", this);
  }

  if (AnalyticsProvider* analytics = _analytics.Get()) {
    analytics->SetWasTenjinFirstInitialization(true);
    analytics->ActivateTenjin(false);
  }
  AddServicesLoadingProgress(0.1f);

  // A stored refusal is applied as well: the SDKs start every run collecting, so a "no" given in
  // an earlier run holds only if it is said again.
  if (AnalyticsProvider* analytics = _analytics.Get()) {
    // The getter returns true where consent does not apply, so those players are opted in without
    // having been asked.
    if (GdprAnalyticsConsentGranted()) {
      analytics->OptInAnalytics();
    } else {
      analytics->OptOutAnalytics();
    }
  }
  if (AdsProvider* ads = _ads.Get()) {
    if (GdprPersonalizedAdsConsentGranted()) {
      ads->OptInPersonalizedAds();
    } else {
      ads->OptOutPersonalizedAds();
    }
  }

  if (!_utilizePreloaderScene) {
    _startUpFinished = true;
    co_return;
  }
  co_await engine::WaitEndOfFrame{};
  if (Pylon::Preloader* preloader = _preloader.Get()) preloader->LoadMainScene();
  _startUpFinished = true;
}

void ServiceProvider::AddServicesLoadingProgress(float value) {
  if (Pylon::Preloader* preloader = _preloader.Get()) preloader->AddServicesLoadingProgress(value);
}

void ServiceProvider::OnFirebaseInitializationFinished(bool success) {
  if (success) {
    AddServicesLoadingProgress(0.2f);
  } else {
    engine::Log::Error("Firebase Failed to initialize!", this);
  }
  if (AnalyticsProvider* analytics = _analytics.Get()) analytics->OnFirebaseInitializationFinished(success);
}

void ServiceProvider::OnFetchComplete() { UnblockPreloader(); }

// Called by both the fetch handler and the timer, so it can run twice in one start-up;
// UnblockSceneActivation has to accept a repeated call.
void ServiceProvider::UnblockPreloader() {
  if (Pylon::Preloader* preloader = _preloader.Get()) preloader->UnblockSceneActivation();
}

void ServiceProvider::SetUserProperties() {
  AnalyticsProvider* analytics = _analytics.Get();
  // The time is the first start's even when Firebase only comes at a later one; it is marked sent
  // only once Firebase took it, since a property set without Firebase goes nowhere.
  const BaseFirebaseInitializer* initializer = _firebaseInitializer.Get();
  // Includes the analytics pointer in the condition, so the branches that need firebaseReady can
  // use it without another null check.
  const bool firebaseReady = analytics && initializer && initializer->FirebaseIsReady();
  if (StorageModule::HasKey(FirstOpenTimeKey)) {
    // A stored time without the unsent flag counts as sent. For example, a first start at
    // 1700000000 without Firebase stores that time and sets the flag; the next start with Firebase
    // sends 1700000000, not its own time, and clears the flag.
    if (!firebaseReady || !StorageModule::GetValue<bool>(FirstOpenTimeUnsentKey, false)) return;
    analytics->SetUserProperty(FirstOpenTimeKey,
                               std::to_string(StorageModule::GetValue<std::int64_t>(FirstOpenTimeKey)));
    StorageModule::SetValue(FirstOpenTimeUnsentKey, false);
    return;
  }
  // Whole seconds since the Unix epoch, from the device's clock.
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  StorageModule::SetValue(FirstOpenTimeKey, now);
  if (firebaseReady) {
    analytics->SetUserProperty(FirstOpenTimeKey, std::to_string(now));
  } else {
    StorageModule::SetValue(FirstOpenTimeUnsentKey, true);
  }
}

engine::Routine ServiceProvider::PreloaderUnblockTimer() {
  // Real seconds, so a paused or slowed game clock does not lengthen the wait.
  co_await engine::WaitRealSeconds{FETCH_COMPLETE_TIMEOUT};
  UnblockPreloader();
}

engine::Routine ServiceProvider::GdprZoneCheck() {
  // Waiting a frame lets code that subscribes in the frame of the start still receive the event.
  co_await engine::NextFrame{};
  if (_zoneCheckFindsConsentZone) _gdprApplicable = true;
  // Both flags are set before the event goes out, so a handler that reads them sees the finished
  // state.
  _gdprRequestCompleted = true;
  GdprRequestCompletedEvent.Invoke();
  // Told once: a later subscriber reads GdprRequestCompleted instead.
  GdprRequestCompletedEvent.Clear();
}

void ServiceProvider::OnDestroy() {
  // Both handlers hold a bare `this`, so they must be disconnected before the object goes away.
  _firebaseConnection.Disconnect();
  _fetchConnection.Disconnect();
  MonoSingleton<ServiceProvider>::OnDestroy();
}

}  // namespace Pylon
