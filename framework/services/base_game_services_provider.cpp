/*
 * Writes the score to the log and ignores the leaderboard, so a reported score goes no further
 * here.
 */
#include "framework/services/base_game_services_provider.hpp"

#include "engine/log.hpp"

namespace Pylon {

void BaseGameServicesProvider::ReportScore(int64_t scrore, std::optional<std::string> leaderboardID) {
  (void)leaderboardID;
  engine::Log::Info("<color=yellow>Leaderboards: Reported Score = " + std::to_string(scrore) + "</color>");
}

}  // namespace Pylon
