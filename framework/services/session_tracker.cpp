/*
 * Decides from stored times whether a resume continues the old play session or ends it, and counts
 * calendar days in the device's zone. A pause or quit stamps the last activity; the next resume
 * measures the absence from that stamp. When a session ends, the old record is reported, the day
 * count is checked and a new record replaces the old one. Times are kept in UTC and turned into
 * local time only for the start hour and the day count.
 */
#include "framework/services/session_tracker.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/log.hpp"
#include "framework/core/analytics_sink.hpp"

namespace Pylon {

namespace {

using namespace std::chrono;

// "yyyy-MM-ddTHH:mm:ss", the sortable form the reports use.
std::string SortableText(sys_seconds t) {
  // The day is split off first and the rest becomes the clock: 90123 s after the epoch is day 1
  // plus 3723 s, giving 1970-01-02T01:02:03.
  const sys_days day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> clock{t - day};
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                static_cast<long>(clock.seconds().count()));
  return text;
}

}  // namespace

DateTimeModule::Environment DateTimeModule::SystemEnvironment() {
  Environment environment;
  environment.nowUtc = [] { return floor<seconds>(system_clock::now()); };
  environment.localZoneId = [] { return TimeZone::LocalId(); };
  return environment;
}

// Start and last activity are the same instant, so the length is zero until the next save. Storing
// the record is left to the caller.
SessionContainer DateTimeModule::NewSessionNow() {
  return SessionContainer(_environment.nowUtc(), _environment.localZoneId());
}

// The store and any replaced environment must be set first, because both are read here. Until this
// succeeds, the methods that save or check sessions return at once.
void DateTimeModule::Init() {
  if (!_store) {
    engine::Log::Error("DateTimeModule.Init: no session store, sessions are not tracked");
    return;
  }
  std::optional<SessionContainer> stored = _store->GetLastSession();
  // No timeout is applied here: a stored session is taken up however old it is, and
  // HandlePreviousSession judges its age. A newly opened session is not stored until the next
  // save.
  _currentSession = stored ? *stored : NewSessionNow();
  // Without this first day, the next check would see an endless gap and reset the count; with it,
  // play on the following day counts as 1.
  if (!_store->GetLastConsecutiveDay()) _store->SetLastConsecutiveDay(TodayLocal());
  _initialized = true;
}

int DateTimeModule::ConsecutiveDays() const {
  if (!_store) return 0;
  return _store->GetConsecutiveDays().value_or(0);
}

void DateTimeModule::SaveLastInteractionTime() {
  if (!_initialized) return;
  _currentSession.LastActivityTimeUTC = _environment.nowUtc();
  _currentSession.TimeZoneID = _environment.localZoneId();
  _store->SetLastSession(_currentSession);
}

void DateTimeModule::HandlePreviousSession() {
  if (!_initialized) return;
  std::optional<SessionContainer> last = _store->GetLastSession();
  if (!last) return;
  const sys_seconds now = _environment.nowUtc();
  // Compared in fractional minutes and inclusive: 1800 s away continues the session, 1801 s ends
  // it. A clock set back gives a negative absence, which also continues it.
  if (now - last->LastActivityTimeUTC <= duration<double, std::ratio<60>>(SESSION_TIMEOUT_MINUTES)) {
    SaveLastInteractionTime();
    return;
  }
  // Reports from the stored copy before it is overwritten below. If the report is dropped for an
  // unknown zone, the day check and the new session still follow.
  ReportFinishedSession(*last);
  CheckConsecutiveDays();
  _currentSession = NewSessionNow();
  _store->SetLastSession(_currentSession);
}

void DateTimeModule::ReportFinishedSession(const SessionContainer& last) {
  std::string error;
  std::optional<TimeZone> zone = TimeZone::Load(last.TimeZoneID, error, _environment.zoneInfoDir);
  if (!zone) {
    engine::Log::Error("DateTimeModule.HandlePreviousSession: " + error);
    return;
  }
  // Uses the zone saved with the session, not the current one, so travel since then does not shift
  // the reported hour.
  const local_seconds localStart = zone->ToLocal(last.StartTimeUTC);
  const hh_mm_ss<seconds> clock{localStart - floor<days>(localStart)};
  // A clock set back between start and last activity would give a negative length; report 0.
  const long minutes = std::max(0L, static_cast<long>(duration_cast<std::chrono::minutes>(
                                                          last.LastActivityTimeUTC - last.StartTimeUTC)
                                                          .count()));
  // The start time is the hour alone, so 18:45 is sent as "18". The length is cut to whole
  // minutes: 119 s gives "1".
  AnalyticsSink::Send(SESSION_FINISHED_EVENT, {
                                                  {"session_start_local_time", std::to_string(clock.hours().count())},
                                                  {"session_duration_minutes", std::to_string(minutes)},
                                                  {"start_time_utc", SortableText(last.StartTimeUTC)},
                                                  {"last_activity_time_utc", SortableText(last.LastActivityTimeUTC)},
                                              });
}

void DateTimeModule::CheckConsecutiveDays() {
  if (!_initialized) return;
  const local_days today = TodayLocal();
  const std::optional<local_days> last = _store->GetLastConsecutiveDay();
  // No day counted yet reads as the earliest day there is: always more than one day ago.
  const long long d = last ? (today - *last).count() : std::numeric_limits<long long>::max();
  // The same day, or an earlier one after a clock or zone change, leaves both the count and the
  // stored day as they are.
  if (d < 1) return;
  if (d > 1) {
    // A gap gives 0, not 1: last counted on the 10th and back on the 13th, d is 3 and the count is
    // 0; play on the 14th then makes it 1.
    _store->SetConsecutiveDays(0);
  } else {
    const int count = _store->GetConsecutiveDays().value_or(0) + 1;
    // Stored before the event is raised, so a listener that asks ConsecutiveDays() gets the new
    // count.
    _store->SetConsecutiveDays(count);
    AnalyticsSink::Send(CONSECUTIVE_DAYS_EVENT, {{"days", std::to_string(count)}});
    ConsecutiveDayStarted.Invoke(count);
  }
  _store->SetLastConsecutiveDay(today);
}

local_days DateTimeModule::TodayLocal() {
  const sys_seconds now = _environment.nowUtc();
  const std::string id = _environment.localZoneId();
  std::string error;
  std::optional<TimeZone> zone = TimeZone::Load(id, error, _environment.zoneInfoDir);
  if (!zone) {
    engine::Log::Error("DateTimeModule: " + error + ", counting days in UTC");
    // Relabels the UTC day number as a local day without shifting it, so the types match.
    return local_days{floor<days>(now).time_since_epoch()};
  }
  // Converting before flooring gives the player's own date: 23:30 UTC on 4 May is 01:30 on 5 May
  // at UTC+2.
  return floor<days>(zone->ToLocal(now));
}

void DateTimeModule::OnApplicationPause(bool paused) {
  if (paused) {
    SaveLastInteractionTime();
  } else {
    HandlePreviousSession();
  }
}

void DateTimeModule::OnApplicationQuit() { SaveLastInteractionTime(); }

}  // namespace Pylon
