// Button: a UI control that raises onClick when the player presses and releases the pointer over
// it. It tints its target graphic by state — normal, highlighted (pointer held over it), pressed,
// selected (the last control pressed) and disabled — fading between the colours over
// fadeDuration of unscaled time. The World's UISystem sends it the pointer events and refreshes
// its state every frame, in the Input phase.
//
// A button that is not interactable, or sits under a canvas group that is not, raises nothing and
// shows the disabled colour, but its graphic still blocks taps to whatever lies beneath.
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/pointer_event_data.hpp"
#include "engine/ref.hpp"

namespace engine {

class Graphic;
class RectTransform;
class UISystem;

// The tint of each state of a selectable, and how fast it changes.
struct ColorBlock {
  glm::vec4 normalColor{1.0f};
  glm::vec4 highlightedColor{0.961f, 0.961f, 0.961f, 1.0f};
  glm::vec4 pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
  glm::vec4 selectedColor{0.961f, 0.961f, 0.961f, 1.0f};
  glm::vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
  float colorMultiplier = 1;  // every state colour is multiplied by it
  float fadeDuration = 0.1f;  // unscaled seconds; 0 changes at once
};

class Button final : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  // Made by AddComponent; adds a RectTransform to the object when it has none.
  Button();
  ~Button() override;

  // Raised on a click while the button is interactable.
  Event<void(), Button> onClick;

  // The button's own switch; see IsInteractable for what counts.
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // Interactable itself, and no canvas group above forbids it.
  bool IsInteractable() const;
  // The graphic the transition tints; by default the Graphic on the button's own object.
  Graphic* targetGraphic() const;
  // Tints `graphic` from now on (null: nothing); the previous target goes back to white.
  void SetTargetGraphic(Graphic* graphic);
  // ColorTint tints the target graphic by state; None leaves it alone.
  Transition transition() const { return transition_; }
  void SetTransition(Transition transition) {
    transition_ = transition;
    settled_ = false;
  }
  // The state colours and the fade between them.
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& colors) {
    colors_ = colors;
    settled_ = false;
  }
  // The state the button shows now.
  SelectionState currentSelectionState() const;
  // The button's rectangle.
  RectTransform& rectTransform() const { return *rect_; }

  // Pointer events from the UI system: a press shows the pressed colour, a click raises onClick.
  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnPointerClick(const PointerEventData& eventData) override;
  // Lifecycle: listed for the per-frame state refresh while enabled; comes back untinted.
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UISystem;

  // Moves the tint towards the current state's colour by `deltaTime` unscaled seconds, reading
  // the layout of pass `stamp` (0: a pass of its own).
  void RefreshTransition(float deltaTime, bool instant, uint64_t stamp = 0);
  // The same with the held pointer's object and the selection already looked up, as the UI
  // system does once for all buttons of a frame.
  void RefreshTransition(float deltaTime, bool instant, uint64_t stamp, const GameObject* hovered,
                         const GameObject* selected);
  SelectionState StateIn(uint64_t stamp) const;
  SelectionState StateIn(uint64_t stamp, const GameObject* hovered, const GameObject* selected) const;
  glm::vec4 ColorFor(SelectionState state) const;

  UISystem* ui_;
  RectTransform* rect_;
  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  Ref<Graphic> target_;
  bool targetSet_ = false;  // SetTargetGraphic was called; otherwise the object's own graphic
  mutable Graphic* ownGraphic_ = nullptr;
  mutable uint64_t ownGraphicGeneration_ = 0;
  bool pointerDown_ = false;
  glm::vec4 fadeFrom_{1.0f};
  glm::vec4 fadeTo_{1.0f};
  glm::vec4 current_{1.0f};
  float fadeElapsed_ = 0;
  // The last refresh finished its fade with these inputs; while they stay, the next refresh would
  // work the same tint out again, so it only lets the fade time run on. Cleared by every change of
  // the button's own state that the tint reads.
  bool settled_ = false;
  uint64_t settledVersion_ = 0;
  uint64_t settledObjects_ = 0;
  const GameObject* settledHovered_ = nullptr;
  const GameObject* settledSelected_ = nullptr;
  const Graphic* settledGraphic_ = nullptr;
  int32_t index_ = -1;  // position in the UISystem's list while enabled
};

}  // namespace engine
