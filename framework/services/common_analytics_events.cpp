/*
 * Builds level events and passes them to the analytics sink. The three public methods differ only
 * in the event name; SendLevelEvent turns the optional payload into ordered text pairs, adds the
 * level last and sends the list, or drops the event when the payload already uses the level's key.
 */
#include "framework/services/common_analytics_events.hpp"

#include <string>

#include "engine/log.hpp"
#include "framework/core/analytics_sink.hpp"

namespace {
constexpr std::string_view kLevelId = "level_id";
}

void CommonAnalyticsEvents::LevelStarted(std::string_view levelId, const Pylon::AnalyticsPayload* parameters) {
  SendLevelEvent("level_started", levelId, parameters);
}

void CommonAnalyticsEvents::LevelDefeat(std::string_view levelId, const Pylon::AnalyticsPayload* parameters) {
  SendLevelEvent("level_defeat", levelId, parameters);
}

void CommonAnalyticsEvents::LevelVictory(std::string_view levelId, const Pylon::AnalyticsPayload* parameters) {
  SendLevelEvent("level_victory", levelId, parameters);
}

void CommonAnalyticsEvents::SendLevelEvent(std::string_view name, std::string_view levelId,
                                           const Pylon::AnalyticsPayload* parameters) {
  Pylon::AnalyticsSink::Params params;
  if (parameters) {
    // The level's own key must stay unambiguous: a caller's map that already has it is refused
    // rather than sent with one of two values picked silently.
    if (parameters->Contains(kLevelId)) {
      engine::Log::Error("CommonAnalyticsEvents: the parameters of \"" + std::string(name) +
                         "\" already hold \"level_id\"; the event is not sent");
      return;
    }
    // One extra slot is for level_id: a payload of 3 pairs reserves 4, so the appends below never
    // reallocate.
    params.reserve(parameters->size() + 1);
    for (const auto& [key, value] : *parameters) params.emplace_back(key, Pylon::AnalyticsPayload::ToText(value));
  }
  // Runs without a payload too; the list then holds just this pair.
  params.emplace_back(std::string(kLevelId), std::string(levelId));
  Pylon::AnalyticsSink::Send(name, params);
}
