// PoseLibrary: the bodies a ClipTable's keys refer to, by name. It starts with the shapes every
// table builds on ("guard", "standing" and the lying family, see the source), then takes the
// table's poses in order, each made from a body already in it. ClipWriter fills one per table and
// looks its keys up here.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "tools/animation_authoring/body.hpp"
#include "tools/animation_authoring/clip_table.hpp"

class PoseLibrary {
 public:
  PoseLibrary();

  // Adds `body` under `name`. False, with an error line, when the name is taken.
  bool Add(const std::string& name, const Body& body);
  // Adds `pose`: its base's body with its edits applied. False, with an error line, when the
  // base is unknown or the name is taken.
  bool Add(const ClipTable::Pose& pose);
  // The body called `name`, or null.
  const Body* Find(std::string_view name) const;

 private:
  std::map<std::string, Body, std::less<>> bodies_;
};
