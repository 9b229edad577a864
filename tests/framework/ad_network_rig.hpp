// AdNetworkRig: a World's ads service as start-up leaves it — the AdMob provider over the simulated
// ad network, answering through a manual executor — with the analytics events it sends recorded.
// Pump delivers the network's answers, then steps a frame. Shared by the framework and game tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/ads/admob_manager.hpp"
#include "framework/ads/ads_provider_admob.hpp"
#include "framework/core/analytics_sink.hpp"
#include "framework/services/service_provider.hpp"
#include "sdk/executor.hpp"
#include "sdk/gma/mobile_ads.hpp"

struct AdNetworkRig {
  struct Sent {
    std::string name;
    Pylon::AnalyticsSink::Params params;
  };

  // `withRoot` also makes the service root, so ServiceProvider::Ads() answers the provider.
  AdNetworkRig(engine::testing::TestWorld& world, const gma::NetworkSettings& settings, bool withRoot = false)
      : tw(world) {
    Pylon::AnalyticsSink::Current().send = [this](std::string_view name, const Pylon::AnalyticsSink::Params& params) {
      events.push_back({std::string(name), params});
    };
    Pylon::AdmobManager::Configure(answers, settings);
    engine::GameObject* services = tw.Create("ServiceProvider");
    provider = services->AddComponent<Pylon::AdsProviderAdmob>();
    if (withRoot) services->AddComponent<Pylon::ServiceProvider>()->_ads = provider;
    provider->SetAdUnitsId("inter-unit", "rv-unit", "banner-unit");
    provider->Init();
  }
  ~AdNetworkRig() { gma::Terminate(); }

  void Pump(int frames) {
    for (int i = 0; i < frames; ++i) {
      answers->RunAll();
      tw.StepFrames(1);
    }
  }
  // How often `name` was sent, and its last sending (null when never).
  int Count(const std::string& name) const {
    int n = 0;
    for (const Sent& e : events) n += e.name == name;
    return n;
  }
  const Sent* Last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->name == name) return &*it;
    }
    return nullptr;
  }

  engine::testing::TestWorld& tw;
  std::shared_ptr<sdk::ManualExecutor> answers = std::make_shared<sdk::ManualExecutor>();
  Pylon::AdsProviderAdmob* provider = nullptr;
  std::vector<Sent> events;
};
