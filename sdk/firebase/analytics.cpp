/*
 * Checks Firebase analytics calls against naming and size limits and records them as JSON lines in
 * a shared journal. The checks come first, without the lock; then the call locks the shared state,
 * asks CanRecord whether recording is possible and hands the line to the journal. Recording needs
 * Initialize, collection switched on and a journal, which SetDataPath normally supplies, before or
 * after Initialize. Lines wait in the journal until it writes them, which Flush, Terminate and a
 * change of folder ask for.
 */
#include "sdk/firebase/analytics.hpp"

#include <iterator>
#include <utility>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include <fmt/format.h>

#include "base/json_escape.hpp"
#include "sdk/event_journal.hpp"
#include "sdk/simulated_device.hpp"

namespace firebase::analytics {

namespace {

// The mark of this stand-in's lines in the shared journal.
constexpr std::string_view kService = "firebase";

struct State {
  std::mutex mutex;
  bool initialized = false;
  bool collectionEnabled = true;
  // Holds the missing-folder warning to one until SetDataPath or Terminate clears it.
  bool warnedNoPath = false;
  // The data folder's shared journal; null while no folder is set.
  std::shared_ptr<sdk::EventJournal> journal;
  std::map<std::string, std::string, std::less<>> userProperties;
  // Called with the mutex held, so it must not call back into functions here that lock the state.
  // Terminate leaves it in place.
  EventObserver observer;

  ~State() {
    // The process is ending: whatever is still pending belongs in the file.
    if (journal) (void)journal->Flush();
  }

  // Called with the mutex held.
  void WriteOut() {
    if (!journal) return;
    if (std::optional<std::string> failure = journal->Flush())
      LogMessage(kLogLevelError, "Analytics: " + *failure);
  }
};

State& state() { return sdk::DeviceState<State>(); }

// Puts each value in quotes, numbers too: an integer 3 becomes "3" and a double 0.25 becomes
// "0.25". Whatever is neither text nor double is read as an integer.
void AppendValueText(std::string& out, const Variant& value) {
  if (value.is_string()) {
    base::AppendJsonString(out, value.string_value());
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

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// Warns when `name` breaks the service's naming rules; `what` says whose name it is. True when
// the name keeps every rule.
bool CheckName(std::string_view what, std::string_view name, std::size_t maxLength) {
  const std::string quoted = std::string(what) + " \"" + std::string(name) + "\"";
  if (name.empty()) {
    LogMessage(kLogLevelWarning, "Analytics: " + std::string(what) + " is empty");
    return false;
  }
  // Later checks still run after a broken rule, so one name can draw several warnings: "ga_a-b" is
  // reported for the hyphen and again for its prefix.
  bool kept = true;
  if (name.size() > maxLength) {
    LogMessage(kLogLevelWarning,
               fmt::format("Analytics: {} is {} characters long; the service allows {}", quoted, name.size(), maxLength));
    kept = false;
  }
  bool valid = IsAsciiLetter(name.front());
  for (char c : name) valid = valid && IsNameChar(c);
  if (!valid) {
    LogMessage(kLogLevelWarning,
               "Analytics: " + quoted + " must start with a letter and hold only letters, digits and underscores");
    kept = false;
  }
  for (std::string_view prefix : {"firebase_", "google_", "ga_"}) {
    if (name.starts_with(prefix)) {
      LogMessage(kLogLevelWarning,
                 "Analytics: " + quoted + " uses the reserved prefix \"" + std::string(prefix) + "\"");
      kept = false;
    }
  }
  return kept;
}

// True when an event may be recorded now; warns about the one missing precondition.
bool CanRecord(State& s) {
  if (!s.initialized) {
    LogMessage(kLogLevelWarning, "Analytics: called before Initialize; the call is dropped");
    return false;
  }
  // Drops the call without a warning, unlike the checks around it.
  if (!s.collectionEnabled) return false;
  if (!s.journal) {
    if (!s.warnedNoPath) LogMessage(kLogLevelWarning, "Analytics: no data folder set; events are dropped");
    s.warnedNoPath = true;
    return false;
  }
  return true;
}

}  // namespace

void Initialize(const App& /*app*/) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.initialized = true;
  // A simulated phone records whatever its data folder is: its journal keeps nothing anyway.
  if (!s.journal && sdk::SimulatedDevice::Current()) s.journal = sdk::EventJournal::ForDataPath({});
}

void Terminate() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Written first so that a failure can still be logged; after the reset another holder may keep
  // the journal alive with these lines pending.
  s.WriteOut();
  s.journal.reset();
  s.initialized = false;
  s.collectionEnabled = true;
  s.warnedNoPath = false;
  s.userProperties.clear();
}

void SetDataPath(const std::string& dataPath) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.WriteOut();
  s.warnedNoPath = false;
  // ForDataPath runs before the old pointer is released, so naming the same folder again finds the
  // same journal. An empty path leaves no journal, and CanRecord then refuses.
  s.journal = dataPath.empty() ? nullptr : sdk::EventJournal::ForDataPath(dataPath);
}

