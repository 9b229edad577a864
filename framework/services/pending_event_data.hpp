// PendingEventData: one analytics event AnalyticsProvider holds back, for lack of a connection or
// until Firebase is ready. It owns a copy of the payload, so a caller changing its map afterwards
// (or the provider reusing its single-pair map) never changes an event already held.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "framework/services/analytics_payload.hpp"

namespace Pylon {

struct PendingEventData {
  PendingEventData(std::string name, const AnalyticsPayload* payload)
      : Name(std::move(name)), Payload(payload ? std::optional<AnalyticsPayload>(*payload) : std::nullopt) {}

  std::string Name;
  std::optional<AnalyticsPayload> Payload;  // nothing for an event without parameters
};

}  // namespace Pylon
