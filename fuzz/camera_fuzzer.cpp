// The camera rig's settings (content/camera.json) from any bytes.
#include <fmt/format.h>

#include "fuzz/fuzz_support.hpp"
#include "game/arena/camera_settings.hpp"

// Parse returns plain settings with no failure result, so every document that parses as JSON gets
// described.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::CheckContent(data, size, "camera.json", [](const nlohmann::json& doc) {
    CameraSettings s = CameraSettings::Parse(doc, "camera.json");
    // The movement curve enters the description through a single sample at 0.5, not key by key.
    return fmt::format("{} {} {} {} {} {} {} {} {} {} {} {}", s.damp, s.turnAngle, s.turnSpeed, s.victoryYaw,
                       s.defeatYaw, s.movementCurve.Evaluate(0.5f), s.cameraLocalPosition.x, s.cameraLocalPosition.y,
                       s.cameraLocalPosition.z, s.cameraLocalEuler.x, s.cameraLocalEuler.y, s.fieldOfView);
  });
  return 0;
}
