#include "sdk/firebase/analytics.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>

#include <fmt/format.h>

namespace firebase::analytics {

namespace {

constexpr std::size_t kFlushThreshold = 64 * 1024;  // bytes of pending lines

struct State {
  std::mutex mutex;
  bool initialized = false;
  bool collectionEnabled = true;
  bool warnedNoPath = false;
  std::string path;
  std::FILE* file = nullptr;
  std::string pending;
  std::map<std::string, std::string, std::less<>> userProperties;

  ~State() {
    // The process is ending: whatever is still pending belongs in the file.
    WriteOut();
    if (file) std::fclose(file);
  }

  // Called with the mutex held.
  void WriteOut() {
    if (pending.empty()) return;
    if (!file && !path.empty()) {
      file = std::fopen(path.c_str(), "ab");
      if (!file) {
        LogMessage(kLogLevelError, "Analytics: cannot open " + path + " for appending; events are dropped");
        path.clear();
      }
    }
    if (file) {
      if (std::fwrite(pending.data(), 1, pending.size(), file) != pending.size() || std::fflush(file) != 0)
        LogMessage(kLogLevelError, "Analytics: writing " + path + " failed; some events are lost");
    }
    pending.clear();
  }
};

State& state() {
  static State instance;
  return instance;
}

void AppendEscaped(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20)
          fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<unsigned>(c));
        else
          out.push_back(c);
    }
  }
  out.push_back('"');
}

void AppendValueText(std::string& out, const Variant& value) {
  if (value.is_string()) {
    AppendEscaped(out, value.string_value());
  } else if (value.is_double()) {
    out.push_back('"');
    fmt::format_to(std::back_inserter(out), "{}", value.double_value());
    out.push_back('"');
  } else {
    out.push_back('"');
    fmt::format_to(std::back_inserter(out), "{}", value.int64_value());
    out.push_back('"');
  }
}

void AppendLineStart(std::string& out) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  fmt::format_to(std::back_inserter(out), "{{\"time\":{}.{:03},\"service\":\"firebase\",", ms / 1000, ms % 1000);
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// Warns when `name` breaks the service's naming rules; `what` says whose name it is.
void CheckName(std::string_view what, std::string_view name, std::size_t maxLength) {
  const std::string quoted = std::string(what) + " \"" + std::string(name) + "\"";
  if (name.empty()) {
    LogMessage(kLogLevelWarning, "Analytics: " + std::string(what) + " is empty");
    return;
  }
  if (name.size() > maxLength)
    LogMessage(kLogLevelWarning,
               fmt::format("Analytics: {} is {} characters long; the service allows {}", quoted, name.size(), maxLength));
  bool valid = IsAsciiLetter(name.front());
  for (char c : name) valid = valid && IsNameChar(c);
  if (!valid)
    LogMessage(kLogLevelWarning,
               "Analytics: " + quoted + " must start with a letter and hold only letters, digits and underscores");
  for (std::string_view prefix : {"firebase_", "google_", "ga_"}) {
    if (name.starts_with(prefix))
      LogMessage(kLogLevelWarning,
                 "Analytics: " + quoted + " uses the reserved prefix \"" + std::string(prefix) + "\"");
  }
}

// True when an event may be recorded now; warns about the one missing precondition.
bool CanRecord(State& s) {
  if (!s.initialized) {
    LogMessage(kLogLevelWarning, "Analytics: called before Initialize; the call is dropped");
    return false;
  }
  if (!s.collectionEnabled) return false;
  if (s.path.empty()) {
    if (!s.warnedNoPath) LogMessage(kLogLevelWarning, "Analytics: no data folder set; events are dropped");
    s.warnedNoPath = true;
    return false;
  }
  return true;
}

void FinishLine(State& s) {
  s.pending += "}\n";
  if (s.pending.size() >= kFlushThreshold) s.WriteOut();
}

}  // namespace

void Initialize(const App& /*app*/) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.initialized = true;
}

void Terminate() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.WriteOut();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.path.clear();
  s.initialized = false;
  s.collectionEnabled = true;
  s.warnedNoPath = false;
  s.userProperties.clear();
}

void SetDataPath(const std::string& dataPath) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.WriteOut();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.warnedNoPath = false;
  s.path = dataPath.empty() ? std::string() : (std::filesystem::path(dataPath) / "analytics.jsonl").string();
}

void SetAnalyticsCollectionEnabled(bool enabled) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.collectionEnabled = enabled;
}

bool IsAnalyticsCollectionEnabled() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.collectionEnabled;
}

void SetUserProperty(const char* name, const char* property) {
  const std::string_view nameText = name ? name : "";
  CheckName("user property name", nameText, kMaxUserPropertyNameLength);
  if (property && std::string_view(property).size() > kMaxUserPropertyValueLength)
    LogMessage(kLogLevelWarning, fmt::format("Analytics: user property \"{}\" has a value of {} characters; the service allows {}",
                                             nameText, std::string_view(property).size(), kMaxUserPropertyValueLength));
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!CanRecord(s)) return;
  if (property)
    s.userProperties[std::string(nameText)] = property;
  else
    s.userProperties.erase(std::string(nameText));
  AppendLineStart(s.pending);
  s.pending += "\"user_property\":";
  AppendEscaped(s.pending, nameText);
  s.pending += ",\"value\":";
  if (property)
    AppendEscaped(s.pending, property);
  else
    s.pending += "null";
  FinishLine(s);
}

std::optional<std::string> GetUserProperty(const std::string& name) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.userProperties.find(name);
  if (it == s.userProperties.end()) return std::nullopt;
  return it->second;
}

void LogEvent(const char* name) { LogEvent(name, nullptr, 0); }

void LogEvent(const char* name, const Parameter* parameters, std::size_t count) {
  const std::string_view nameText = name ? name : "";
  if (!parameters) count = 0;
  CheckName("event name", nameText, kMaxEventNameLength);
  if (count > kMaxParameters)
    LogMessage(kLogLevelWarning, fmt::format("Analytics: event \"{}\" has {} parameters; the service allows {}",
                                             nameText, count, kMaxParameters));
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view paramName = parameters[i].name ? parameters[i].name : "";
    CheckName("parameter name", paramName, kMaxParameterNameLength);
    const Variant& value = parameters[i].value;
    if (value.is_string() && value.string_value().size() > kMaxParameterTextLength)
      LogMessage(kLogLevelWarning,
                 fmt::format("Analytics: parameter \"{}\" of event \"{}\" has a text of {} characters; the service allows {}",
                             paramName, nameText, value.string_value().size(), kMaxParameterTextLength));
  }

  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!CanRecord(s)) return;
  std::string& out = s.pending;
  AppendLineStart(out);
  out += "\"name\":";
  AppendEscaped(out, nameText);
  out += ",\"params\":{";
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out.push_back(',');
    AppendEscaped(out, parameters[i].name ? parameters[i].name : "");
    out.push_back(':');
    AppendValueText(out, parameters[i].value);
  }
  out.push_back('}');
  FinishLine(s);
}

void Flush() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.WriteOut();
}

}  // namespace firebase::analytics
