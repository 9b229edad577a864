// Analytics: the Firebase Analytics calls the framework's analytics provider makes — collection
// switch, user properties and events. The stand-in appends each event as one JSON line to
// analytics.jsonl in the data folder:
//   {"time":1766468097.123,"service":"firebase","name":"level_start","params":{"level":"3"}}
// "time" is Unix seconds (millisecond precision); every parameter value is written as text. User
// properties go to the same file as {"time":...,"service":"firebase","user_property":N,"value":V}.
//
// The lines go through the data folder's shared journal (sdk/event_journal.hpp), next to those of
// the engine-analytics and attribution stand-ins. They are kept in memory and written when Flush()
// is called (the framework does it once per frame and on pause and quit), when 64 KiB have piled
// up, and on Terminate, so logging an event costs no system call; a file that cannot be written is
// an error once and its lines stay pending for the next try. Names and values are checked against
// the real service's limits; a breach is a warning through firebase::SetLogCallback. An event whose
// name breaks the naming rules (too long, a character other than letters, digits and underscores,
// a reserved prefix) is dropped as the real service drops it; other breaches are still recorded,
// so the file shows what the game tried to send. Process-wide, like the real SDK; safe to call
// from any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/firebase/app.hpp"
#include "sdk/firebase/variant.hpp"

namespace firebase::analytics {

// One event parameter. The name must outlive the LogEvent call only.
struct Parameter {
  const char* name;
  Variant value;
};

// The real service's limits, checked on every call.
inline constexpr std::size_t kMaxEventNameLength = 40;
inline constexpr std::size_t kMaxParameters = 25;
inline constexpr std::size_t kMaxParameterNameLength = 40;
inline constexpr std::size_t kMaxParameterTextLength = 100;
inline constexpr std::size_t kMaxUserPropertyNameLength = 24;
inline constexpr std::size_t kMaxUserPropertyValueLength = 36;

// Starts analytics for app; calls before this are dropped with a warning.
void Initialize(const App& app);
// Writes what is pending, closes the file and forgets every setting (collection back on).
void Terminate();

// The folder analytics.jsonl goes to (the game's data folder); without one events are dropped
// with a single warning. Writes what is pending to the previous file first.
void SetDataPath(const std::string& dataPath);

// Turns event collection on or off; while off, events and user properties are dropped silently.
void SetAnalyticsCollectionEnabled(bool enabled);
// Whether events are being collected (for tests and the consent flow's checks).
bool IsAnalyticsCollectionEnabled();

// Sets a user property; a null value clears it.
void SetUserProperty(const char* name, const char* property);
// The user property's current value, or nothing (stand-in only).
std::optional<std::string> GetUserProperty(const std::string& name);

// Logs an event without parameters.
void LogEvent(const char* name);
// Logs an event with `count` parameters, in the order given.
void LogEvent(const char* name, const Parameter* parameters, std::size_t count);

// Stand-in only: called with each event recorded (after the checks, collection on), on the
// logging thread and under the analytics lock, so it must not log events itself. The balance
// simulator reads a career's figures from it. Null: none.
using EventObserver = std::function<void(std::string_view name, const Parameter* parameters, std::size_t count)>;
void SetEventObserver(EventObserver observer);

// Writes every pending line to the file now.
void Flush();

}  // namespace firebase::analytics
