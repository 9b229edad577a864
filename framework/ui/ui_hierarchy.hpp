// CollectInChildren: every component of type T on an object and on all objects below it, inactive
// ones included, depth first with a parent before its children — the order groups list their
// transitions in.
#pragma once

#include <vector>

#include "engine/game_object.hpp"
#include "engine/transform.hpp"

namespace Pylon::UI::Core {

template <class T>
void CollectInChildren(const engine::GameObject& root, std::vector<T*>& out) {
  root.GetComponents<T>(out);
  for (engine::Transform* child : root.transform().children()) CollectInChildren(child->gameObject(), out);
}

}  // namespace Pylon::UI::Core
