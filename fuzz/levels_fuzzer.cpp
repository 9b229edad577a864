// The level table (content/levels.json) from any bytes.
#include <fmt/format.h>

#include "fuzz/fuzz_support.hpp"
#include "game/match/level_table.hpp"

// A table that does not load is described as "none", so both loads have to reject the document,
// and with the same log lines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::CheckContent(data, size, "levels.json", [](const nlohmann::json& doc) {
    std::optional<LevelTable> table = LevelTable::FromJson(doc, "levels.json");
    if (!table) return std::string("none");
    std::string out = fmt::format("{} {} {}\n", table->levels.size(), table->defaultCoin, table->increaseSpeedValue);
    for (const Level& l : table->levels) {
      // The two combos enter by length only, so a difference in their hits alone would not show;
      // the other fields are written by value.
      out += fmt::format("{} {} {} {} {} {} {} {} {} {} {} {}\n", l.coin, l.playerCombo.size(), l.enemyCombo.size(),
                         l.playerStandUpRatio, l.playerKnockDownRation, l.enemyStandUpRatio, l.enemyKnockDownRation,
                         l.enemyPowerMultiplier, l.enemyDefenceRation, l.speed, l.enemyHealth, l.enemyDefendDamage);
    }
    return out;
  });
  return 0;
}
