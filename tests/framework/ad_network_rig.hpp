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
#include "framework/services/analytics_sink.hpp"
#include "framework/services/service_provider.hpp"
#include "sdk/executor.hpp"
#include "sdk/gma/mobile_ads.hpp"

struct AdNetworkRig {
  // `withRoot` also makes the service root, so ServiceProvider::Ads() answers the provider.
  AdNetworkRig(engine::testing::TestWorld& world, const gma::NetworkSettings& settings, bool withRoot = false)
      : tw(world) {
    Pylon::AnalyticsSink::Current().send = [this](std::string_view name, const Pylon::AnalyticsSink::Params&) {
      events.emplace_back(name);
    };
    Pylon::AdmobManager::Configure(answers, settings);
    engine::GameObject* services = tw.Create("ServiceProvider");
    provider = services->AddComponent<Pylon::AdsProviderAdmob>();
    if (withRoot) services->AddComponent<Pylon::ServiceProvider>()->_ads = provider;
    provider->SetAdUnitsId("i", "rv", "b");
    provider->Init();
  }
  ~AdNetworkRig() { gma::Terminate(); }

  void Pump(int frames) {
    for (int i = 0; i < frames; ++i) {
      answers->RunAll();
      tw.StepFrames(1);
    }
  }
  int Sent(const std::string& name) const {
    int n = 0;
    for (const std::string& e : events) n += e == name;
    return n;
  }

  engine::testing::TestWorld& tw;
  std::shared_ptr<sdk::ManualExecutor> answers = std::make_shared<sdk::ManualExecutor>();
  Pylon::AdsProviderAdmob* provider = nullptr;
  std::vector<std::string> events;
};
