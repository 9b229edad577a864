// The browser build's TimeZone, compiled there in place of time_zone.cpp: a page has no zone
// database, so the one zone it knows besides UTC is the browser's own, whose offsets the browser
// itself answers. Other identifiers (a session recorded under another zone, a zone file) fail to
// load with a reason, and callers fall back to UTC as they do for an unknown zone on a desktop.
#include "framework/services/time_zone.hpp"

#include <emscripten.h>

#include <array>

// What the browser answers. EM_JS functions have C linkage, so they live outside the namespace.
// The browser's zone name ("Europe/Berlin") into `out`, cut at `size` bytes; its full length, 0
// when the browser names none. Zone names are ASCII, so the bytes are the characters.
EM_JS(int, RingsideBrowserZoneName, (char* out, int size), {
  var name = "";
  try {
    name = Intl.DateTimeFormat().resolvedOptions().timeZone || "";
  } catch (e) {
    name = "";
  }
  for (var i = 0; i < name.length && i < size; ++i) HEAPU8[out + i] = name.charCodeAt(i) & 0x7f;
  return name.length;
});

// The browser's offset from UTC at `ms` milliseconds after the epoch, in seconds east; 0 beyond
// the dates the browser can hold.
EM_JS(int, RingsideBrowserOffsetSeconds, (double ms), {
  var minutes = new Date(ms).getTimezoneOffset();
  return isNaN(minutes) ? 0 : -minutes * 60;
});

namespace Pylon {

namespace {

bool IsUtc(std::string_view id) { return id == "UTC" || id == "Etc/UTC"; }

// The characters a zone identifier is made of; the browser's answer is used only when it keeps to them.
bool IsZoneName(std::string_view id) {
  if (id.empty() || id.front() == '/' || id.back() == '/') return false;
  for (char c : id) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
              c == '-' || c == '+' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

struct TimeZone::Sources {
  // True for the browser's own zone, false for UTC.
  bool browser = false;
};

std::optional<TimeZone> TimeZone::FromTzif(std::string_view id, std::string_view, std::string& error) {
  error = "'" + std::string(id) + "' cannot be read: the browser build reads no time zone files";
  return std::nullopt;
}

std::optional<TimeZone> TimeZone::Load(std::string_view id, std::string& error, std::string_view) {
  const bool utc = IsUtc(id);
  if (!utc && id != LocalId()) {
    error = "unknown time zone '" + std::string(id) + "' (the browser build knows only its own zone and UTC)";
    return std::nullopt;
  }
  TimeZone zone;
  zone.id_ = std::string(id);
  auto sources = std::make_shared<Sources>();
  sources->browser = !utc;
  zone.sources_ = std::move(sources);
  return zone;
}

std::string TimeZone::LocalId() {
  std::array<char, 256> name{};
  const int length = RingsideBrowserZoneName(name.data(), static_cast<int>(name.size()));
  if (length <= 0 || length > static_cast<int>(name.size())) return "UTC";
  const std::string id(name.data(), static_cast<std::size_t>(length));
  return IsZoneName(id) ? id : "UTC";
}

std::chrono::seconds TimeZone::OffsetAt(std::chrono::sys_seconds utc) const {
  if (!sources_ || !sources_->browser) return std::chrono::seconds{0};
  return std::chrono::seconds{RingsideBrowserOffsetSeconds(static_cast<double>(utc.time_since_epoch().count()) * 1000.0)};
}

}  // namespace Pylon
