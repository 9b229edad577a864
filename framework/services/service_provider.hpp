// ServiceProvider: the root of the framework's services. It owns references to every service,
// brings them up in a fixed order while the preloader's bar fills, then loads the main scene; it
// also answers the privacy-consent questions of the whole system from the storage module. Services
// are reached only through its static accessors, which yield nothing while no root exists (in
// tests, tools and a main scene started on its own). The preloader scene makes the root; it
// survives every scene load.
#pragma once

#include <string>

#include "engine/event.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "framework/ads/ads_provider.hpp"
#include "framework/ads/ads_provider_admob.hpp"
#include "framework/services/analytics_provider.hpp"
#include "framework/services/base_firebase_initializer.hpp"
#include "framework/services/base_game_services_provider.hpp"
#include "framework/services/base_remote_config_provider.hpp"
#include "framework/services/preloader.hpp"
#include "framework/services/session_tracker.hpp"
#include "framework/core/mono_singleton.hpp"

namespace Pylon {

class ServiceProvider : public MonoSingleton<ServiceProvider> {
 public:
  // The longest the preloader waits for the remote configuration before the main scene may start
  // (seconds of real time).
  static constexpr float FETCH_COMPLETE_TIMEOUT = 5.0f;
  // Stored by the consent window once it has been shown at start-up.
  static constexpr const char* GdprConsentDialogWasShownOnStartupKey = "gdpr_consent_was_shown";

  // Scene settings: the services this root brings up. Any may be missing; its steps are skipped.
  engine::Ref<Pylon::Preloader> _preloader;
  engine::Ref<BaseFirebaseInitializer> _firebaseInitializer;
  engine::Ref<AnalyticsProvider> _analytics;
  engine::Ref<BaseRemoteConfigProvider> _remoteConfig;
  engine::Ref<BaseGameServicesProvider> _gameServices;
  engine::Ref<Pylon::DateTimeModule> _dateTimeModule;
  // The ads provider in use; start-up replaces it with the AdMob provider.
  engine::Ref<AdsProvider> _ads;
  // The AdMob ads provider (the field keeps its historical spelling).
  engine::Ref<AdsProviderAdmob> _admobPrvider;
  // Whether the application runs through the preloader scene (Firebase check, progress bar, main
  // scene load). Off: the preloader is hidden, Firebase counts as ready and no scene is loaded.
  bool _utilizePreloaderScene = true;
  // Whether this root brings the services up when it wakes. Off for roots that tools and tests
  // make in code only to hand out services; the preloader scene switches it on.
  bool _runStartUp = false;
  // What the consent zone check finds: whether this player is in a zone where consent rules
  // apply. The zone lookup's stand-in; a run sets it with --consent-zone.
  bool _zoneCheckFindsConsentZone = false;

  // Raised once, when the consent zone check has finished.
  engine::Event<void(), ServiceProvider> GdprRequestCompletedEvent;

  // The root of this World, or null.
  static ServiceProvider* Root();
  // Each returns the root's service, or null without a root.
  static AnalyticsProvider* Analytics();
  static Pylon::Preloader* Preloader();
  static AdsProvider* Ads();
  static BaseRemoteConfigProvider* RemoteConfig();
  static BaseGameServicesProvider* GameServices();
  static Pylon::DateTimeModule* DateTimeModule();
  static BaseFirebaseInitializer* FirebaseInitializer();

  // The analytics settings' consent switch (false without analytics).
  bool GdprConsentEnabled() const;
  // Whether consent rules apply to this user: the zone check found a consent zone, or the player
  // answered the consent dialog in this or an earlier run (an answer given must hold).
  bool GdprApplicable() const;
  // Consent for attribution: the stored answer when consent applies (default true), else true.
  bool GdprTenjinConsentGranted() const;
  // Stores the answer and re-activates attribution, only when consent applies.
  void SetGdprTenjinConsentGranted(bool value);
  // Consent for analytics: the stored answer when consent applies (default false), else true.
  bool GdprAnalyticsConsentGranted() const;
  // Stores the answer and switches analytics collection on or off, only when consent applies.
  void SetGdprAnalyticsConsentGranted(bool value);
  // Consent for personalised ads: the stored answer when consent applies (default false), else true.
  bool GdprPersonalizedAdsConsentGranted() const;
  // Stores the answer and tells the ads provider, only when consent applies.
  void SetGdprPersonalizedAdsConsentGranted(bool value);
  // Whether the consent window is due at start-up: consent switched on, forced or applicable, and
  // not shown before.
  bool NeedShowGdprConsentDialogOnStartup() const;
  // True once the consent zone check has finished.
  bool GdprRequestCompleted() const { return _gdprRequestCompleted; }
  // Whether the start-up sequence has run to its end.
  bool startUpFinished() const { return _startUpFinished; }

  void OnDestroy() override;

 protected:
  // Reports "loading_started", keeps the screen awake and starts the start-up sequence.
  void Init() override;

 private:
  // Consent applies when it is switched on and applicable.
  bool ConsentApplies() const { return GdprConsentEnabled() && GdprApplicable(); }
  // "gdpr_consent_was_shown" is stored (false while the storage module is not up).
  static bool ConsentDialogWasShown();
  void AddServicesLoadingProgress(float value);
  void OnFirebaseInitializationFinished(bool success);
  void OnFetchComplete();
  // The first start stores "custom_first_open_time" and hands it to Firebase as a user property;
  // a start without Firebase keeps it marked unsent for the next start that has Firebase.
  void SetUserProperties();
  void UnblockPreloader();
  // The services brought up one after the other, across frames.
  engine::Routine StartUpSequence();
  // Frees the main scene after FETCH_COMPLETE_TIMEOUT should the fetch not answer first.
  engine::Routine PreloaderUnblockTimer();
  // A frame later: takes the zone's verdict and marks the consent zone check finished.
  engine::Routine GdprZoneCheck();

  bool _gdprApplicable = false;
  bool _gdprRequestCompleted = false;
  bool _startUpFinished = false;
  engine::ScopedConnection _firebaseConnection;
  engine::ScopedConnection _fetchConnection;
};

}  // namespace Pylon
