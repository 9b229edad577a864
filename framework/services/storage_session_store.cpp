/*
 * Translates between the session tracker's chrono types and the types the save file can hold, then
 * passes them to the storage module's static calls. Each getter asks HasKey first, so a missing
 * entry comes back as nothing instead of a zero value. Before the storage module is initialised,
 * getters therefore return nothing and setters store nothing.
 */
#include "framework/services/storage_session_store.hpp"

#include <string>

#include "framework/services/session_tracker.hpp"
#include "framework/services/storage_module.hpp"
#include "sdk/savefile/date_time.hpp"
#include "sdk/savefile/session_record.hpp"

namespace Pylon {

namespace {

std::chrono::sys_seconds ToSeconds(const savefile::DateTime& time) {
  // Rounds down, so a fraction of a second is dropped towards the earlier time, before 1970 too:
  // 0.7 s becomes 0 and -0.5 s becomes -1.
  return std::chrono::floor<std::chrono::seconds>(time.ToSysTime());
}

savefile::DateTime ToDateTime(std::chrono::sys_seconds time, savefile::DateTimeKind kind) {
  return savefile::DateTime::FromSysTime(std::chrono::system_clock::time_point(time), kind);
}

// Getter and setter share these keys; changing one leaves values saved under the old key unread.
const std::string kLastSession(DateTimeModule::LAST_SESSION);
const std::string kLastConsecutiveDay(DateTimeModule::LAST_CONSECUTIVE_DAY);
const std::string kConsecutiveDays(DateTimeModule::CONSECUTIVE_DAYS);

}  // namespace

std::optional<SessionContainer> StorageSessionStore::GetLastSession() {
  if (!StorageModule::HasKey(kLastSession)) return std::nullopt;
  const auto record = StorageModule::GetValue<savefile::SessionRecord>(kLastSession);
  SessionContainer session;
  session.StartTimeUTC = ToSeconds(record.StartTimeUTC);
  session.LastActivityTimeUTC = ToSeconds(record.LastActivityTimeUTC);
  session.TimeZoneID = record.TimeZoneID;
  return session;
}

void StorageSessionStore::SetLastSession(const SessionContainer& session) {
  savefile::SessionRecord record;
  record.StartTimeUTC = ToDateTime(session.StartTimeUTC, savefile::DateTimeKind::Utc);
  record.LastActivityTimeUTC = ToDateTime(session.LastActivityTimeUTC, savefile::DateTimeKind::Utc);
  record.TimeZoneID = session.TimeZoneID;
  // Both times and the zone go out under one key, so they cannot get out of step with each other.
  StorageModule::SetValue(kLastSession, record);
}

std::optional<std::chrono::local_days> StorageSessionStore::GetLastConsecutiveDay() {
  if (!StorageModule::HasKey(kLastConsecutiveDay)) return std::nullopt;
  // The day is kept as its local midnight; reading the ticks as a plain date gives it back.
  const auto stored = StorageModule::GetValue<savefile::DateTime>(kLastConsecutiveDay);
  const auto days = std::chrono::floor<std::chrono::days>(stored.ToSysTime());
  return std::chrono::local_days(days.time_since_epoch());
}

void StorageSessionStore::SetLastConsecutiveDay(std::chrono::local_days day) {
  // Counts the local day as if it were a UTC date, with no zone offset. 10 March 2024 is day
  // 19792, stored as 1710028800 s, and the getter's floor gives 19792 again. Subtracting an offset
  // of one hour east would make that floor give 19791.
  const std::chrono::sys_seconds midnight{std::chrono::duration_cast<std::chrono::seconds>(day.time_since_epoch())};
  StorageModule::SetValue(kLastConsecutiveDay, ToDateTime(midnight, savefile::DateTimeKind::Local));
}

std::optional<std::int32_t> StorageSessionStore::GetConsecutiveDays() {
  if (!StorageModule::HasKey(kConsecutiveDays)) return std::nullopt;
  // An entry of another type is logged and read as 0, not as nothing.
  return StorageModule::GetValue<std::int32_t>(kConsecutiveDays);
}

void StorageSessionStore::SetConsecutiveDays(std::int32_t days) { StorageModule::SetValue(kConsecutiveDays, days); }

}  // namespace Pylon
