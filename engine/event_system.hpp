// EventSystem: the face game code sees of the UI's event handling in the current World —
// raycasts against the UI, "is the pointer over the UI" (so a tap on a button does not also punch)
// and the selected object. There is one per World, owned by its UISystem; EventSystem::current()
// reaches the one of the World current on this thread.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/pointer_event_data.hpp"

namespace engine {

class GameObject;
class UISystem;

class EventSystem {
 public:
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The event system of the current World; null, with an error line, when there is none.
  static EventSystem* current();

  // Fills `out` with the UI raycast targets under `screenPoint` (pixels), front-most first.
  void RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& out);
  // The same, at the event's position.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& out);
  // True when the pointer's current position (pressed, held or just released) is over a UI
  // raycast target.
  bool IsPointerOverGameObject();
  // True when a UI element under `screenPoint` (pixels) is a press target: it carries a Button,
  // or a component that marked itself as one (Component::SetPressTarget). A tap there belongs to
  // the interface, so the scene under it must not act on it too.
  bool IsPressTargetAt(glm::vec2 screenPoint);
  // The selected button or input field object, or null.
  GameObject* currentSelectedGameObject() const;
  // Selects `go` (null: nothing); an input field losing the selection ends its edit.
  void SetSelectedGameObject(GameObject* go);

 private:
  friend class UISystem;
  explicit EventSystem(UISystem& ui) : ui_(ui) {}

  UISystem& ui_;
  std::vector<RaycastResult> pressHits_;  // kept between calls: a per-frame ask allocates nothing
};

}  // namespace engine
