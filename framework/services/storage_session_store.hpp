// StorageSessionStore: the session tracker's records kept in the storage module's save file, under
// the keys DateTimeModule names, so sessions and the consecutive-day count survive restarts. The
// service root hands one to its DateTimeModule at start-up, after StorageModule::Initialize.
#pragma once

#include "framework/services/session_store.hpp"

namespace Pylon {

class StorageSessionStore final : public SessionStore {
 public:
  // The stored last session, or nothing when the save has none.
  std::optional<SessionContainer> GetLastSession() override;
  // Stores the session whole, as a session record.
  void SetLastSession(const SessionContainer& session) override;
  // The last day counted (stored as a date at local midnight), or nothing.
  std::optional<std::chrono::local_days> GetLastConsecutiveDay() override;
  // Stores the day counted.
  void SetLastConsecutiveDay(std::chrono::local_days day) override;
  // The stored consecutive-day count, or nothing.
  std::optional<std::int32_t> GetConsecutiveDays() override;
  // Stores the count (32-bit integer).
  void SetConsecutiveDays(std::int32_t days) override;
};

}  // namespace Pylon
