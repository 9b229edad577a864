/*
 * Passes raycasts, pointer checks and selection through to the UISystem behind ui_, which holds
 * the real state. What is worked out here is the press-target test, run over the raycast hits, and
 * the path from this thread's current World to its instance.
 */
#include "engine/event_system.hpp"

#include "engine/button.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/ui_system.hpp"
#include "engine/world.hpp"

namespace engine {

EventSystem* EventSystem::current() {
  World* world = World::Current();
  if (!world) {
    Log::Error("EventSystem::current: there is no current World on this thread");
    return nullptr;
  }
  return &UISystem::Of(*world).eventSystem();
}

void EventSystem::RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& out) { ui_.RaycastAll(screenPoint, out); }

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& out) {
  ui_.RaycastAll(eventData.position, out);
}

bool EventSystem::IsPointerOverGameObject() { return ui_.IsPointerOverGameObject(); }

bool EventSystem::IsPressTargetAt(glm::vec2 screenPoint) {
  pressHits_.clear();
  RaycastAll(screenPoint, pressHits_);
  // Goes through every hit, not just the front-most, so a Button lying under a plain image still
  // makes the point a press target.
  for (const RaycastResult& hit : pressHits_) {
    if (hit.gameObject->GetComponent<Button>()) return true;
    for (const auto& component : hit.gameObject->components()) {
      if (component->pressTarget()) return true;
    }
  }
  return false;
}

GameObject* EventSystem::currentSelectedGameObject() const { return ui_.selectedObject(); }

void EventSystem::SetSelectedGameObject(GameObject* go) { ui_.SetSelectedObject(go); }

}  // namespace engine
