/*
 * Signs in to the social service and reports scores to it, creating the service on first use if
 * none was set. A sign-in answer is posted to the World, and the caller's callback runs from
 * there. ReportScore sends directly when signed in, and otherwise signs in first and calls itself
 * again on success. OnDestroy clears the World pointer shared with pending answers, so later ones
 * are dropped.
 */
#include "framework/services/game_services_provider.hpp"

#include "engine/log.hpp"
#include "engine/ref.hpp"
#include "engine/world.hpp"
#include "framework/services/internet_checker.hpp"

namespace Pylon {

void GameServicesProvider::Init() {
  Social();
  _availabilityConnection = InternetChecker::InternetAvailabilityChanged().Connect([this](bool available) {
    if (available) SyncToCloud(false);
  });
  if (_settings.AuthenticateOnStart()) {
    Authenticate([this](bool success) {
      if (success) SyncToCloud(false);
      else engine::Log::Error("Authentication fail");
    });
  }
}

void GameServicesProvider::ReportScore(int64_t score, std::optional<std::string> leaderboardID) {
  if (!InternetChecker::InternetAvailable()) return;
  sdk::social::SocialService& social = Social();
  if (social.IsSignedIn()) {
    social.ReportScore(score, leaderboardID ? *leaderboardID : _settings.DefaultLeaderboardsId());
    return;
  }
  PoliteAuthenticate([this, score, leaderboardID](bool success) {
    // This cannot loop: the attempt is already counted, so if the service still reports no
    // sign-in, PoliteAuthenticate refuses the second try.
    if (success) ReportScore(score, leaderboardID);
  });
}

void GameServicesProvider::OnApplicationPause(bool paused) {
  if (!paused) SyncToCloud(false);
}

void GameServicesProvider::OnDestroy() {
  std::lock_guard lock(_answerTarget->mutex);
  _answerTarget->world = nullptr;
}

void GameServicesProvider::Authenticate(std::function<void(bool)> onDone) {
  if (!InternetChecker::InternetAvailable()) return;
  {
    // The lock ends with this block because an answer given during the Authenticate call below
    // takes the same mutex.
    std::lock_guard lock(_answerTarget->mutex);
    _answerTarget->world = &engine::World::Require();
  }
  engine::Ref<GameServicesProvider> self(this);
  // The answer may come from the service's thread and after we are gone: it only posts, and the
  // posted work checks on the main loop that the provider still exists.
  Social().Authenticate([target = _answerTarget, self, onDone = std::move(onDone)](bool success) {
    // Held across PostAnswer so that OnDestroy cannot clear world between the test and its use.
    std::lock_guard lock(target->mutex);
    if (!target->world) return;
    target->world->PostAnswer("game-services", [self, onDone, success] {
      if (self && onDone) onDone(success);
    });
  });
}

void GameServicesProvider::PoliteAuthenticate(std::function<void(bool)> onDone) {
  if (!InternetChecker::InternetAvailable()) return;
  // The first online attempt raises the count from 0 to 1, which blocks later ones; the offline
  // check comes first, so being offline uses up no attempt.
  if (_authenticateAttempts > 0) return;
  ++_authenticateAttempts;
  Authenticate(std::move(onDone));
}

sdk::social::SocialService& GameServicesProvider::Social() {
  if (!socialService) {
    socialService = std::make_shared<sdk::social::SocialService>(
        sdk::social::SocialService::Settings{sdk::social::SignInOutcome::Succeed, engine::World::Require().dataPath()});
  }
  return *socialService;
}

}  // namespace Pylon
