#include "framework/services/time_zone.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace Pylon {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

// An identifier names a file below the zone folder and nothing outside it.
bool IsValidId(std::string_view id) {
  if (id.empty() || id.size() > 255 || id.front() == '/' || id.back() == '/') return false;
  for (char c : id) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
              c == '-' || c == '+' || c == '.';
    if (!ok) return false;
  }
  std::size_t begin = 0;
  while (begin <= id.size()) {
    std::size_t end = id.find('/', begin);
    if (end == std::string_view::npos) end = id.size();
    std::string_view part = id.substr(begin, end - begin);
    if (part.empty() || part == "." || part == "..") return false;
    begin = end + 1;
  }
  return true;
}

// Big-endian reader over the file's bytes; `ok` turns false on any read past the end.
struct Reader {
  std::string_view bytes;
  std::size_t pos = 0;
  bool ok = true;

  bool Has(std::size_t n) const { return ok && bytes.size() - pos >= n; }
  std::uint64_t Read(int width) {
    if (!Has(static_cast<std::size_t>(width))) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[pos++]);
    return v;
  }
  void Skip(std::size_t n) {
    if (!Has(n)) {
      ok = false;
      return;
    }
    pos += n;
  }
};

struct Header {
  char version = 0;
  std::uint32_t isutcnt = 0, isstdcnt = 0, leapcnt = 0, timecnt = 0, typecnt = 0, charcnt = 0;
};

bool ReadHeader(Reader& r, Header& h) {
  if (!r.Has(44) || r.bytes.substr(r.pos, 4) != "TZif") return false;
  r.pos += 4;
  h.version = r.bytes[r.pos];
  r.Skip(16);
  h.isutcnt = static_cast<std::uint32_t>(r.Read(4));
  h.isstdcnt = static_cast<std::uint32_t>(r.Read(4));
  h.leapcnt = static_cast<std::uint32_t>(r.Read(4));
  h.timecnt = static_cast<std::uint32_t>(r.Read(4));
  h.typecnt = static_cast<std::uint32_t>(r.Read(4));
  h.charcnt = static_cast<std::uint32_t>(r.Read(4));
  return r.ok && h.typecnt > 0 && h.typecnt <= 256 && h.timecnt <= 100000 && h.leapcnt <= 100000;
}

// Size of one data block whose times are `timeSize` bytes wide.
std::size_t BlockSize(const Header& h, std::size_t timeSize) {
  return h.timecnt * timeSize + h.timecnt + h.typecnt * 6u + h.charcnt + h.leapcnt * (timeSize + 4) + h.isstdcnt +
         h.isutcnt;
}

// Reads a POSIX name: letters, or anything between < and >.
bool ParseName(std::string_view& s) {
  if (!s.empty() && s.front() == '<') {
    std::size_t close = s.find('>');
    if (close == std::string_view::npos) return false;
    s.remove_prefix(close + 1);
    return true;
  }
  std::size_t n = 0;
  while (n < s.size() && ((s[n] >= 'A' && s[n] <= 'Z') || (s[n] >= 'a' && s[n] <= 'z'))) ++n;
  if (n < 3) return false;
  s.remove_prefix(n);
  return true;
}

bool ParseNumber(std::string_view& s, int& out, int maxDigits) {
  int n = 0, v = 0;
  while (n < maxDigits && n < static_cast<int>(s.size()) && s[n] >= '0' && s[n] <= '9') v = v * 10 + (s[n++] - '0');
  if (n == 0) return false;
  s.remove_prefix(static_cast<std::size_t>(n));
  out = v;
  return true;
}

// [+-]hh[:mm[:ss]] as seconds.
bool ParseClock(std::string_view& s, std::int32_t& out) {
  int sign = 1;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    if (s.front() == '-') sign = -1;
    s.remove_prefix(1);
  }
  int h = 0, m = 0, sec = 0;
  if (!ParseNumber(s, h, 3)) return false;
  if (!s.empty() && s.front() == ':') {
    s.remove_prefix(1);
    if (!ParseNumber(s, m, 2)) return false;
    if (!s.empty() && s.front() == ':') {
      s.remove_prefix(1);
      if (!ParseNumber(s, sec, 2)) return false;
    }
  }
  out = sign * (h * 3600 + m * 60 + sec);
  return true;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

