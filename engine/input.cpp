/*
 * Turns the events queued since the last frame into state that holds still for the whole frame.
 * BeginFrame first drops the previous frame's presses, releases and text, then replays the queue
 * in order, so held state carries over while edges last one frame. The Input functions only read
 * the current World's result.
 */
#include "engine/input.hpp"

#include "engine/world.hpp"

namespace engine {

void InputState::QueuePointerDown(glm::vec2 position) { queue_.push_back({Kind::Down, position}); }
void InputState::QueuePointerMove(glm::vec2 position) { queue_.push_back({Kind::Move, position}); }
void InputState::QueuePointerUp(glm::vec2 position) { queue_.push_back({Kind::Up, position}); }
void InputState::QueueKeyDown(int key) { queue_.push_back({Kind::KeyDown, {}, key}); }
void InputState::QueueKeyUp(int key) { queue_.push_back({Kind::KeyUp, {}, key}); }
void InputState::QueueText(std::string_view utf8) { queuedText_.append(utf8); }

void InputState::BeginFrame() {
  pressed_ = false;
  released_ = false;
  // clear() wipes every bucket even of an empty set; most frames have no keys at all.
  if (!keysDown_.empty()) keysDown_.clear();
  if (!keysUp_.empty()) keysUp_.clear();
  if (!text_.empty() || !queuedText_.empty()) {
    // The swap also serves a frame with nothing queued: text_ takes the empty string, and last
    // frame's text is cleared from the other buffer.
    text_.swap(queuedText_);
    queuedText_.clear();
  }
  for (const Event& e : queue_) {
    switch (e.kind) {
      case Kind::Down:
        // A second Down while held moves the pointer but is no new press. Down and Up in one batch
        // set both pressed_ and released_ and leave held_ false, so a quick tap shows only in the
        // edge flags.
        if (!held_) pressed_ = true;
        held_ = true;
        position_ = e.position;
        break;
      case Kind::Move: position_ = e.position; break;
      case Kind::Up:
        if (held_) released_ = true;
        held_ = false;
        position_ = e.position;
        break;
      case Kind::KeyDown:
        // insert reports false for a key already held, so repeated KeyDown events give one
        // keyDown.
        if (keysHeld_.insert(e.key).second) keysDown_.insert(e.key);
        break;
      case Kind::KeyUp:
        // erase returns 0 for a key that was not held, so a stray KeyUp reports nothing.
        if (keysHeld_.erase(e.key)) keysUp_.insert(e.key);
        break;
    }
  }
  queue_.clear();
}

namespace {
InputState& State() { return World::Require().input(); }
}  // namespace

// Other buttons answer false before State() is called, so they never look up the World.
bool Input::GetMouseButton(int button) { return button == 0 && State().pointerHeld(); }
bool Input::GetMouseButtonDown(int button) { return button == 0 && State().pointerPressed(); }
bool Input::GetMouseButtonUp(int button) { return button == 0 && State().pointerReleased(); }
glm::vec2 Input::mousePosition() { return State().pointerPosition(); }
bool Input::GetKey(int key) { return State().key(key); }
bool Input::GetKeyDown(int key) { return State().keyDown(key); }
bool Input::GetKeyUp(int key) { return State().keyUp(key); }
const std::string& Input::inputString() { return State().text(); }
int Input::touchCount() { return State().pointerHeld() ? 1 : 0; }

}  // namespace engine
