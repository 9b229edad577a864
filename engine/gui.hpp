// GUI: immediate-mode labels. A component draws text by calling GUI::Label from its OnGUI(); every
// call is recorded into the current World's label list for this frame, which the host reads when
// it draws. The list is emptied at the Gui phase of each frame (just before the OnGUI calls), so
// after OnGUI it holds exactly this frame's labels. Nothing is kept between frames: a label that
// should stay on screen is drawn again every frame, as immediate-mode code expects.
//
// GUI rects use a top-left origin, y growing downwards, in screen pixels, because the ported
// OnGUI code lays labels out that way: x, y of a GUI Rect is its top-left corner. Everything else
// in the engine (input, Screen, the UI, Camera::WorldToScreenPoint) counts from the bottom left;
// GUI::ToScreenRect converts.
//
// The list reuses its storage: once it has grown to a frame's worth of labels, drawing them again
// every frame allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rect.hpp"
#include "engine/text_anchor.hpp"

namespace engine {

class World;

// How a label's text is drawn.
struct GUIStyle {
  int fontSize = 0;                         // pixels; 0 takes the font's default size
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // linear RGBA, 0..1
  TextAnchor alignment = TextAnchor::UpperLeft;
};

// One label of this frame, as the host draws it.
struct GUILabel {
  Rect rect;              // GUI space: top-left origin, pixels
  GUIStyle style;
  std::string_view text;  // valid until the list is next reset (the next frame's Gui phase)
};

// The labels one World recorded this frame. Kept in World::Statics; the host reads it in Draw.
class GUILabelList {
 public:
  // Registers the reset with `world`'s Gui phase and the end of OnGUI with its Draw phase.
  explicit GUILabelList(World& world);
  ~GUILabelList();
  GUILabelList(const GUILabelList&) = delete;
  GUILabelList& operator=(const GUILabelList&) = delete;

  // The list of `world`, made on first use.
  static GUILabelList& Of(World& world);

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  // The label at `index` (0 is the first drawn; later labels draw on top).
  GUILabel operator[](std::size_t index) const;

  class Iterator {
   public:
    Iterator(const GUILabelList* list, std::size_t index) : list_(list), index_(index) {}
    GUILabel operator*() const { return (*list_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    const GUILabelList* list_;
    std::size_t index_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, records_.size()}; }

  // True between the Gui and Draw phases of a frame, while the OnGUI calls run.
  bool inOnGUI() const { return phase_ != Phase::Outside; }

  // Records one label; refused with an error line outside OnGUI.
  void Add(const Rect& rect, std::string_view text, const GUIStyle& style);
  // Drops every label, keeping the storage for the next frame.
  void Clear();

 private:
  // Unknown: made in the middle of a frame, where it cannot tell which phase is running. Labels
  // are accepted then; a stray one from before OnGUI is dropped by the reset at the Gui phase.
  enum class Phase : uint8_t { Outside, InOnGUI, Unknown };
  struct Record {
    Rect rect;
    GUIStyle style;
    uint32_t textOffset;
    uint32_t textLength;
  };

  friend class GUI;
  // The list answered when there is no World: always empty, hooked to nothing.
  GUILabelList();

  static void OnGuiPhase(World& world, void* self);
  static void OnDrawPhase(World& world, void* self);

  World* world_;
  std::vector<Record> records_;
  std::string text_;  // every label's text, back to back; records point into it by offset
  Phase phase_;
};

class GUI {
 public:
  // Draws `text` in `rect` (GUI space: pixels, top-left origin) this frame. Call from OnGUI();
  // without a World or outside OnGUI it logs an error and records nothing.
  static void Label(const Rect& rect, std::string_view text, const GUIStyle& style = {});
  // This frame's labels of the current World (an empty list without a World).
  static const GUILabelList& labels();
  // This frame's labels of `world`, for the host.
  static const GUILabelList& labels(World& world) { return GUILabelList::Of(world); }
  // A GUI-space rect in screen space (bottom-left origin) on a screen `screenHeight` pixels high.
  static Rect ToScreenRect(const Rect& guiRect, float screenHeight) {
    return Rect{guiRect.x, screenHeight - guiRect.y - guiRect.height, guiRect.width, guiRect.height};
  }
};

}  // namespace engine
