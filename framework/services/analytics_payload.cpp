/*
 * Keeps an event's parameters in a flat vector and writes their values as text. Set searches the
 * vector before it adds, so each key appears once, in the order first set; Find walks it the same
 * way.
 */
#include "framework/services/analytics_payload.hpp"

#include <fmt/format.h>

#include <iterator>

namespace Pylon {

AnalyticsPayload::AnalyticsPayload(std::initializer_list<Entry> entries) {
  entries_.reserve(entries.size());
  // Going through Set merges repeated keys: a=1, b=2, a=3 ends as a=3, b=2.
  for (const Entry& entry : entries) Set(entry.first, entry.second);
}

void AnalyticsPayload::Set(std::string_view key, AnalyticsValue value) {
  for (Entry& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(key), std::move(value));
}

// The pointer reaches into the vector, so a later Set that adds a key, or Clear, can leave it
// dangling.
const AnalyticsValue* AnalyticsPayload::Find(std::string_view key) const {
  for (const Entry& entry : entries_) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

void AnalyticsPayload::AppendText(std::string& out, const AnalyticsValue& value) {
  struct Visitor {
    std::string& out;
    void operator()(int64_t number) const { fmt::format_to(std::back_inserter(out), "{}", number); }
    void operator()(double number) const { fmt::format_to(std::back_inserter(out), "{}", number); }
    void operator()(bool flag) const { out += flag ? "True" : "False"; }
    void operator()(const std::string& text) const { out += text; }
  };
  std::visit(Visitor{out}, value);
}

std::string AnalyticsPayload::ToText(const AnalyticsValue& value) {
  std::string text;
  AppendText(text, value);
  return text;
}

}  // namespace Pylon
