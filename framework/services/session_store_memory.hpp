// SessionStoreMemory: a SessionStore that keeps the session records in memory, for tests and for
// runs without a save file. Nothing survives the object.
#pragma once

#include "framework/services/session_store.hpp"

namespace Pylon {

class SessionStoreMemory final : public SessionStore {
 public:
  // Each getter answers what the matching setter stored last, or nothing.
  std::optional<SessionContainer> GetLastSession() override { return lastSession; }
  void SetLastSession(const SessionContainer& session) override { lastSession = session; }
  std::optional<std::chrono::local_days> GetLastConsecutiveDay() override { return lastConsecutiveDay; }
  void SetLastConsecutiveDay(std::chrono::local_days day) override { lastConsecutiveDay = day; }
  std::optional<std::int32_t> GetConsecutiveDays() override { return consecutiveDays; }
  void SetConsecutiveDays(std::int32_t days) override { consecutiveDays = days; }

  // The stored values, open so tests can seed and read them.
  std::optional<SessionContainer> lastSession;
  std::optional<std::chrono::local_days> lastConsecutiveDay;
  std::optional<std::int32_t> consecutiveDays;
};

}  // namespace Pylon
