// DateTime: a point in time as the save file keeps it: 100-nanosecond ticks since midnight of
// 1 January of year 1, plus whether the time is UTC, local or unspecified. The zero value is that
// earliest representable date, which is what a reader gets for a missing date. Session tracking
// stores its UTC times and its local calendar days as DateTimes.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>

namespace savefile {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
  std::int64_t ticks = 0;  // 100 ns since 0001-01-01T00:00:00
  DateTimeKind kind = DateTimeKind::Unspecified;

  // Ticks from 0001-01-01 to 1970-01-01.
  static constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
  static constexpr std::int64_t kTicksPerSecond = 10000000;

  // The earliest representable date.
  static constexpr DateTime MinValue() { return {}; }
  // A time on the system clock (UTC), rounded down to whole ticks.
  static DateTime FromSysTime(std::chrono::system_clock::time_point time, DateTimeKind kind = DateTimeKind::Utc);
  // The civil date and time given (month 1 to 12, day 1 to 31, hour 0 to 23), in `kind`.
  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            DateTimeKind kind = DateTimeKind::Unspecified);
  // The same instant on the system clock, reading the ticks as UTC whatever the kind.
  std::chrono::system_clock::time_point ToSysTime() const;

  // Same ticks and same kind.
  friend bool operator==(const DateTime&, const DateTime&) = default;
  // Ordered by ticks only, as times of different kinds are compared by their readings.
  friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) { return a.ticks <=> b.ticks; }
};

}  // namespace savefile
