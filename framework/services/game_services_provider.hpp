// GameServicesProvider: signs the player in to the platform's social service and reports scores to
// its leaderboards, only while the connectivity checker reports a connection. A score reported while
// signed out starts one "polite" sign-in per run and is reported once that succeeds. The cloud-save
// hooks stay the base's empty ones.
//
// A component on the service root's object; start-up calls Init(). Its builder sets _settings
// (GameServicesSettings::Load()) and socialService; without a service, Init makes one in the data
// folder whose sign-in succeeds. Sign-in answers may come from any thread: they are handed to the
// main loop before anything runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/event.hpp"
#include "framework/services/base_game_services_provider.hpp"
#include "framework/services/game_services_settings.hpp"
#include "sdk/social/social_service.hpp"

namespace Pylon {

class GameServicesProvider : public BaseGameServicesProvider {
 public:
  using BaseGameServicesProvider::BaseGameServicesProvider;

  // The settings asset (scene setting).
  GameServicesSettings _settings;
  // The platform's social service.
  std::shared_ptr<sdk::social::SocialService> socialService;

  // Follows connectivity for cloud synchronisation and signs in when the settings say so.
  void Init() override;
  // Reports `score` to `leaderboardID`, or to the default leaderboard when nothing is given.
  void ReportScore(int64_t score, std::optional<std::string> leaderboardID) override;
  bool CloudSaveEnabled() const override { return _settings.CloudSaveEnabled(); }
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  // Sign-in attempts started by score reports in this run.
  int authenticateAttempts() const { return _authenticateAttempts; }

 private:
  // Asks the service to sign in, only with a connection; `onDone(success)` runs on the main loop.
  void Authenticate(std::function<void(bool)> onDone);
  // Signs in at most once per run on behalf of a score report.
  void PoliteAuthenticate(std::function<void(bool)> onDone);
  sdk::social::SocialService& Social();

  // The World answers are posted to, cleared when the provider goes: a sign-in answered later, on
  // the service's thread, then finds no World instead of a freed one.
  struct AnswerTarget {
    std::mutex mutex;
    engine::World* world = nullptr;
  };

  int _authenticateAttempts = 0;
  std::shared_ptr<AnswerTarget> _answerTarget = std::make_shared<AnswerTarget>();
  engine::ScopedConnection _availabilityConnection;
};

}  // namespace Pylon
