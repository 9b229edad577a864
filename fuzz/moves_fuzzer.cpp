// A fighter's moves (content/fighters/moves.json) from any bytes, loaded into a fighter of the
// shared World.
#include <fmt/format.h>

#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/match/character_move.hpp"

namespace {

// Stands for a move by its trigger alone. The brackets keep neighbours apart: "a" and "b" give
// "[a][b]", a single "ab" gives "[ab]".
std::string Describe(const DamageObject& d) { return fmt::format("[{}]", d.animTrigger); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One fighter serves all inputs, so moves left over from an earlier load would show as a
  // difference between the two loads.
  static CharacterMove* move = fuzz::SharedWorld().CreateGameObject("Player")->AddComponent<CharacterMove>();
  fuzz::CheckContent(data, size, "fighters/moves.json", [](const nlohmann::json& doc) {
    std::string out = fmt::format("{} {}", move->LoadMoves(doc, "Player", "fighters/moves.json"), move->defendFX);
    for (const auto* chain : {&move->punchCombo, &move->kickCombo}) {
      out += "\n";
      for (const DamageObject& d : *chain) out += Describe(d);
    }
    // The three single moves follow the two chains in a fixed order.
    out += Describe(move->jumpKickData) + Describe(move->groundPunchData) + Describe(move->groundKickData);
    return out;
  });
  return 0;
}
