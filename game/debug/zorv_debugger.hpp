// ZorvDebugger: the scene's short list of labelled tuning values that testers change without a new
// build ("Attack Type" picks the duel mode, "Rotate Camera" turns the camera between turns). Game
// code asks for a value by label in its first-frame step and gets it converted to the type it
// needs. A text stored in the preference store under "ZorvDebugger_" + position overrides the
// authored text of the entry at that position (the key follows the position, not the label).
//
// One ZorvDebugger per scene, made by the scene builder with the entries of content/tuning.json;
// it registers itself as Instance in its creation step and loads the stored texts there.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.hpp"

// The kind of a tuning value; kept with the entry, the lookup does not use it.
enum class ValueType : int32_t { INT = 0, FLOAT = 1, STRING = 2, LIST = 3 };

// One labelled tuning value.
struct DebugValue {
  // Name game code asks for.
  std::string label;
  ValueType valueType = ValueType::INT;
  // The current value as text; for a LIST, the zero-based index of the chosen option in decimal.
  std::string value;
  // The choices of a LIST value, in display order.
  std::vector<std::string> options;
};

class ZorvDebugger : public engine::Component {
 public:
  // The entries in their fixed order; authored, then overridden by stored texts at creation.
  std::vector<DebugValue> values;

  // The registered store of this World, or null.
  static ZorvDebugger* Instance();

  // The value labelled `label` (first entry in order, exact match) converted to T: int, float,
  // double or std::string. A missing label, a text that does not convert or a missing store all
  // give T's default (0, or empty text); the missing store also writes a warning.
  template <class T>
  static T Value(std::string_view label) {
    ZorvDebugger* store = Instance();
    if (!store) {
      WarnNoStore(label);
      return T{};
    }
    return store->Get<T>(label);
  }

  // The same lookup on this store.
  template <class T>
  T Get(std::string_view label) const {
    const DebugValue* entry = Find(label);
    if (!entry) return T{};
    return Convert<T>(entry->value);
  }

  // The entry labelled `label`, first in order, or null.
  const DebugValue* Find(std::string_view label) const;

  // Registers the store and loads the stored texts.
  void Awake() override;
  void OnDestroy() override;

  // The entries of a tuning document ({"values":[{"label":...,"type":"LIST","value":"0",
  // "options":[...]}, ...]}), problems reported against `file`.
  static std::vector<DebugValue> ValuesFromJson(const nlohmann::json& doc, std::string_view file);
  // The entries of the content file at `relativePath`; none (with an error line) when unreadable.
  static std::vector<DebugValue> LoadValues(std::string_view relativePath = "tuning.json");

  // Text conversions: a decimal whole number (blanks around it and a sign allowed, "1.0" fails);
  // a decimal number with a '.' separator; text as it is.
  static bool ParseInt(std::string_view text, int64_t& out);
  static bool ParseFloat(std::string_view text, double& out);

 private:
  static void WarnNoStore(std::string_view label);

  template <class T>
  static T Convert(const std::string& text) {
    if constexpr (std::is_same_v<T, std::string>) {
      return text;
    } else if constexpr (std::is_integral_v<T>) {
      int64_t value = 0;
      if (!ParseInt(text, value) || value < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
          value > static_cast<int64_t>(std::numeric_limits<T>::max())) {
        return T{};
      }
      return static_cast<T>(value);
    } else {
      static_assert(std::is_floating_point_v<T>, "Value<T> reads int, float, double or std::string");
      double value = 0;
      if (!ParseFloat(text, value)) return T{};
      T converted = static_cast<T>(value);
      return std::isfinite(converted) ? converted : T{};
    }
  }
};
