// SessionStore: where the session tracker keeps its records — the last session, the last day counted
// and the consecutive-day count. The framework's storage module implements it over its save file
// under the keys DateTimeModule names (LAST_SESSION, LAST_CONSECUTIVE_DAY, CONSECUTIVE_DAYS);
// SessionStoreMemory keeps them in memory for tests. Also declares SessionContainer, the session
// record stored whole under one key. Called by DateTimeModule on the main loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace Pylon {

// One play session: when it started, when it was last active (both UTC, whole seconds) and the
// device's zone identifier when the record was last written.
struct SessionContainer {
  std::chrono::sys_seconds StartTimeUTC{};
  std::chrono::sys_seconds LastActivityTimeUTC{};
  std::string TimeZoneID;

  SessionContainer() = default;
  // A session starting at `startUtc`, last active then, in the zone `timeZoneId`.
  SessionContainer(std::chrono::sys_seconds startUtc, std::string timeZoneId)
      : StartTimeUTC(startUtc), LastActivityTimeUTC(startUtc), TimeZoneID(std::move(timeZoneId)) {}

  bool operator==(const SessionContainer&) const = default;
};

class SessionStore {
 public:
  virtual ~SessionStore() = default;

  // The stored last session; nothing when none was stored.
  virtual std::optional<SessionContainer> GetLastSession() = 0;
  virtual void SetLastSession(const SessionContainer& session) = 0;
  // The last local calendar day the consecutive-day check counted; nothing when none was stored.
  virtual std::optional<std::chrono::local_days> GetLastConsecutiveDay() = 0;
  virtual void SetLastConsecutiveDay(std::chrono::local_days day) = 0;
  // The consecutive-day count; nothing when none was stored.
  virtual std::optional<std::int32_t> GetConsecutiveDays() = 0;
  virtual void SetConsecutiveDays(std::int32_t days) = 0;
};

}  // namespace Pylon