void SetAnalyticsCollectionEnabled(bool enabled) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Affects later calls only: lines already in the journal are still written.
  s.collectionEnabled = enabled;
}

bool IsAnalyticsCollectionEnabled() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.collectionEnabled;
}

void SetUserProperty(const char* name, const char* property) {
  const std::string_view nameText = name ? name : "";
  // The result is ignored: a badly named property is warned about and still recorded, where
  // LogEvent drops a badly named event.
  CheckName("user property name", nameText, kMaxUserPropertyNameLength);
  if (property && std::string_view(property).size() > kMaxUserPropertyValueLength)
    LogMessage(kLogLevelWarning, fmt::format("Analytics: user property \"{}\" has a value of {} characters; the service allows {}",
                                             nameText, std::string_view(property).size(), kMaxUserPropertyValueLength));
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!CanRecord(s)) return;
  // Null removes the property and is recorded as a bare null; an empty text is stored like any
  // other value.
  if (property)
    s.userProperties[std::string(nameText)] = property;
  else
    s.userProperties.erase(std::string(nameText));
  std::string fields = "\"user_property\":";
  base::AppendJsonString(fields, nameText);
  fields += ",\"value\":";
  if (property)
    base::AppendJsonString(fields, property);
  else
    fields += "null";
  s.journal->AppendFields(kService, fields);
}

std::optional<std::string> GetUserProperty(const std::string& name) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Does not ask CanRecord, so stored properties can still be read while collection is off, until
  // Terminate clears them.
  auto it = s.userProperties.find(name);
  if (it == s.userProperties.end()) return std::nullopt;
  return it->second;
}

void LogEvent(const char* name) { LogEvent(name, nullptr, 0); }

void LogEvent(const char* name, const Parameter* parameters, std::size_t count) {
  const std::string_view nameText = name ? name : "";
  // A null array counts as empty, so neither loop below reads from it.
  if (!parameters) count = 0;
  const bool nameKept = CheckName("event name", nameText, kMaxEventNameLength);
  // Breaches by parameters only warn, and the whole list is still written; a bad event name is
  // what stops the event.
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

  // The service refuses an event whose name breaks its rules, so it never reaches the record.
  if (!nameKept) {
    LogMessage(kLogLevelWarning, "Analytics: event \"" + std::string(nameText) + "\" is dropped");
    return;
  }
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!CanRecord(s)) return;
  std::string out = "\"name\":";
  base::AppendJsonString(out, nameText);
  out += ",\"params\":{";
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out.push_back(',');
    base::AppendJsonString(out, parameters[i].name ? parameters[i].name : "");
    out.push_back(':');
    AppendValueText(out, parameters[i].value);
  }
  out.push_back('}');
  s.journal->AppendFields(kService, out);
  // Reached only once the line is in the journal, so the observer sees no dropped event. The
  // parameters are the caller's own array, so it must copy what it keeps beyond the call.
  if (s.observer) s.observer(nameText, parameters, count);
}

void SetEventObserver(EventObserver observer) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.observer = std::move(observer);
}

void Flush() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Does nothing without a journal, and still writes while collection is off.
  s.WriteOut();
}

}  // namespace firebase::analytics
