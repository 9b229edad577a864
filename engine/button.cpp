/*
 * Turns pointer events and UI state into a selection state, and that into a tint faded onto the
 * target graphic. Event handlers only record the press and clear settled_; RefreshTransition then
 * works out the state, restarts the fade if the colour changed, and sets the tint. Once a fade has
 * finished, settled_ lets later refreshes skip that work until something they compare differs, so
 * code that changes the state by other means must clear it.
 */
#include "engine/button.hpp"

#include <algorithm>

#include "engine/graphic.hpp"
#include "engine/rect_transform.hpp"
#include "engine/ui_system.hpp"
#include "engine/world.hpp"

namespace engine {

Button::Button() : ui_(&UISystem::Of(world())), rect_(&RectTransform::Require(gameObject())) {}

Button::~Button() = default;

void Button::SetInteractable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  settled_ = false;
  // Forgets a held press, so the button does not look pressed if it becomes interactable again
  // before the release.
  if (!value) pointerDown_ = false;
  // A zero delta picks the new target colour without moving a timed fade forward.
  if (isActiveAndEnabled()) RefreshTransition(0, false);
}

bool Button::IsInteractable() const { return interactable_ && rect_->InteractableIn(ui_->NextStamp()); }

Graphic* Button::targetGraphic() const {
  // An explicit target, even a null one, turns off the fallback to the object's own graphic.
  if (targetSet_) return target_.Get();
  // The object's own graphic, looked up again only when UI components came or went.
  if (ownGraphicGeneration_ != ui_->generation()) {
    ownGraphicGeneration_ = ui_->generation();
    ownGraphic_ = gameObject().GetComponent<Graphic>();
  }
  return ownGraphic_;
}

void Button::SetTargetGraphic(Graphic* graphic) {
  Graphic* previous = targetGraphic();
  // The graphic being let go returns to white, or it would keep this button's last tint.
  if (previous && previous != graphic) previous->SetTint(glm::vec4(1.0f));
  target_ = graphic;
  targetSet_ = true;
  settled_ = false;
  if (isActiveAndEnabled()) RefreshTransition(0, true);
}

Button::SelectionState Button::currentSelectionState() const { return StateIn(ui_->NextStamp()); }

Button::SelectionState Button::StateIn(uint64_t stamp) const {
  return StateIn(stamp, ui_->hoveredObject(), ui_->selectedObject());
}

// The order of the tests is the priority: a selected button under the pointer shows Selected, not
// Highlighted. A press shows only while the pointer is over the button or its children; moving off
// and back shows it again, as pointerDown_ lasts until the release.
Button::SelectionState Button::StateIn(uint64_t stamp, const GameObject* hovered, const GameObject* selected) const {
  if (!interactable_ || !rect_->InteractableIn(stamp)) return SelectionState::Disabled;
  const bool inside = hovered && UISystem::IsUnder(*hovered, gameObject());
  if (pointerDown_ && inside) return SelectionState::Pressed;
  if (selected == &gameObject()) return SelectionState::Selected;
  if (inside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

glm::vec4 Button::ColorFor(SelectionState state) const {
  glm::vec4 c = colors_.normalColor;
  switch (state) {
    case SelectionState::Normal: c = colors_.normalColor; break;
    case SelectionState::Highlighted: c = colors_.highlightedColor; break;
    case SelectionState::Pressed: c = colors_.pressedColor; break;
    case SelectionState::Selected: c = colors_.selectedColor; break;
    case SelectionState::Disabled: c = colors_.disabledColor; break;
  }
  // The multiplier scales the whole colour, alpha included.
  return c * colors_.colorMultiplier;
}

void Button::RefreshTransition(float deltaTime, bool instant, uint64_t stamp) {
  if (transition_ != Transition::ColorTint || !targetGraphic()) return;
  // A stamp of 0 means the caller has none, so a new one is taken.
  RefreshTransition(deltaTime, instant, stamp ? stamp : ui_->NextStamp(), ui_->hoveredObject(), ui_->selectedObject());
}

void Button::RefreshTransition(float deltaTime, bool instant, uint64_t stamp, const GameObject* hovered,
                               const GameObject* selected) {
  Graphic* graphic = targetGraphic();
  if (transition_ != Transition::ColorTint || !graphic) return;
  const World& world = ui_->world();
  // The tint comparison notices when other code has recoloured the graphic.
  if (settled_ && !instant && world.hierarchyVersion() == settledVersion_ && world.objectsStamp() == settledObjects_ &&
      hovered == settledHovered_ && selected == settledSelected_ && graphic == settledGraphic_ &&
      graphic->tint() == current_) {
    // Time still counts, as it would on the full path, so a finished fade stays finished when the
    // work resumes.
    fadeElapsed_ += deltaTime;
    return;
  }
  const glm::vec4 target = ColorFor(StateIn(stamp, hovered, selected));
  if (target != fadeTo_) {
    // Starting from the colour now shown avoids a jump when the state changes in mid-fade: halfway
    // from 1.0 to 0.8 a channel is at 0.9, and the new fade leaves from there.
    fadeFrom_ = current_;
    fadeTo_ = target;
    fadeElapsed_ = 0;
  }
  bool done = true;
  // Taking this branch for a zero duration also avoids the division by zero below.
  if (instant || colors_.fadeDuration <= 0) {
    current_ = fadeTo_;
  } else {
    fadeElapsed_ += deltaTime;
    const float t = std::min(1.0f, fadeElapsed_ / colors_.fadeDuration);
    current_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
    done = t >= 1.0f;
  }
  graphic->SetTint(current_);
  // Instant refreshes settle nothing: the frame's own refresh then works the fade out as before.
  settled_ = done && !instant;
  settledVersion_ = world.hierarchyVersion();
  settledObjects_ = world.objectsStamp();
  settledHovered_ = hovered;
  settledSelected_ = selected;
  settledGraphic_ = graphic;
}

void Button::OnPointerDown(const PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsInteractable()) return;
  pointerDown_ = true;
  settled_ = false;
}

void Button::OnPointerUp(const PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  // Unlike a press, a release counts even when the button is not interactable, so no press is left
  // hanging.
  pointerDown_ = false;
  settled_ = false;
}

void Button::OnPointerClick(const PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnEnable() {
  ui_->Add(this);
  RefreshTransition(0, true);
}

void Button::OnDisable() {
  ui_->Remove(this);
  pointerDown_ = false;
  settled_ = false;
  // A hidden button comes back untinted, not stuck in the state it was left in.
  current_ = fadeFrom_ = fadeTo_ = glm::vec4(1.0f);
  // Under other transitions the tint is not this button's to reset.
  if (Graphic* graphic = targetGraphic(); graphic && transition_ == Transition::ColorTint) {
    graphic->SetTint(glm::vec4(1.0f));
  }
}

}  // namespace engine
