/*
 * Turns a JSON document into a LevelTable and copies that table into a LevelManager. Load fetches
 * the document and passes it to FromJson, which checks the outer shape, reads the two base values
 * and then sends each list entry through ReadLevel and its helpers. Only a missing document, a
 * root that is not an object, or a missing or empty list yields nothing. Smaller faults are
 * reported with a field path such as "levels[4].enemyCombo[1]" and reading goes on, so one run can
 * list several mistakes.
 */
#include "game/match/level_table.hpp"

#include <string>

#include "game/content/content.hpp"
#include "game/match/level_manager.hpp"

namespace {

// Names must match exactly, including case. Numbers count only when stored as integers, so 2 is
// accepted but 2.0 and "2" are not.
std::optional<Hit> HitFromJson(const nlohmann::json& value) {
  if (value.is_string()) {
    const std::string& name = value.get_ref<const std::string&>();
    if (name == "Punch") return Hit::Punch;
    if (name == "Kick") return Hit::Kick;
    if (name == "JumpKick") return Hit::JumpKick;
    if (name == "Reset") return Hit::Reset;
    return std::nullopt;
  }
  if (value.is_number_integer()) {
    int64_t number = value.get<int64_t>();
    // The range test comes before the cast, so no Hit is made from a number outside 0 to 3.
    if (number >= 0 && number <= 3) return static_cast<Hit>(number);
  }
  return std::nullopt;
}

std::vector<Hit> ReadCombo(const nlohmann::json& entry, const char* key, std::string_view file,
                           const std::string& where) {
  std::vector<Hit> combo;
  auto it = entry.find(key);
  // A key that is absent or null means an empty combo and is not reported.
  if (it == entry.end() || it->is_null()) return combo;
  std::string field = where + "." + key;
  if (!it->is_array()) {
    content::Error(file, field, "must be a list of moves");
    return combo;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    std::optional<Hit> hit = HitFromJson((*it)[i]);
    if (!hit) {
      content::Error(file, field + "[" + std::to_string(i) + "]",
                     "is not a move (Punch, Kick, JumpKick, Reset or 0 to 3); left out");
      // Skipping closes the gap: ["Punch", "Jump", 1] gives two moves, the second from source
      // index 2. The error names index 1, the position in the file.
      continue;
    }
    combo.push_back(*hit);
  }
  return combo;
}

float ReadChance(const nlohmann::json& entry, const char* key, std::string_view file, const std::string& where) {
  float chance = content::Field<float>(entry, key, 0.0f, file, where);
  if (chance < 0.0f || chance > 1.0f) {
    content::Error(file, where + "." + key, "is a chance and must lie from 0 to 1; clamped");
    // For example, 1.3 becomes 1 and -0.2 becomes 0.
    chance = chance < 0.0f ? 0.0f : 1.0f;
  }
  return chance;
}

Level ReadLevel(const nlohmann::json& entry, std::string_view file, const std::string& where) {
  Level level;
  // The fresh Level's own value is passed as the fallback, which keeps such defaults in Level
  // instead of repeating them here.
  level.coin = content::Field<int>(entry, "coin", level.coin, file, where);
  level.playerCombo = ReadCombo(entry, "playerCombo", file, where);
  level.enemyCombo = ReadCombo(entry, "enemyCombo", file, where);
  level.playerStandUpRatio = content::Field<float>(entry, "playerStandUpRatio", level.playerStandUpRatio, file, where);
  level.playerKnockDownRation = ReadChance(entry, "playerKnockDownRation", file, where);
  level.enemyStandUpRatio = ReadChance(entry, "enemyStandUpRatio", file, where);
  level.enemyKnockDownRation = ReadChance(entry, "enemyKnockDownRation", file, where);
  level.enemyPowerMultiplier =
      content::Field<float>(entry, "enemyPowerMultiplier", level.enemyPowerMultiplier, file, where);
  level.enemyDefenceCount = content::Field<int32_t>(entry, "enemyDefenceCount", level.enemyDefenceCount, file, where);
  level.enemyDefenceRation = content::Field<float>(entry, "enemyDefenceRation", level.enemyDefenceRation, file, where);
  level.speed = content::Field<float>(entry, "speed", level.speed, file, where);
  level.enemyHealth = content::Field<float>(entry, "enemyHealth", level.enemyHealth, file, where);
  level.enemyDefendDamage = content::Field<float>(entry, "enemyDefendDamage", level.enemyDefendDamage, file, where);
  level.NewCombo = content::Field<int32_t>(entry, "NewCombo", level.NewCombo, file, where);
  return level;
}

}  // namespace

std::optional<LevelTable> LevelTable::Load(std::string_view relativePath) {
  std::shared_ptr<const nlohmann::json> doc = content::Document(relativePath);
  if (!doc) return std::nullopt;
  return FromJson(*doc, relativePath);
}

std::optional<LevelTable> LevelTable::FromJson(const nlohmann::json& doc, std::string_view file) {
  if (!doc.is_object()) {
    content::Error(file, "(document)", "must be an object with a \"levels\" list");
    return std::nullopt;
  }
  auto list = doc.find("levels");
  // An empty list is refused too, because entry 0 must exist as the live level's template.
  if (list == doc.end() || !list->is_array() || list->empty()) {
    content::Error(file, "levels", "must be a list of at least one level");
    return std::nullopt;
  }
  LevelTable table;
  table.defaultCoin = content::Field<int>(doc, "defaultCoin", table.defaultCoin, file);
  table.increaseSpeedValue = content::Field<float>(doc, "increaseSpeedValue", table.increaseSpeedValue, file);
  table.levels.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    std::string where = "levels[" + std::to_string(i) + "]";
    const nlohmann::json& entry = (*list)[i];
    if (!entry.is_object()) {
      content::Error(file, where, "must be an object; read as an empty level");
      // The default level holds the place of the bad entry. Dropping it would shift later entries
      // down, and the coin read from entry 35 would come from the wrong level.
      table.levels.emplace_back();
      continue;
    }
    table.levels.push_back(ReadLevel(entry, file, where));
  }
  // A short table is reported but still returned: 35 entries give the error, 36 do not.
  if (table.levels.size() < kMinimumLevels) {
    content::Error(file, "levels",
                   "has " + std::to_string(table.levels.size()) + " entries; the rewards from level index 36 on read "
                   "entry 35, so at least 36 are needed");
  }
  return table;
}

// Assigning the list replaces the manager's entries, so a `current` pointer taken earlier could
// dangle. This must therefore run before the manager sets `current`.
void LevelTable::ApplyTo(LevelManager& manager) const {
  manager.levels = levels;
  manager.defaultCoin = defaultCoin;
  manager.increaseSpeedValue = increaseSpeedValue;
}
