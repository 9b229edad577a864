/*
 * Checks analytics events and appends accepted ones to a journal. Both CustomEvent forms go
 * through Record, which hands string parameters to the journal as they are, while CustomEventTyped
 * builds the JSON itself so that numbers and flags keep their type. The two paths share Check,
 * which must see the parameter count and byte total before anything is written. Ok is also
 * returned when there is no journal.
 */
#include "sdk/engine_analytics/engine_analytics_service.hpp"

#include <cmath>
#include <cstdio>
#include <iterator>

#include <fmt/format.h>

#include "base/json_escape.hpp"

namespace sdk::engine_analytics {

namespace {

constexpr std::string_view kService = "engine";

// The text a value is counted by against the payload limit.
std::size_t TextSize(const EngineAnalyticsService::Value& value) {
  // Numbers are measured without building a string; true counts 4 and false 5, the lengths of
  // their JSON words.
  struct Visitor {
    std::size_t operator()(std::int64_t number) const { return fmt::formatted_size("{}", number); }
    std::size_t operator()(double number) const { return fmt::formatted_size("{}", number); }
    std::size_t operator()(bool flag) const { return flag ? 4 : 5; }
    std::size_t operator()(const std::string& text) const { return text.size(); }
  };
  return std::visit(Visitor{}, value);
}

// The value as JSON of its own type; a number that is not finite has no JSON form and is null.
void AppendJsonValue(std::string& out, const EngineAnalyticsService::Value& value) {
  struct Visitor {
    std::string& out;
    void operator()(std::int64_t number) const { fmt::format_to(std::back_inserter(out), "{}", number); }
    void operator()(double number) const {
      if (std::isfinite(number))
        fmt::format_to(std::back_inserter(out), "{}", number);
      else
        out += "null";
    }
    void operator()(bool flag) const { out += flag ? "true" : "false"; }
    void operator()(const std::string& text) const { base::AppendJsonString(out, text); }
  };
  std::visit(Visitor{out}, value);
}

}  // namespace

void EngineAnalyticsService::SetDataPath(const std::string& dataPath) {
  // The old journal is flushed before the pointer is replaced, since Flush works on journal_.
  if (journal_) Flush();
  journal_ = dataPath.empty() ? nullptr : EventJournal::ForDataPath(dataPath);
}

AnalyticsResult EngineAnalyticsService::CustomEvent(std::string_view name) { return Record(name, nullptr); }

AnalyticsResult EngineAnalyticsService::CustomEvent(std::string_view name, const Parameters& params) {
  return Record(name, &params);
}

AnalyticsResult EngineAnalyticsService::CustomEventTyped(std::string_view name, const TypedParameters& params) {
  std::size_t bytes = 0;
  // Keys count too, while quotes and other JSON marks do not: level = 12 and won = true come to 5
  // + 2 + 3 + 4 = 14 bytes.
  for (const auto& [key, value] : params) bytes += key.size() + TextSize(value);
  const AnalyticsResult checked = Check(name, params.size(), bytes);
  if (checked != AnalyticsResult::Ok || !journal_) return checked;
  // Holds bare members without the outer braces, for example "name":"win","params":{"level":12}.
  // An event without parameters gets no params member.
  std::string fields = "\"name\":";
  base::AppendJsonString(fields, name);
  if (!params.empty()) {
    fields += ",\"params\":{";
    bool first = true;
    for (const auto& [key, value] : params) {
      if (!first) fields += ',';
      first = false;
      base::AppendJsonString(fields, key);
      fields += ':';
      AppendJsonValue(fields, value);
    }
    fields += '}';
  }
  journal_->AppendFields(kService, fields);
  return AnalyticsResult::Ok;
}

AnalyticsResult EngineAnalyticsService::Check(std::string_view name, std::size_t count,
                                              std::size_t payloadBytes) const {
  // Comes first, so a disabled service raises no warnings here.
  if (!enabled_) return AnalyticsResult::AnalyticsDisabled;
  if (name.empty()) {
    Warn("engine analytics: an event without a name is refused");
    return AnalyticsResult::InvalidData;
  }
  // From here on a breach just warns: the event is still accepted, one event can raise several
  // warnings, and a value exactly at its limit passes.
  if (name.size() > kMaxEventNameLength) {
    Warn(fmt::format("engine analytics: event \"{}\" has a name of {} characters; the service accepts at most {}",
                     name, name.size(), kMaxEventNameLength));
  }
  if (count > kMaxParameters) {
    Warn(fmt::format("engine analytics: event \"{}\" has {} parameters; the service accepts at most {}", name, count,
                     kMaxParameters));
  }
  if (payloadBytes > kMaxPayloadBytes) {
    Warn(fmt::format("engine analytics: event \"{}\" carries {} bytes of parameters; the service accepts at most {}",
                     name, payloadBytes, kMaxPayloadBytes));
  }
  return AnalyticsResult::Ok;
}

AnalyticsResult EngineAnalyticsService::Record(std::string_view name, const Parameters* params) {
  std::size_t bytes = 0;
  if (params) {
    for (const auto& [key, value] : *params) bytes += key.size() + value.size();
  }
  // A null params, from the CustomEvent without parameters, counts as zero parameters and 0 bytes.
  const AnalyticsResult checked = Check(name, params ? params->size() : 0, bytes);
  if (checked != AnalyticsResult::Ok) return checked;
  // Without a folder (a World on memory files) the event counts as sent and is recorded nowhere.
  if (!journal_) return AnalyticsResult::Ok;
  journal_->Append(kService, name, params);
  return AnalyticsResult::Ok;
}

void EngineAnalyticsService::Flush() {
  if (!journal_) return;
  if (auto failure = journal_->Flush()) Warn("engine analytics: " + *failure);
}

void EngineAnalyticsService::Warn(std::string_view message) const {
  if (warn_) {
    warn_(message);
  } else {
    // The view need not end in a NUL, so its length is passed along with the pointer.
    std::fprintf(stderr, "[warning] %.*s\n", static_cast<int>(message.size()), message.data());
  }
}

}  // namespace sdk::engine_analytics
