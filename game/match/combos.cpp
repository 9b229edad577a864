/*
 * Turns a JSON document into three tables of move sequences and an optional power curve. Load
 * walks each table, ParseCombo converts one list and ParseHit one element. A bad element drops its
 * whole sequence, reported with a path such as doubleHit[2][1], while the table's other sequences
 * still load.
 */
#include "game/match/combos.hpp"

#include <nlohmann/json.hpp>
#include <cstdint>
#include <string>

#include "game/content/content.hpp"

namespace {

constexpr std::string_view kFile = "combos.json";

// A kind from its name ("Punch") or its stored number (0).
std::optional<Hit> ParseHit(const nlohmann::json& entry) {
  if (entry.is_string()) {
    const std::string& name = entry.get_ref<const std::string&>();
    if (name == "Punch") return Hit::Punch;
    if (name == "Kick") return Hit::Kick;
    if (name == "JumpKick") return Hit::JumpKick;
    if (name == "Reset") return Hit::Reset;
    return std::nullopt;
  }
  // Compared at full width: narrowed to int first, 4294967296 would wrap to 0 and read as Punch.
  if (entry.is_number_unsigned()) {
    const std::uint64_t value = entry.get<std::uint64_t>();
    // 3 is Hit::Reset, the last kind, so this bound has to move with the enum for the cast to stay
    // valid.
    if (value <= 3) return static_cast<Hit>(value);
  }
  // Negative numbers, fractions and values such as true or null also end here.
  return std::nullopt;
}

}  // namespace

std::optional<Combos::Combo> Combos::ParseCombo(const nlohmann::json& json, std::string_view file,
                                                std::string_view where) {
  const std::string at(where);
  if (!json.is_array() || json.empty()) {
    content::Error(file, at, "is not a list of moves");
    return std::nullopt;
  }
  Combo result;
  for (std::size_t i = 0; i < json.size(); ++i) {
    std::optional<Hit> hit = ParseHit(json[i]);
    if (!hit) {
      content::Error(file, at + "[" + std::to_string(i) + "]", "is not Punch, Kick, JumpKick or Reset");
      return std::nullopt;
    }
    // Only neighbours are compared: Reset, Punch, Reset passes, while Punch, Reset, Reset fails at
    // index 2.
    if (*hit == Hit::Reset && !result.combo.empty() && result.combo.back() == Hit::Reset) {
      content::Error(file, at + "[" + std::to_string(i) + "]", "is a second Reset in a row");
      return std::nullopt;
    }
    result.combo.push_back(*hit);
  }
  return result;
}

bool Combos::Load(const nlohmann::json& json, std::string_view file) {
  // This return comes before anything is cleared, so a document of the wrong shape leaves the
  // earlier tables and curve in place.
  if (!json.is_object()) {
    content::Error(file, "(document)", "is not an object");
    return false;
  }
  bool any = false;
  auto table = [&](const char* key, std::vector<Combo>& out) {
    // Cleared before the lookup, so a missing or malformed key leaves an empty table instead of
    // entries from an earlier load.
    out.clear();
    auto it = json.find(key);
    if (it == json.end()) {
      content::Error(file, key, "is missing");
      return;
    }
    if (!it->is_array()) {
      content::Error(file, key, "is not a list");
      return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
      const nlohmann::json& entry = (*it)[i];
      // An entry is either the sequence itself or a record {"combo": [...]}.
      const nlohmann::json* moves = &entry;
      if (entry.is_object()) {
        auto c = entry.find("combo");
        if (c == entry.end()) {
          content::Error(file, where + ".combo", "is missing");
          continue;
        }
        moves = &*c;
      }
      if (std::optional<Combo> combo = ParseCombo(*moves, file, where)) {
        out.push_back(std::move(*combo));
        any = true;
      }
    }
  };
  table("singleHit", singleHit);
  table("doubleHit", doubleHit);
  table("tripleHit", tripleHit);

  // The curve is optional and does not count towards the result: a document holding only a curve
  // still returns false.
  powerCurve.reset();
  if (auto it = json.find("powerCurve"); it != json.end()) {
    powerCurve = engine::AnimationCurve::FromJson(*it, "Content '" + std::string(file) + "': powerCurve");
  }
  // One usable sequence in one table is enough for true; the other tables may be empty.
  return any;
}

bool Combos::LoadFromContent() {
  std::shared_ptr<const nlohmann::json> doc = content::Document(kFile);
  // The null test must come first, and doc keeps the document alive while Load reads it.
  return doc && Load(*doc, kFile);
}
