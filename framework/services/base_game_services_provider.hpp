// BaseGameServicesProvider: the game services contract — sign in at start, report a score to a
// leaderboard, and the cloud-save hooks the storage module calls. This base does nothing but log
// reported scores; GameServicesProvider talks to the platform's social service.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.hpp"

namespace Pylon {

class BaseGameServicesProvider : public engine::Component {
 public:
  using Component::Component;

  // Brings the service up; called by start-up.
  virtual void Init() {}
  // Reports `scrore` to `leaderboardID` (nothing: the default leaderboard); here it is only logged.
  virtual void ReportScore(int64_t scrore, std::optional<std::string> leaderboardID);
  // Whether saves are synchronised with a cloud copy.
  virtual bool CloudSaveEnabled() const { return false; }
  // Replaces the local save with the cloud copy; no cloud saving exists yet, so nothing happens.
  virtual void SyncFromCloud() {}
  // Sends the local save to the cloud; no cloud saving exists yet, so nothing happens.
  virtual void SyncToCloud(bool forceSynchronization) { (void)forceSynchronization; }
};

}  // namespace Pylon
