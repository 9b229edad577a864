// SessionRecord: one play session as session tracking stores it whole under one key: when it
// started, when the player was last active (both UTC) and the device's time zone when the record
// was last written. The framework's session tracker reads and writes it through the storage module.
#pragma once

#include <string>

#include "sdk/savefile/date_time.hpp"

namespace savefile {

struct SessionRecord {
  DateTime StartTimeUTC;
  DateTime LastActivityTimeUTC;
  std::string TimeZoneID;  // an IANA zone identifier, e.g. "Europe/Istanbul"

  friend bool operator==(const SessionRecord&, const SessionRecord&) = default;
};

}  // namespace savefile