bool TimeZone::ParseRule(std::string_view s, Rule& rule) {
  std::int32_t west = 0;
  if (!ParseName(s) || !ParseClock(s, west)) return false;
  rule.stdOffset = -west;  // POSIX offsets count hours west of Greenwich
  if (s.empty()) return true;
  if (!ParseName(s)) return false;
  rule.hasDst = true;
  rule.dstOffset = rule.stdOffset + 3600;
  if (!s.empty() && s.front() != ',') {
    if (!ParseClock(s, west)) return false;
    rule.dstOffset = -west;
  }
  // The dates default to the United States rules only in ancient libcs; zone files always spell them.
  for (RuleDate* date : {&rule.start, &rule.end}) {
    if (s.empty() || s.front() != ',') return false;
    s.remove_prefix(1);
    if (!s.empty() && s.front() == 'M') {
      s.remove_prefix(1);
      date->kind = RuleDate::Kind::MonthWeekDay;
      if (!ParseNumber(s, date->month, 2) || s.empty() || s.front() != '.') return false;
      s.remove_prefix(1);
      if (!ParseNumber(s, date->week, 1) || s.empty() || s.front() != '.') return false;
      s.remove_prefix(1);
      if (!ParseNumber(s, date->weekday, 1)) return false;
      if (date->month < 1 || date->month > 12 || date->week < 1 || date->week > 5 || date->weekday > 6) return false;
    } else if (!s.empty() && s.front() == 'J') {
      s.remove_prefix(1);
      date->kind = RuleDate::Kind::JulianNoLeap;
      if (!ParseNumber(s, date->day, 3) || date->day < 1 || date->day > 365) return false;
    } else {
      date->kind = RuleDate::Kind::ZeroBased;
      if (!ParseNumber(s, date->day, 3) || date->day > 365) return false;
    }
    date->time = 7200;
    if (!s.empty() && s.front() == '/') {
      s.remove_prefix(1);
      if (!ParseClock(s, date->time)) return false;
    }
  }
  return s.empty();
}

std::int64_t TimeZone::RuleDateUtc(const RuleDate& date, int year, std::int32_t offsetInForce) {
  using namespace std::chrono;
  const std::chrono::year y{year};
  sys_days day;
  switch (date.kind) {
    case RuleDate::Kind::MonthWeekDay: {
      const month m{static_cast<unsigned>(date.month)};
      const weekday wd{static_cast<unsigned>(date.weekday)};
      day = date.week == 5 ? sys_days{y / m / wd[last]} : sys_days{y / m / wd[static_cast<unsigned>(date.week)]};
      break;
    }
    case RuleDate::Kind::JulianNoLeap:
      // Day 60 is always 1 March: February 29 is never counted.
      day = sys_days{y / January / 1} + days{date.day - 1 + ((y.is_leap() && date.day >= 60) ? 1 : 0)};
      break;
    case RuleDate::Kind::ZeroBased:
      day = sys_days{y / January / 1} + days{date.day};
      break;
  }
  return day.time_since_epoch().count() * 86400LL + date.time - offsetInForce;
}

std::int32_t TimeZone::RuleOffset(std::int64_t utc) const {
  const Rule& r = *rule_;
  if (!r.hasDst) return r.stdOffset;
  using namespace std::chrono;
  const auto localDays = sys_days{days{FloorDiv(utc + r.stdOffset, 86400)}};
  const int year = static_cast<int>(year_month_day{localDays}.year());
  // The switch into summer time is read on the standard clock, the switch back on the summer clock.
  const std::int64_t start = RuleDateUtc(r.start, year, r.stdOffset);
  const std::int64_t end = RuleDateUtc(r.end, year, r.dstOffset);
  const bool dst = start < end ? (utc >= start && utc < end) : !(utc >= end && utc < start);
  return dst ? r.dstOffset : r.stdOffset;
}

