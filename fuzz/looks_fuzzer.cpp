// The fighters' looks and the arena dressings (content/looks.json) from any bytes.
#include <fmt/format.h>

#include "fuzz/fuzz_support.hpp"
#include "game/arena/fighter_looks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::CheckContent(data, size, "looks.json", [](const nlohmann::json& doc) {
    FighterLooks looks = FighterLooks::Parse(doc, "looks.json");
    std::string out;
    // Each list starts with its size, and each look is written as portrait and bulk.
    for (const auto* list : {&looks.storeFighters, &looks.botLooks, &looks.spectators}) {
      out += fmt::format("{}:", list->size());
      for (const FighterLook& look : *list) out += fmt::format(" {}/{}", look.portrait, look.bulk);
      out += "\n";
    }
    for (const ArenaEnvironment& e : looks.environments) {
      // The four floor components are written as one sum and the background as its x only, so the
      // text is a digest, not a full copy.
      out += fmt::format("{} {} {} {} {} {}\n", e.name, e.ropes.size(), e.crowd.size(), e.lightIntensity,
                         e.floor.x + e.floor.y + e.floor.z + e.floor.w, e.background.x);
      // This must hold for each environment Parse returns, whatever the document says about ropes
      // or crowd.
      fuzz::Require(e.ropes.size() == 3 && !e.crowd.empty(), "an arena has three ropes and a crowd");
    }
    return out;
  });
  return 0;
}
