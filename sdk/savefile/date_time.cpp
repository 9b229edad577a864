/*
 * Converts between the system clock, civil dates and ticks counted from year 1. Each conversion
 * goes through the Unix epoch by adding or subtracting kUnixEpochTicks; the kind is stored as a
 * label and shifts nothing.
 */
#include "sdk/savefile/date_time.hpp"

namespace savefile {

namespace {
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
}

DateTime DateTime::FromSysTime(std::chrono::system_clock::time_point time, DateTimeKind kind) {
  // floor also rounds down before 1970: -1 ns becomes tick -1, where duration_cast would give 0.
  auto since = std::chrono::floor<Ticks>(time.time_since_epoch());
  return {since.count() + kUnixEpochTicks, kind};
}

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
  using namespace std::chrono;
  sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                std::chrono::day{static_cast<unsigned>(day)}};
  auto since = duration_cast<Ticks>(date.time_since_epoch()) + hours{hour} + minutes{minute} + seconds{second};
  return {duration_cast<Ticks>(since).count() + kUnixEpochTicks, kind};
}

std::chrono::system_clock::time_point DateTime::ToSysTime() const {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks{ticks - kUnixEpochTicks}));
}

}  // namespace savefile