std::optional<TimeZone> TimeZone::FromTzif(std::string_view id, std::string_view bytes, std::string& error) {
  Reader r{bytes};
  Header h;
  if (!ReadHeader(r, h)) {
    error = "'" + std::string(id) + "' is not a valid time zone file";
    return std::nullopt;
  }
  std::size_t timeSize = 4;
  if (h.version >= '2') {
    // Skip the 32-bit block and read the 64-bit one, which covers every date.
    r.Skip(BlockSize(h, 4));
    if (!r.ok || !ReadHeader(r, h)) {
      error = "'" + std::string(id) + "' has a damaged time zone file";
      return std::nullopt;
    }
    timeSize = 8;
  }
  if (!r.Has(BlockSize(h, timeSize))) {
    error = "'" + std::string(id) + "' has a truncated time zone file";
    return std::nullopt;
  }
  TimeZone zone;
  zone.id_ = std::string(id);
  zone.transitions_.reserve(h.timecnt);
  for (std::uint32_t i = 0; i < h.timecnt; ++i) {
    std::uint64_t raw = r.Read(static_cast<int>(timeSize));
    zone.transitions_.push_back(timeSize == 4 ? static_cast<std::int32_t>(raw) : static_cast<std::int64_t>(raw));
  }
  for (std::uint32_t i = 0; i < h.timecnt; ++i) {
    auto type = static_cast<std::uint8_t>(r.Read(1));
    if (type >= h.typecnt) {
      error = "'" + std::string(id) + "' has a damaged time zone file";
      return std::nullopt;
    }
    zone.transitionType_.push_back(type);
  }
  for (std::uint32_t i = 0; i < h.typecnt; ++i) {
    zone.offsets_.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(r.Read(4))));
    r.Skip(2);  // DST flag and abbreviation index: the offset is all we need
  }
  r.Skip(h.charcnt + h.leapcnt * (timeSize + 4) + h.isstdcnt + h.isutcnt);
  if (!std::is_sorted(zone.transitions_.begin(), zone.transitions_.end())) {
    error = "'" + std::string(id) + "' has a damaged time zone file";
    return std::nullopt;
  }
  if (timeSize == 8 && r.Has(2) && bytes[r.pos] == '\n') {
    std::size_t close = bytes.find('\n', r.pos + 1);
    if (close != std::string_view::npos && close > r.pos + 1) {
      Rule rule;
      if (!ParseRule(bytes.substr(r.pos + 1, close - r.pos - 1), rule)) {
        error = "'" + std::string(id) + "' has a time zone rule that cannot be read";
        return std::nullopt;
      }
      zone.rule_ = rule;
    }
  }
  return zone;
}

std::optional<TimeZone> TimeZone::Load(std::string_view id, std::string& error, std::string_view zoneinfoDir) {
  if (!IsValidId(id)) {
    error = "'" + std::string(id) + "' is not a time zone identifier";
    return std::nullopt;
  }
  std::ifstream in(std::string(zoneinfoDir) + "/" + std::string(id), std::ios::binary);
  if (!in) {
    if (id == "UTC" || id == "Etc/UTC") {
      TimeZone utc;
      utc.id_ = std::string(id);
      utc.offsets_.push_back(0);
      return utc;
    }
    error = "unknown time zone '" + std::string(id) + "'";
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromTzif(id, bytes, error);
}

std::string TimeZone::LocalId() {
  auto fromPath = [&](std::string path) -> std::string {
    std::size_t at = path.find("zoneinfo/");
    if (at != std::string::npos) path = path.substr(at + 9);
    return IsValidId(path) ? path : std::string();
  };
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    std::string value = tz[0] == ':' ? tz + 1 : tz;
    if (std::string id = fromPath(value); !id.empty()) return id;
  }
  if (std::ifstream file("/etc/timezone"); file) {
    std::string line;
    std::getline(file, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (IsValidId(line)) return line;
  }
  std::array<char, 512> link{};
  ssize_t n = ::readlink("/etc/localtime", link.data(), link.size() - 1);
  if (n > 0) {
    if (std::string id = fromPath(std::string(link.data(), static_cast<std::size_t>(n))); !id.empty()) return id;
  }
  return "UTC";
}

std::chrono::seconds TimeZone::OffsetAt(std::chrono::sys_seconds utc) const {
  const std::int64_t t = utc.time_since_epoch().count();
  if (transitions_.empty() || t < transitions_.front()) {
    if (transitions_.empty() && rule_) return std::chrono::seconds{RuleOffset(t)};
    return std::chrono::seconds{offsets_.front()};
  }
  if (t >= transitions_.back() && rule_) return std::chrono::seconds{RuleOffset(t)};
  auto it = std::upper_bound(transitions_.begin(), transitions_.end(), t);
  std::size_t index = static_cast<std::size_t>(it - transitions_.begin()) - 1;
  return std::chrono::seconds{offsets_[transitionType_[index]]};
}

}  // namespace Pylon
