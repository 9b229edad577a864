// ClipWriter: turns a ClipTable into the "clips" list of a controller document. Each key's body is
// solved into bone rotations (PoseSolver); every bone that leaves its rest pose is keyed on all
// four quaternion axes at every key time (the animator samples such bones with one search), the
// Hips' position likewise. Numbers are rounded to four decimals so the files stay readable and
// stable. FighterAnimationAuthoring calls it for each controller.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "tools/animation_authoring/clip_table.hpp"
#include "tools/animation_authoring/pose_solver.hpp"

class PoseLibrary;

class ClipWriter {
 public:
  // The table's clips in order; nothing, with an error line, when a pose or a key does not
  // resolve.
  static std::optional<nlohmann::json> Clips(const ClipTable& table);

  // `v` to four decimals, with no "-0" in the file.
  static double Round4(double v);

 private:
  static std::optional<nlohmann::json> Clip(const ClipTable::Clip& clip, const PoseLibrary& poses);
  static nlohmann::json Bone(int bone, const std::vector<float>& times, const std::vector<PoseSolver::Pose>& poses);
  static nlohmann::json Curve(const std::vector<float>& times, const std::vector<float>& values);
  static nlohmann::json Event(const ClipTable::Event& event);
};
