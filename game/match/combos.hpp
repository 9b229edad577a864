// Combos: the tables of move sequences the power-bar duel draws a combo from — `doubleHit` for a
// two-move attack, `tripleHit` for three (`singleHit` is kept for other modes) — and the power
// curve that turns the needle's power into the share of damage the attack deals. The scene
// builder loads them from content (combos.json) into the single instance; the duel reads them
// through Singleton<Combos>::Instance().
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/animation_curve.hpp"
#include "game/match/hit.hpp"
#include "game/core/singleton.hpp"

class Combos : public Singleton<Combos> {
 public:
  // One sequence of move kinds.
  struct Combo {
    std::vector<Hit> combo;
  };

  std::vector<Combo> singleHit;
  std::vector<Combo> doubleHit;
  std::vector<Combo> tripleHit;
  // Power (0 to 1) to power percentage (0 to 1); nothing when the content has no curve.
  std::optional<engine::AnimationCurve> powerCurve;

  // Replaces the tables with those of `json` (a document like combos.json); `file` names it in
  // error lines. Entries that are not move kinds, empty sequences and sequences with two resets
  // in a row (which would stall the turn) are reported and left out. False when nothing usable
  // was found.
  bool Load(const nlohmann::json& json, std::string_view file);
  // Loads content/combos.json; false (with an error line) when it is missing or unusable.
  bool LoadFromContent();

  // A sequence of `json` (an array of kind names or numbers), or nothing with an error line.
  static std::optional<Combo> ParseCombo(const nlohmann::json& json, std::string_view file, std::string_view where);
};
