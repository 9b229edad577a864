// UISystem: the UI of one World — the enabled canvases, graphics, buttons and input fields,
// raycasts against them, and the pointer and keyboard dispatch that runs in the Input phase of
// every frame (press, release, click, selection, typing into the focused input field). Any UI
// component makes it on first use through World::Statics; game code reaches it through
// EventSystem, the renderer through canvases() and graphics().
//
// Pointer rules: the pointer is the primary touch. On press, the front-most UI element under it
// decides the press target (the first object up from it with a down handler, else with a click
// handler). On release, the target gets the click when the front-most element under the release
// point resolves to the same object. Hover only exists while the pointer is held, as on a phone.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/event_system.hpp"
#include "engine/object.hpp"
#include "engine/pointer_event_data.hpp"

namespace engine {

class Button;
class Canvas;
class CanvasGroup;
class CanvasScaler;
class GameObject;
class Graphic;
class InputField;
class RectTransform;
class World;

class UISystem {
 public:
  // Made by World::Statics; hooks the dispatch into the Input phase of `world`.
  explicit UISystem(World& world);
  ~UISystem();
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  // The UI system of `world`, made on first use.
  static UISystem& Of(World& world);

  // Fills `out` with the raycast targets under `screenPoint` (pixels), front-most first: canvases
  // by sortingOrder (higher first), within a canvas later-drawn elements first. Skips disabled
  // graphics and canvases and anything under a canvas group that lets raycasts through.
  void RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& out);
  // True when any raycast target is under `screenPoint` (pixels).
  bool RaycastAny(glm::vec2 screenPoint);
  // True when the pointer's current position is over a raycast target, held or not.
  bool IsPointerOverGameObject();

  // The pointer as the last dispatch saw it.
  const PointerEventData& pointer() const { return pointer_; }
  // The object handling the press under way, or null.
  GameObject* pressedObject() const;
  // The front-most element under the held pointer, or null.
  GameObject* hoveredObject() const;
  // True when the held pointer is over `go` or one of its children.
  bool IsHovering(const GameObject& go) const;
  // True when `object` is `go` or one of its children.
  static bool IsUnder(const GameObject& object, const GameObject& go);
  // The selected button or input field object (the last one pressed), or null.
  GameObject* selectedObject() const;
  // Selects `go` (null: nothing); an input field losing the selection ends its edit.
  void SetSelectedObject(GameObject* go);
  // The input field taking keyboard entry, or null.
  InputField* focusedField() const { return focused_; }

  // Enabled canvases, in the order they were enabled.
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  // Enabled graphics on active objects, in no particular order.
  const std::vector<Graphic*>& graphics() const { return graphics_; }
  // The event-system face of this UI.
  EventSystem& eventSystem() { return eventSystem_; }
  // The World this UI belongs to.
  World& world() { return world_; }

 private:
  friend class Button;
  friend class Canvas;
  friend class CanvasGroup;
  friend class CanvasScaler;
  friend class Graphic;
  friend class InputField;
  friend class RectTransform;

  // A sort key of one hit: its root canvas's order and its path of sibling indices under it.
  struct HitKey {
    int sortingOrder;
    uint64_t canvasOrder;
    uint32_t pathStart;
    uint32_t pathLength;
    uint32_t index;  // position in the unsorted list, the final tie-break
  };

  static void OnInputPhase(World& world, void* self);
  void Dispatch();
  void Press(GameObject* hit);
  void Release(GameObject* hit);
  void RefreshButtons(float deltaTime);
  // Front-most hit under `point` into hits_ and pointer_.pointerCurrentRaycast; the hit object.
  GameObject* RaycastFront(glm::vec2 point);
  // True when `a` is drawn in front of `b`.
  bool InFront(const HitKey& a, const HitKey& b) const;
  bool IsAlive(GameObject* go, ObjectId id) const;

  // Bookkeeping the UI components call.
  void Add(Graphic* g);
  void Remove(Graphic* g);
  void Add(Canvas* c);
  void Remove(Canvas* c);
  void Add(Button* b);
  void Remove(Button* b);
  // The field takes keyboard entry; the one that had it ends its edit first.
  void Focus(InputField* field);
  // The field gives keyboard entry up (no event is raised here).
  void Unfocus(InputField* field);
  // A UI component was made or destroyed: cached links between components must be looked up again.
  void Restructured() {
    ++generation_;
    StateChanged();
  }
  // A canvas group's interactable or ignoreParentGroups changed (see World::hierarchyVersion).
  void StateChanged();
  uint64_t generation() const { return generation_; }
  // A stamp for one layout pass.
  uint64_t NextStamp() { return ++stamp_; }

  World& world_;
  EventSystem eventSystem_;
  std::vector<Graphic*> graphics_;
  std::vector<Canvas*> canvases_;
  std::vector<Button*> buttons_;
  uint64_t generation_ = 1;
  uint64_t stamp_ = 0;
  uint64_t canvasOrder_ = 0;

  PointerEventData pointer_;
  glm::vec2 lastPosition_{0.0f};
  GameObject* pressed_ = nullptr;
  ObjectId pressedId_{};
  GameObject* hovered_ = nullptr;
  ObjectId hoveredId_{};
  GameObject* selected_ = nullptr;
  ObjectId selectedId_{};
  InputField* focused_ = nullptr;

  // Scratch lists, kept between raycasts so a warm raycast allocates nothing.
  std::vector<RaycastResult> hits_, sorted_;
  std::vector<HitKey> keys_;
  std::vector<uint32_t> path_, order_;
};

}  // namespace engine
