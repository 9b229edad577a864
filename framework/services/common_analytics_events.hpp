// CommonAnalyticsEvents: ready-made level events ("level_started", "level_defeat",
// "level_victory"), each carrying the level as "level_id". Kept for games that report levels this
// way; Ringside's own events go through its EventManager instead. Sent through the World's
// AnalyticsSink, so they reach the analytics provider like every other event. Main loop only.
#pragma once

#include <string_view>

#include "framework/services/analytics_payload.hpp"

class CommonAnalyticsEvents {
 public:
  // "level_started" with "level_id" = levelId, after the pairs of `parameters` when given.
  static void LevelStarted(std::string_view levelId, const Pylon::AnalyticsPayload* parameters = nullptr);
  // "level_defeat" with "level_id" = levelId, after the pairs of `parameters` when given.
  static void LevelDefeat(std::string_view levelId, const Pylon::AnalyticsPayload* parameters = nullptr);
  // "level_victory" with "level_id" = levelId, after the pairs of `parameters` when given.
  static void LevelVictory(std::string_view levelId, const Pylon::AnalyticsPayload* parameters = nullptr);

 private:
  static void SendLevelEvent(std::string_view name, std::string_view levelId, const Pylon::AnalyticsPayload* parameters);
};
