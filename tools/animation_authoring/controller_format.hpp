// ControllerFormat: the text committed for an animation controller. One line per parameter,
// state, transition and clip bone, object keys in reading order, so a change to one clip reads as
// a small diff. FighterAnimationAuthoring writes every controller file through it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

class ControllerFormat {
 public:
  // `controller` as the file's text; parsing it gives `controller` back.
  static std::string Text(const nlohmann::json& controller);
};
