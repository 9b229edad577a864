// RemoteConfigSettings: the built-in table of remote parameters, the defaults every tunable number of
// the game falls back to (level rewards, upgrade costs, fighter prices, ad unit identifiers, the
// test-level override, the cheat switch). One provider owns one; BaseRemoteConfigProvider answers
// from it alone and the remote-backed provider falls back to it when the service has no value.
//
// The table keeps insertion order: "ConfigPromoURL" first, then the 30 keys of the user table. It
// is built by the first operation that needs it and only grows after that. Values are generic
// (every built-in one is text); a key is never added twice.
//
// The deployment values (the promo configuration URL and the three AdMob ad units) come from
// content/settings/remote_config.json, read once per process; without the file the same values
// built in here are used and an error line says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace Pylon {

class RemoteConfigSettings {
 public:
  // A parameter value; the built-in ones are all text, the service may hand over other kinds.
  using Value = std::variant<std::string, int64_t, double, bool>;

  // A map from key to value that remembers the order keys were added in.
  class ParameterMap {
   public:
    using Entry = std::pair<std::string, Value>;

    ParameterMap() = default;
    ParameterMap(std::initializer_list<Entry> entries);

    // Adds key at the end; false (and nothing changes) when the key is already present.
    bool Insert(std::string key, Value value);
    // The value under key, or null.
    const Value* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // The entries in insertion order.
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

   private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
  };

  // The values the product ships with that are not game tuning.
  struct Deployment {
    std::string configPromoURL;
    std::string interAndroid;
    std::string rvAndroid;
    std::string bannerAndroid;
  };

  // The table, built first if it does not exist yet.
  const ParameterMap& Parameters();
  // Adds one entry; a key already present is refused with an error line and keeps its value.
  void AddParameter(const std::string& key, Value value);
  // Adds each entry of params in its order, refusing each duplicate on its own.
  void AddParameters(const ParameterMap& params);

  // The text form of a value: text as it is, numbers in decimal, booleans as "True" / "False".
  static std::string ToText(const Value& value);
  // A value as an error line quotes it: whole up to kEchoLength bytes, else its first kEchoLength
  // (cut back to a whole UTF-8 character) and "…". A console entry can be megabytes long and is
  // read again on every scene load; the log needs only enough of it to be recognised.
  static constexpr std::size_t kEchoLength = 100;
  static std::string Echo(std::string_view value);
  // The deployment values, read from the settings file on first use (or the built-in ones).
  static const Deployment& DeploymentValues();
  // The deployment values built into the code, used when the settings file cannot be read.
  static Deployment BuiltInDeployment();
  // The deployment values from the JSON text of the settings file; nothing, with an error line,
  // only when it is not a JSON object. Keys that are missing keep their built-in values, and so
  // does a key that is empty or not a text, with an error line naming the file and the field.
  static std::optional<Deployment> ParseDeployment(std::string_view json, std::string_view fileName);

 private:
  // Creates the table with "ConfigPromoURL" and adds the user table after it.
  void InitParametersDictionary();
  // Entries 2 to 31 of the built-in table, in order.
  static ParameterMap UserParameters();

  std::optional<ParameterMap> _parametersDictionary;
};

}  // namespace Pylon
