// The combo tables (content/combos.json) from any bytes.
#include <fmt/format.h>

#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/match/combos.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Made at the first input and reused for all later ones, so each load runs over what the
  // previous one left; leftovers that change the result show up as a difference.
  static Combos& combos = *fuzz::SharedWorld().CreateGameObject("Combos")->AddComponent<Combos>();
  fuzz::CheckContent(data, size, "combos.json", [](const nlohmann::json& doc) {
    bool usable = combos.Load(doc, "combos.json");
    // The tables are described even when Load returns false. Hits 0 and 2 in one combo give
    // "0,2,;".
    std::string out = fmt::format("{}", usable);
    for (const auto* table : {&combos.singleHit, &combos.doubleHit, &combos.tripleHit}) {
      out += "\n";
      for (const Combos::Combo& combo : *table) {
        for (Hit hit : combo.combo) out += fmt::format("{},", static_cast<int>(hit));
        out += ";";
      }
    }
    if (combos.powerCurve) {
      for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) out += fmt::format(" {}", combos.powerCurve->Evaluate(t));
    }
    return out;
  });
  return 0;
}
