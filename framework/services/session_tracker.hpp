// DateTimeModule: measures play sessions and consecutive days of play for analytics. A session ends
// when the application comes back after more than 30 minutes in the background; the finished
// session is then reported ("session_finished") with its local start hour, its length and its UTC
// times, and a new one starts. A session change on the calendar day after the last day counted
// extends the consecutive-day count ("consecutive_days"); a longer gap resets it to 0. Every record
// lives in a SessionStore, so it survives restarts. The service root owns it, gives it its store
// and calls Init once during start-up; the engine tells it of pauses, resumes and the quit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "framework/services/session_store.hpp"
#include "framework/services/time_zone.hpp"

namespace Pylon {

class DateTimeModule : public engine::Component {
 public:
  // Storage keys and analytics event names; stored data and reports depend on these exact texts.
  static constexpr std::string_view LAST_SESSION = "LastSession";
  static constexpr std::string_view SESSION_FINISHED_EVENT = "session_finished";
  static constexpr double SESSION_TIMEOUT_MINUTES = 30.0;
  static constexpr std::string_view LAST_CONSECUTIVE_DAY = "LastConsecutiveDay";
  static constexpr std::string_view CONSECUTIVE_DAYS = "ConscutiveDays";
  static constexpr std::string_view CONSECUTIVE_DAYS_EVENT = "consecutive_days";

  // Where the module reads the time and the device's zone; tests replace the clock and the zone.
  struct Environment {
    std::function<std::chrono::sys_seconds()> nowUtc;  // the current UTC time, whole seconds
    std::function<std::string()> localZoneId;          // the device's zone identifier
    std::string zoneInfoDir{TimeZone::DEFAULT_ZONEINFO_DIR};
  };
  // The system clock and the device's configured zone.
  static Environment SystemEnvironment();

  // Raised with the new count when a session starts on the day after the last day counted.
  engine::Event<void(int), DateTimeModule> ConsecutiveDayStarted;

  // The store the records live in; set before Init. Without one the module records nothing.
  void SetStore(std::shared_ptr<SessionStore> store) { _store = std::move(store); }
  // Replaces the clock and zone source (tests).
  void SetEnvironment(Environment environment) { _environment = std::move(environment); }

  // Continues the stored session or opens one now, and marks today as the first day counted when
  // no day was counted yet. Called once by start-up.
  void Init();
  // The stored consecutive-day count, 0 when none was stored.
  int ConsecutiveDays() const;
  // The running session.
  const SessionContainer& currentSession() const { return _currentSession; }

  // Records now as the running session's last activity and stores the session.
  void SaveLastInteractionTime();
  // On a resume: continues the session after a short absence, otherwise reports the finished one,
  // checks the consecutive days and opens a new session.
  void HandlePreviousSession();
  // Extends or resets the consecutive-day count when today is a later day than the last counted.
  void CheckConsecutiveDays();

  // A pause stores the session; a resume handles the previous one.
  void OnApplicationPause(bool paused) override;
  // Stores the session before the application ends.
  void OnApplicationQuit() override;

 private:
  // Today's calendar date in the device's zone (UTC, with an error line, when the zone is unknown).
  std::chrono::local_days TodayLocal();
  // Sends "session_finished" for `last`; an error line and nothing sent when its zone is unknown.
  void ReportFinishedSession(const SessionContainer& last);
  SessionContainer NewSessionNow();

  std::shared_ptr<SessionStore> _store;
  Environment _environment = SystemEnvironment();
  SessionContainer _currentSession;
  bool _initialized = false;
};

}  // namespace Pylon
