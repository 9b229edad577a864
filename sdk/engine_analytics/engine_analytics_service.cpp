#include "sdk/engine_analytics/engine_analytics_service.hpp"

#include <cstdio>

#include <fmt/format.h>

namespace sdk::engine_analytics {

namespace {
constexpr std::string_view kService = "engine";
}

void EngineAnalyticsService::SetDataPath(const std::string& dataPath) {
  if (journal_) Flush();
  journal_ = dataPath.empty() ? nullptr : EventJournal::ForDataPath(dataPath);
}

AnalyticsResult EngineAnalyticsService::CustomEvent(std::string_view name) { return Record(name, nullptr); }

AnalyticsResult EngineAnalyticsService::CustomEvent(std::string_view name, const Parameters& params) {
  return Record(name, &params);
}

AnalyticsResult EngineAnalyticsService::Record(std::string_view name, const Parameters* params) {
  if (!enabled_) return AnalyticsResult::AnalyticsDisabled;
  if (name.empty()) {
    Warn("engine analytics: an event without a name is refused");
    return AnalyticsResult::InvalidData;
  }
  if (name.size() > kMaxEventNameLength) {
    Warn(fmt::format("engine analytics: event \"{}\" has a name of {} characters; the service accepts at most {}",
                     name, name.size(), kMaxEventNameLength));
  }
  if (params) {
    if (params->size() > kMaxParameters) {
      Warn(fmt::format("engine analytics: event \"{}\" has {} parameters; the service accepts at most {}", name,
                       params->size(), kMaxParameters));
    }
    std::size_t bytes = 0;
    for (const auto& [key, value] : *params) bytes += key.size() + value.size();
    if (bytes > kMaxPayloadBytes) {
      Warn(fmt::format("engine analytics: event \"{}\" carries {} bytes of parameters; the service accepts at most {}",
                       name, bytes, kMaxPayloadBytes));
    }
  }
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
    std::fprintf(stderr, "[warning] %.*s\n", static_cast<int>(message.size()), message.data());
  }
}

}  // namespace sdk::engine_analytics
