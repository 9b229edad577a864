// EngineAnalyticsService: stand-in for the engine's own analytics service. The framework's
// analytics provider records every delivered event here and flips its privacy switches (service,
// device statistics, initialisation at start-up, limited user tracking, performance reporting).
//
// Events are recorded in the shared journal (analytics.jsonl in the data folder) marked
// {"service":"engine"}. Typed parameters keep their type in the line, as the real service keeps
// it: {"won":true,"level":3,"ratio":0.25,"who":"red"}; text parameters are written as text.
// While the service is off, events are dropped, as the real service does.
// Names and parameters are checked against the real service's limits; a breach is a warning
// through the warning sink and the event is still recorded, so the file shows what was tried.
// One instance per game World (the framework keeps it); main loop only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "sdk/event_journal.hpp"

namespace sdk::engine_analytics {

// What a call to the service answered.
enum class AnalyticsResult { Ok, AnalyticsDisabled, NotInitialized, InvalidData };

class EngineAnalyticsService {
 public:
  using Parameters = EventJournal::Parameters;
  // One parameter value with its type; the same alternatives the framework's payloads carry.
  using Value = std::variant<std::int64_t, double, bool, std::string>;
  using TypedParameters = std::vector<std::pair<std::string, Value>>;

  // The real service's limits on custom events.
  static constexpr std::size_t kMaxEventNameLength = 100;
  static constexpr std::size_t kMaxParameters = 10;
  static constexpr std::size_t kMaxPayloadBytes = 500;  // parameter names and values together

  // The folder the journal lives in; without one events are accepted and recorded nowhere.
  void SetDataPath(const std::string& dataPath);
  // Where warnings go (limit breaches, a journal that cannot be written); stderr when unset.
  void SetWarningSink(std::function<void(std::string_view)> sink) { warn_ = std::move(sink); }

  // Records a custom event without parameters.
  AnalyticsResult CustomEvent(std::string_view name);
  // Records a custom event with its parameters, in the order given.
  AnalyticsResult CustomEvent(std::string_view name, const Parameters& params);
  // Records a custom event with typed parameters, in the order given; each keeps its type.
  AnalyticsResult CustomEventTyped(std::string_view name, const TypedParameters& params);

  // Turns the whole service on or off (on until told otherwise, as on a fresh install).
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }
  // Device statistics collection.
  void SetDeviceStatsEnabled(bool enabled) { deviceStatsEnabled_ = enabled; }
  bool deviceStatsEnabled() const { return deviceStatsEnabled_; }
  // Whether the service initialises itself at start-up.
  void SetInitializeOnStartup(bool enabled) { initializeOnStartup_ = enabled; }
  bool initializeOnStartup() const { return initializeOnStartup_; }
  // Limited user tracking (no device identifiers in what is sent).
  void SetLimitUserTracking(bool limited) { limitUserTracking_ = limited; }
  bool limitUserTracking() const { return limitUserTracking_; }
  // Performance reporting of the engine.
  void SetPerformanceReportingEnabled(bool enabled) { performanceReportingEnabled_ = enabled; }
  bool performanceReportingEnabled() const { return performanceReportingEnabled_; }
  // Finishes an initialisation that was held back at start-up.
  void ResumeInitialization() { initialized_ = true; }
  bool initialized() const { return initialized_ || initializeOnStartup_; }

  // Writes the journal's pending lines now (a failure is reported through the warning sink).
  void Flush();

 private:
  // Checks an event against the service's limits; Ok when it is to be recorded.
  AnalyticsResult Check(std::string_view name, std::size_t count, std::size_t payloadBytes) const;
  AnalyticsResult Record(std::string_view name, const Parameters* params);
  void Warn(std::string_view message) const;

  std::shared_ptr<EventJournal> journal_;
  std::function<void(std::string_view)> warn_;
  bool enabled_ = true;
  bool deviceStatsEnabled_ = true;
  bool initializeOnStartup_ = true;
  bool limitUserTracking_ = false;
  bool performanceReportingEnabled_ = true;
  bool initialized_ = false;
};

}  // namespace sdk::engine_analytics
