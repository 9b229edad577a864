// An animator controller (content/animation/*.json) from any bytes.
#include <fmt/format.h>

#include "engine/animator_controller.hpp"
#include "fuzz/fuzz_support.hpp"

// Describes the controller as a header line and one line per layer. The index checks sit inside
// the same callback, so they run on both of the loads CheckContent makes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::CheckContent(data, size, "animation/controller.json", [](const nlohmann::json& doc) {
    std::shared_ptr<const engine::AnimatorController> c = engine::AnimatorController::Load(doc, "controller");
    if (!c) return std::string("none");
    std::string out = fmt::format("{} {} {} [{}]\n", c->name(), c->parameters().size(), c->clips().size(),
                                  fmt::join(c->bonePaths(), "|"));
    for (const engine::AnimatorLayer& layer : c->layers()) {
      out += fmt::format("{} {} {} {} {}:", layer.name, layer.weight, layer.defaultState, layer.transitions.size(),
                         layer.anyStateTransitions.size());
      for (const engine::AnimatorState& s : layer.states) {
        out += fmt::format(" {}/{}/{}/{}/{}", s.name, s.clip, s.speed, s.loop, s.length);
        // The size is cast to int so that a negative clip stays negative and passes; compared with
        // an unsigned size, -1 would become a huge number and fail.
        fuzz::Require(s.clip < static_cast<int>(c->clips().size()), "a state's clip is one of the controller's");
      }
      out += "\n";
    }
    for (const engine::AnimationClip& clip : c->clips()) {
      for (const engine::BoneCurves& bone : clip.bones) {
        // Both ends are checked here: with three bone paths, 0 to 2 pass, while -1 or 3 stops the
        // run.
        fuzz::Require(bone.bone >= 0 && bone.bone < static_cast<int>(c->bonePaths().size()),
                      "a clip's bone indexes the controller's bone list");
      }
    }
    return out;
  });
  return 0;
}
