// TimeZone: one local time zone read from the system's compiled zone files (TZif), so the session
// tracker can turn a stored UTC time into the local wall clock of the zone it was recorded in. Our
// toolchain's <chrono> has no zone database, and TZ-swapping around localtime_r is not thread-safe,
// so the few hundred bytes of a zone file are parsed here. The transitions in the file are used
// where they reach; past the last one, the file's POSIX rule string ("CET-1CEST,M3.5.0,M10.5.0/3")
// gives the offset. Called by DateTimeModule; safe on any thread (a loaded zone is immutable).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Pylon {

class TimeZone {
 public:
  // Where the system keeps its zone files.
  static constexpr std::string_view DEFAULT_ZONEINFO_DIR = "/usr/share/zoneinfo";

  // Loads the zone `id` ("Europe/Berlin") from `zoneinfoDir`; nothing, with `error` set to a
  // readable reason, when the identifier is malformed, unknown or its file is damaged. "UTC" always
  // resolves, even without zone files.
  static std::optional<TimeZone> Load(std::string_view id, std::string& error,
                                      std::string_view zoneinfoDir = DEFAULT_ZONEINFO_DIR);
  // Parses the bytes of a zone file; nothing, with `error` set, when they are not a valid one.
  static std::optional<TimeZone> FromTzif(std::string_view id, std::string_view bytes, std::string& error);
  // The identifier of this device's zone: TZ, else /etc/timezone, else the /etc/localtime link;
  // "UTC" when none of them names one.
  static std::string LocalId();

  const std::string& id() const { return id_; }
  // Offset of local time from UTC at the instant `utc` (seconds, east positive).
  std::chrono::seconds OffsetAt(std::chrono::sys_seconds utc) const;
  // The local wall-clock time of the instant `utc`.
  std::chrono::local_seconds ToLocal(std::chrono::sys_seconds utc) const {
    return std::chrono::local_seconds{utc.time_since_epoch() + OffsetAt(utc)};
  }

 private:
  // One DST switch of a POSIX rule: a day of the year and a local time of day.
  struct RuleDate {
    enum class Kind { MonthWeekDay, JulianNoLeap, ZeroBased } kind = Kind::MonthWeekDay;
    int month = 0, week = 0, weekday = 0;  // MonthWeekDay: month 1-12, week 1-5 (5 = last), 0 = Sunday
    int day = 0;                           // Julian (1-365) or zero-based (0-365) day
    std::int32_t time = 7200;              // seconds after local midnight, may be negative or > 24 h
  };
  // The POSIX rule that applies after the last transition.
  struct Rule {
    std::int32_t stdOffset = 0;  // seconds east of UTC
    std::int32_t dstOffset = 0;
    bool hasDst = false;
    RuleDate start, end;
  };

  static bool ParseRule(std::string_view text, Rule& rule);
  static std::int64_t RuleDateUtc(const RuleDate& date, int year, std::int32_t offsetInForce);
  std::int32_t RuleOffset(std::int64_t utc) const;

  std::string id_;
  std::vector<std::int64_t> transitions_;   // UTC seconds, ascending
  std::vector<std::uint8_t> transitionType_;  // index into offsets_ per transition
  std::vector<std::int32_t> offsets_;         // seconds east of UTC per local time type
  std::optional<Rule> rule_;
};

}  // namespace Pylon
