// TimeZone: one local time zone, so the session tracker can turn a stored UTC time into the local
// wall clock of the zone it was recorded in. The transitions come from the system's zone database
// through the date/tz library (built to read the OS database only; it never downloads one). That
// library stops at the last transition stored in a zone file, so past it the file's own POSIX rule
// ("CET-1CEST,M3.5.0,M10.5.0/3", the line at the file's end) gives the offset, evaluated by the
// same library's POSIX zone. Called by DateTimeModule; safe on any thread (a loaded zone is
// immutable, and the library loads its database once).
//
// A page has no zone database: the browser build compiles time_zone_browser.cpp in place of
// time_zone.cpp. There the device's zone is the browser's (its offsets asked of the browser), "UTC"
// always loads, and any other identifier or zone file fails with a reason.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Pylon {

class TimeZone {
 public:
  // Where the system keeps its zone files.
  static constexpr std::string_view DEFAULT_ZONEINFO_DIR = "/usr/share/zoneinfo";

  // Loads the zone `id` ("Europe/Berlin") from `zoneinfoDir`; nothing, with `error` set to a
  // readable reason, when the identifier is malformed, unknown or its file is damaged. "UTC" always
  // resolves, even without zone files. The transitions are the system database's, which the
  // library reads from DEFAULT_ZONEINFO_DIR alone; a zone found in another folder follows the rule
  // of its file only.
  static std::optional<TimeZone> Load(std::string_view id, std::string& error,
                                      std::string_view zoneinfoDir = DEFAULT_ZONEINFO_DIR);
  // The zone described by the bytes of a zone file, which follows the file's rule; nothing, with
  // `error` set, when they are not a valid zone file or the rule cannot be read.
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
  // The library's zone and rule, kept out of this header; shared, as a loaded zone never changes.
  struct Sources;

  std::string id_;
  std::shared_ptr<const Sources> sources_;
};

}  // namespace Pylon
