#include "framework/services/time_zone.hpp"

#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>

#include <date/tz.h>
// The library's POSIX zone names a type that C++20's <chrono> has as well; a name in its own
// namespace is found before either, so the header builds in C++20.
namespace Posix {
template <class Duration>
using hh_mm_ss = date::hh_mm_ss<Duration>;
}  // namespace Posix
#include <date/ptz.h>

// Zones come from the system's database only: no download code is built in.
static_assert(USE_OS_TZDB == 1, "the date/tz library must read the operating system's zone database");

namespace Pylon {

struct TimeZone::Sources {
  // The system database's zone, or null for a zone that follows its rule only.
  const date::time_zone* table = nullptr;
  // Where the table's last transition lies; the rule decides from there on.
  std::chrono::sys_seconds tableEnd = std::chrono::sys_seconds::max();
  // The rule at the end of the zone file, if it has one.
  std::optional<Posix::time_zone> rule;
};

namespace {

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

// The counts of one header of a zone file.
struct Header {
  char version = 0;
  std::uint32_t isutcnt = 0, isstdcnt = 0, leapcnt = 0, timecnt = 0, typecnt = 0, charcnt = 0;
};

std::uint32_t Be32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// The header at `at`; false when there is none or its counts are beyond any real zone.
bool ReadHeader(std::string_view bytes, std::size_t at, Header& h) {
  if (bytes.size() < at || bytes.size() - at < 44 || bytes.substr(at, 4) != "TZif") return false;
  h.version = bytes[at + 4];
  std::array<std::uint32_t*, 6> counts = {&h.isutcnt, &h.isstdcnt, &h.leapcnt, &h.timecnt, &h.typecnt, &h.charcnt};
  for (std::size_t i = 0; i < counts.size(); ++i) *counts[i] = Be32(bytes, at + 20 + 4 * i);
  return h.typecnt > 0 && h.typecnt <= 256 && h.timecnt <= 100000 && h.leapcnt <= 100000;
}

// Bytes of the data block after a header, with transition times of `timeSize` bytes.
std::size_t BlockSize(const Header& h, std::size_t timeSize) {
  return std::size_t{h.timecnt} * (timeSize + 1) + std::size_t{h.typecnt} * 6 + h.charcnt +
         std::size_t{h.leapcnt} * (timeSize + 4) + h.isstdcnt + h.isutcnt;
}

// The rule line at the end of a zone file (empty when it has none), or nothing with `error` set
// when the bytes are no zone file. Only the layout is checked here: the transitions themselves are
// the library's to read.
std::optional<std::string_view> FileRule(std::string_view id, std::string_view bytes, std::string& error) {
  Header h;
  if (!ReadHeader(bytes, 0, h)) {
    error = "'" + std::string(id) + "' is not a valid time zone file";
    return std::nullopt;
  }
  std::size_t pos = 44;
  std::size_t timeSize = 4;
  if (h.version >= '2') {
    // The 32-bit block first, then a second header and the 64-bit block the rule follows.
    pos += BlockSize(h, 4);
    if (!ReadHeader(bytes, pos, h)) {
      error = "'" + std::string(id) + "' has a damaged time zone file";
      return std::nullopt;
    }
    pos += 44;
    timeSize = 8;
  }
  if (bytes.size() < pos || bytes.size() - pos < BlockSize(h, timeSize)) {
    error = "'" + std::string(id) + "' has a truncated time zone file";
    return std::nullopt;
  }
  pos += BlockSize(h, timeSize);
  if (timeSize != 8 || pos >= bytes.size() || bytes[pos] != '\n') return std::string_view{};
  std::size_t close = bytes.find('\n', pos + 1);
  if (close == std::string_view::npos) return std::string_view{};
  return bytes.substr(pos + 1, close - pos - 1);
}

// Reads the number at the start of `text` into `value` and drops it from `text`.
bool TakeNumber(std::string_view& text, int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

// Whether the day of a switch ("M3.5.0", "J60", "59", each perhaps with "/time") lies within the
// year: the library's reader takes a thirteenth month without complaint.
bool SwitchDayInRange(std::string_view text) {
  text = text.substr(0, text.find('/'));
  int a = 0, b = 0, c = 0;
  if (!text.empty() && text.front() == 'M') {
    text.remove_prefix(1);
    if (!TakeNumber(text, a) || text.empty() || text.front() != '.') return false;
    text.remove_prefix(1);
    if (!TakeNumber(text, b) || text.empty() || text.front() != '.') return false;
    text.remove_prefix(1);
    if (!TakeNumber(text, c) || !text.empty()) return false;
    return a >= 1 && a <= 12 && b >= 1 && b <= 5 && c >= 0 && c <= 6;
  }
  const bool julian = !text.empty() && text.front() == 'J';
  if (julian) text.remove_prefix(1);
  if (!TakeNumber(text, a) || !text.empty()) return false;
  return julian ? (a >= 1 && a <= 365) : (a >= 0 && a <= 365);
}

// The library's POSIX zone for `text`, or nothing when it cannot be read.
std::optional<Posix::time_zone> ReadRule(std::string_view text) {
  std::size_t comma = text.find(',');
  if (comma != std::string_view::npos) {
    std::string_view switches = text.substr(comma + 1);
    std::size_t second = switches.find(',');
    if (second == std::string_view::npos || !SwitchDayInRange(switches.substr(0, second)) ||
        !SwitchDayInRange(switches.substr(second + 1))) {
      return std::nullopt;
    }
  }
  try {
    return Posix::time_zone{text};
  } catch (const std::exception&) {
    // The library reports a malformed rule by throwing; the caller hears "cannot be read".
    return std::nullopt;
  }
}

}  // namespace

std::optional<TimeZone> TimeZone::FromTzif(std::string_view id, std::string_view bytes, std::string& error) {
  std::optional<std::string_view> ruleText = FileRule(id, bytes, error);
  if (!ruleText) return std::nullopt;
  auto sources = std::make_shared<Sources>();
  if (!ruleText->empty()) {
    sources->rule = ReadRule(*ruleText);
    if (!sources->rule) {
      error = "'" + std::string(id) + "' has a time zone rule that cannot be read";
      return std::nullopt;
    }
  }
  TimeZone zone;
  zone.id_ = std::string(id);
  zone.sources_ = std::move(sources);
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
      utc.sources_ = std::make_shared<Sources>();
      return utc;
    }
    error = "unknown time zone '" + std::string(id) + "'";
    return std::nullopt;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<TimeZone> zone = FromTzif(id, bytes, error);
  if (!zone || zoneinfoDir != DEFAULT_ZONEINFO_DIR) return zone;

  auto sources = std::make_shared<Sources>(*zone->sources_);
  try {
    sources->table = date::locate_zone(std::string(id));
    // The newest period runs to the end of time; the rule takes over where it begins.
    sources->tableEnd = sources->table->get_info(std::chrono::sys_days{std::chrono::year{9999} / 1 / 1}).begin;
  } catch (const std::exception&) {
    // The library throws for a zone its database lacks.
    error = "unknown time zone '" + std::string(id) + "'";
    return std::nullopt;
  }
  zone->sources_ = std::move(sources);
  return zone;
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
  if (!sources_) return std::chrono::seconds{0};
  const Sources& s = *sources_;
  if (s.table && (!s.rule || utc < s.tableEnd)) return s.table->get_info(utc).offset;
  if (s.rule) return s.rule->get_info(utc).offset;
  return std::chrono::seconds{0};
}

}  // namespace Pylon
