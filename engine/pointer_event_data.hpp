// PointerEventData: what the UI system knows about the pointer when it sends a pointer event —
// where the pointer is, where it went down, what it went down on and when it last clicked. The UI
// system keeps one per World and hands it to the handlers below; read it during the call only (the
// object pointers in it are not kept alive).
//
// A component receives pointer events by also deriving from a handler interface:
//   class Portrait : public Component, public PointerClickHandler { ... };
// The UI system looks for handlers on the front-most UI element under the pointer, then on its
// parents: the first object up the hierarchy that has one gets the event. Only enabled components
// on active objects receive events.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

class Camera;
class Canvas;
class GameObject;
class Graphic;

// One UI element under a screen point, as a raycast reports it (front-most first).
struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;        // the nearest canvas above the graphic
  glm::vec2 screenPosition{0.0f};  // the point asked about, pixels
  int sortingOrder = 0;            // of the root canvas
  int depth = 0;                   // levels below the root canvas
  bool isValid() const { return gameObject != nullptr; }
};

// Which mouse button; touches are always Left.
enum class InputButton { Left, Right, Middle };

struct PointerEventData {
  int pointerId = 0;                // the primary pointer
  InputButton button = InputButton::Left;
  glm::vec2 position{0.0f};         // pixels from the bottom left
  glm::vec2 delta{0.0f};            // pixels moved since the last frame
  glm::vec2 pressPosition{0.0f};    // where the current or last press began, pixels
  double clickTime = 0;             // unscaled time of the last click, seconds
  int clickCount = 0;               // clicks in a row, each within 0.3 s of the one before
  bool eligibleForClick = false;    // a press is under way that may still end in a click
  GameObject* pointerPress = nullptr;     // the object that handles the press under way
  GameObject* rawPointerPress = nullptr;  // the object hit by the press, handler or not
  RaycastResult pointerCurrentRaycast;    // the front-most hit under `position`
  RaycastResult pointerPressRaycast;      // the front-most hit when the press began
  // The camera the pressed canvas is seen through: null for screen-space overlay canvases, which
  // are all this engine has (screen points are canvas points there).
  const Camera* pressEventCamera = nullptr;
};

// The pointer went down over the object (or a child without a handler of its own).
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

// The pointer that went down on this object came up, wherever it is now.
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// The pointer went down and came up over this same object.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace engine
