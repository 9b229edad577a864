// AnalyticsPayload: the parameters of one analytics event, a map from text keys to values
// (integers, decimals, bools, text) that keeps the order keys were first set in, since the
// services receive the parameters in that order. Filled by whoever reports an event and read by
// AnalyticsProvider, which turns every value into text for the outside services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Pylon {

// One parameter value.
using AnalyticsValue = std::variant<int64_t, double, bool, std::string>;

class AnalyticsPayload {
 public:
  using Entry = std::pair<std::string, AnalyticsValue>;

  AnalyticsPayload() = default;
  AnalyticsPayload(std::initializer_list<Entry> entries);

  // Sets key to value; a key already present keeps its place and takes the new value.
  void Set(std::string_view key, AnalyticsValue value);
  // The value under key, or null.
  const AnalyticsValue* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // Removes every entry, keeping the storage for reuse.
  void Clear() { entries_.clear(); }
  // Reserves room for `count` entries.
  void Reserve(std::size_t count) { entries_.reserve(count); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  // The text form Firebase receives: integers and decimals in shortest decimal form ("5",
  // "1.5"), bools as "True" / "False", text as it is.
  static std::string ToText(const AnalyticsValue& value);
  // Appends the text form of value to out without a temporary.
  static void AppendText(std::string& out, const AnalyticsValue& value);

 private:
  std::vector<Entry> entries_;
};

}  // namespace Pylon
