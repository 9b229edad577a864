// What the consent tests share: a Firebase door that records what it is told, an ads provider that
// records the personalised-ads answers, and one run of the application on a set of files (the same
// files for every run, as a phone keeps its data) with its services started without the preloader
// scene and consent forced on, as --consent-dialog does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/file_system.hpp"
#include "engine/game_object.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/ads/ads_provider.hpp"
#include "framework/services/analytics_provider.hpp"
#include "framework/services/analytics_settings.hpp"
#include "framework/services/firebase_analytics_gateway.hpp"
#include "framework/services/service_provider.hpp"
#include "framework/services/storage_module.hpp"

namespace consent_testing {

struct Recorded {
  std::vector<std::string> events;
  std::vector<std::pair<std::string, std::string>> userProperties;
  std::vector<bool> collection;  // each switch of analytics collection, in order
};

class RecordingGateway final : public Pylon::FirebaseAnalyticsGateway {
 public:
  explicit RecordingGateway(Recorded& record) : record_(record) {}
  void LogEvent(const std::string& name) override { record_.events.push_back(name); }
  void LogEvent(const std::string& name, const Params& params) override {
    std::string line = name;
    for (const auto& [key, value] : params) line += " " + key + "=" + value;
    record_.events.push_back(line);
  }
  void SetAnalyticsCollectionEnabled(bool enabled) override { record_.collection.push_back(enabled); }
  void SetCrashlyticsCollectionEnabled(bool) override {}
  void SetUserProperty(const std::string& name, const std::string& value) override {
    record_.userProperties.emplace_back(name, value);
  }
  void Flush() override {}

 private:
  Recorded& record_;
};

// An ads provider that only counts what it is told about personalised ads.
class ConsentRecordingAds final : public Pylon::AdsProvider {
 public:
  std::vector<bool> personalized;  // each opt-in (true) and opt-out (false), in order
  void OptInPersonalizedAds() override { personalized.push_back(true); }
  void OptOutPersonalizedAds() override { personalized.push_back(false); }
};

// One run of the application on `files` (the same files for every run, as a phone keeps its
// data), its services started without the preloader scene and with consent forced on, as
// --consent-dialog does.
// The analytics settings' two consent switches for a run.
struct ConsentSwitches {
  bool consentEnabled = true;
  bool forceShow = true;
};

class ConsentRun {
 public:
  using Switches = ConsentSwitches;
  // `scene` builds more of the first scene after the services (the consent window, say), so it
  // wakes after the root and before the zone check has finished.
  explicit ConsentRun(engine::MemoryFileSystem& files, std::function<void(engine::testing::TestWorld&)> scene = {},
                      ConsentSwitches switches = ConsentSwitches())
      : tw_(Settings(files)) {
    tw_.world().Build([&] {
      engine::GameObject* services = tw_.Create("Services");
      analytics = services->AddComponent<Pylon::AnalyticsProvider>();
      Pylon::AnalyticsSettings settings;
      settings._gdprConsentEnabled = switches.consentEnabled;
      settings._forceShowGdprWindow = switches.forceShow;
      analytics->SetSettings(settings);
      analytics->SetFirebaseGateway(std::make_unique<RecordingGateway>(record));
      analytics->links.firebaseReady = [] { return true; };  // events reach the recording door
      ads = services->AddComponent<ConsentRecordingAds>();
      root = services->AddComponent<Pylon::ServiceProvider>();
      root->_runStartUp = true;
      root->_utilizePreloaderScene = false;
      root->_analytics = analytics;
      root->_ads = ads;
      if (scene) scene(tw_);
    });
    finished = tw_.StepUntil([this] { return root->startUpFinished(); }, 60);
    tw_.StepFrames(2);  // the zone check, when it runs
  }
  // Ends the run as the player leaving does: the save goes to disk.
  ~ConsentRun() { tw_.world().NotifyPause(true); }

  // What the consent window does with the player's answer.
  void Answer(bool accepted) {
    Pylon::StorageModule::SetValue(Pylon::ServiceProvider::GdprConsentDialogWasShownOnStartupKey, true);
    root->SetGdprAnalyticsConsentGranted(accepted);
    root->SetGdprPersonalizedAdsConsentGranted(accepted);
    root->SetGdprTenjinConsentGranted(accepted);
  }

  engine::testing::TestWorld& tw() { return tw_; }

  Recorded record;
  Pylon::ServiceProvider* root = nullptr;
  Pylon::AnalyticsProvider* analytics = nullptr;
  ConsentRecordingAds* ads = nullptr;
  bool finished = false;

 private:
  static engine::World::Settings Settings(engine::MemoryFileSystem& files) {
    engine::World::Settings settings = engine::testing::TestWorld::DefaultSettings();
    settings.fileSystem = &files;
    return settings;
  }
  engine::testing::TestWorld tw_;
};

}  // namespace consent_testing
