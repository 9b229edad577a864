// Input: the primary pointer (mouse or first touch), keys and typed text, as the World saw them at
// the start of this frame. Hosts queue events on the World's InputState while polling; the World
// applies them once per frame, so "pressed this frame" and "released this frame" hold for exactly
// one frame. Pointer positions are screen pixels with the origin at the bottom left.
#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

// Key codes: printable keys are their lower-case ASCII value; the rest are named here.
namespace Keys {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Delete = 127;
constexpr int Left = 1000;
constexpr int Right = 1001;
constexpr int Up = 1002;
constexpr int Down = 1003;
constexpr int F1 = 1010;  // F1..F12 follow in order
}  // namespace Keys

class InputState {
 public:
  // Event side: hosts and test helpers call these between frames.
  void QueuePointerDown(glm::vec2 position);
  void QueuePointerMove(glm::vec2 position);
  void QueuePointerUp(glm::vec2 position);
  void QueueKeyDown(int key);
  void QueueKeyUp(int key);
  void QueueText(std::string_view utf8);

  // Applies the queued events; the World calls it at the start of the frame.
  void BeginFrame();

  // One queued event, as a session recorder writes it down and a player puts it back.
  enum class EventKind { Down, Move, Up, KeyDown, KeyUp };
  struct QueuedEvent {
    EventKind kind;
    glm::vec2 position{};  // pointer events: screen pixels
    int key = 0;           // key events: the key code
  };
  // The events and text queued for the coming frame, in order.
  const std::vector<QueuedEvent>& queued() const { return queue_; }
  const std::string& queuedText() const { return queuedText_; }
  // Replaces what is queued for the coming frame.
  void ReplaceQueue(const std::vector<QueuedEvent>& events, std::string_view text) {
    queue_ = events;
    queuedText_.assign(text);
  }

  bool pointerHeld() const { return held_; }
  bool pointerPressed() const { return pressed_; }
  bool pointerReleased() const { return released_; }
  glm::vec2 pointerPosition() const { return position_; }
  bool key(int code) const { return keysHeld_.count(code) != 0; }
  bool keyDown(int code) const { return keysDown_.count(code) != 0; }
  bool keyUp(int code) const { return keysUp_.count(code) != 0; }
  // Text typed this frame, UTF-8.
  const std::string& text() const { return text_; }

 private:
  using Kind = EventKind;
  using Event = QueuedEvent;
  std::vector<Event> queue_;
  std::string queuedText_;
  bool held_ = false;
  bool pressed_ = false;
  bool released_ = false;
  glm::vec2 position_{};
  std::unordered_set<int> keysHeld_, keysDown_, keysUp_;
  std::string text_;
};

// The facade over the current World's input, named as game code expects.
class Input {
 public:
  // Button 0 is the primary pointer; other buttons are never held.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec2 mousePosition();
  static bool GetKey(int key);
  static bool GetKeyDown(int key);
  static bool GetKeyUp(int key);
  static const std::string& inputString();
  // 1 while the pointer is held, else 0.
  static int touchCount();
};

}  // namespace engine
