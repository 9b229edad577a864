/*
 * Records labels during OnGUI and hands them to the host as views into one shared text buffer. Two
 * phase hooks drive the list: the Gui hook empties it and opens it for labels, the Draw hook
 * closes it, and the records stay readable until the next Gui phase. The static GUI calls find the
 * list through the current World.
 */
#include "engine/gui.hpp"

#include <limits>

#include "engine/log.hpp"
#include "engine/world.hpp"

namespace engine {

GUILabelList::GUILabelList(World& world)
    // Before the first frame we know we are outside OnGUI; made mid-frame, we cannot tell.
    : world_(&world), phase_(world.time().frameCount == 0 ? Phase::Outside : Phase::Unknown) {
  world.AddPhaseHook(FramePhase::Gui, &OnGuiPhase, this);
  world.AddPhaseHook(FramePhase::Draw, &OnDrawPhase, this);
}

GUILabelList::GUILabelList() : world_(nullptr), phase_(Phase::Outside) {}

GUILabelList::~GUILabelList() {
  // The list that stands in for a missing World registered no hooks, so there are none to remove.
  if (!world_) return;
  world_->RemovePhaseHook(FramePhase::Gui, this);
  world_->RemovePhaseHook(FramePhase::Draw, this);
}

GUILabelList& GUILabelList::Of(World& world) { return world.Statics<GUILabelList>(); }

GUILabel GUILabelList::operator[](std::size_t index) const {
  const Record& r = records_[index];
  // The text is a view into text_, so a later Add that makes the buffer grow leaves it dangling.
  return GUILabel{r.rect, r.style, std::string_view(text_).substr(r.textOffset, r.textLength)};
}

void GUILabelList::Add(const Rect& rect, std::string_view text, const GUIStyle& style) {
  if (phase_ == Phase::Outside) {
    Log::Error("GUI::Label can only be called from OnGUI; the label was not drawn");
    return;
  }
  // Offsets and lengths are stored in 32 bits; bounding the combined size keeps both casts below
  // exact.
  if (text_.size() + text.size() > std::numeric_limits<uint32_t>::max()) {
    Log::Error("GUI::Label: too much label text in one frame; the label was not drawn");
    return;
  }
  // The record goes in before the append because text_.size() is still the new label's start: "HP"
  // then "Gold" get offsets 0 and 2.
  records_.push_back(Record{rect, style, uint32_t(text_.size()), uint32_t(text.size())});
  text_.append(text);
}

void GUILabelList::Clear() {
  // clear() keeps the capacity, so a warm frame draws its labels without allocating.
  records_.clear();
  text_.clear();
}

void GUILabelList::OnGuiPhase(World&, void* self) {
  auto* list = static_cast<GUILabelList*>(self);
  list->Clear();
  list->phase_ = Phase::InOnGUI;
}

void GUILabelList::OnDrawPhase(World&, void* self) { static_cast<GUILabelList*>(self)->phase_ = Phase::Outside; }

void GUI::Label(const Rect& rect, std::string_view text, const GUIStyle& style) {
  World* world = World::Current();
  if (!world) {
    Log::Error("GUI::Label needs a current World; the label was not drawn");
    return;
  }
  GUILabelList::Of(*world).Add(rect, text, style);
}

const GUILabelList& GUI::labels() {
  World* world = World::Current();
  if (!world) {
    static const GUILabelList none;
    return none;
  }
  return GUILabelList::Of(*world);
}

}  // namespace engine
