// One animation clip (an entry of a controller's "clips" under content/animation/) from any bytes.
#include <fmt/format.h>

#include "engine/animation_clip.hpp"
#include "fuzz/fuzz_support.hpp"

// Turns the loaded clip into text so that CheckContent can compare two loads; a clip that is
// rejected counts as the answer "none".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::CheckContent(data, size, "animation/clip.json", [](const nlohmann::json& doc) {
    std::optional<engine::AnimationClip> clip = engine::AnimationClip::FromJson(doc, "clip:", "Clip");
    if (!clip) return std::string("none");
    // The loop setting is written as two values, so an absent one ("false false") differs from an
    // explicit false ("true false").
    std::string out = fmt::format("{} {} {} {} {} {}\n", clip->name, clip->length, clip->loop.has_value(),
                                  clip->loop.value_or(false), clip->rootMotionMask, clip->events.size());
    for (const engine::BoneCurves& bone : clip->bones) {
      out += fmt::format("{} {} {} {}\n", bone.path, bone.positionMask, bone.rotationMask, bone.sharedKeyTimes);
    }
    return out;
  });
  return 0;
}
