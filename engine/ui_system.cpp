/*
 * Turns one World's pointer state into presses, releases, clicks, selection changes and keyboard
 * editing, once a frame in the Input phase. Dispatch finds the front-most graphic under the
 * pointer, then runs Press, Release, the focused field's typing and the button refresh, in that
 * order. Graphics and buttons remember their own slot in the lists, so taking one out needs no
 * search. Handlers may destroy objects, so the pressed, hovered and selected ones are kept as a
 * pointer with an ObjectId, and the id is tested before the pointer is handed out.
 */
#include "engine/ui_system.hpp"

#include <algorithm>
#include <numeric>

#include "engine/button.hpp"
#include "engine/canvas.hpp"
#include "engine/game_object.hpp"
#include "engine/graphic.hpp"
#include "engine/input_field.hpp"
#include "engine/rect_transform.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

// Two clicks closer together than this count as a double click, seconds.
constexpr double kMultiClickTime = 0.3;

// The first object from `from` up the hierarchy with an enabled handler of type H, or null.
template <class H>
GameObject* FindHandler(GameObject* from) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    GameObject& go = t->gameObject();
    for (const auto& c : go.components()) {
      // A disabled handler does not end the search; the climb goes on to the parent.
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return &go;
    }
  }
  return nullptr;
}

// Calls `method` on every enabled handler of type H on `go`. Stops when a handler destroys `go`.
template <class H>
void Execute(World& world, GameObject& go, void (H::*method)(const PointerEventData&), const PointerEventData& data) {
  // Copied before the first call: once a handler has destroyed `go`, neither its id nor its
  // component list may be read, which is why the loop returns instead of testing its condition
  // again.
  const ObjectId id = go.id();
  // Indexing: a handler may add components to the object.
  for (std::size_t i = 0; i < go.components().size(); ++i) {
    Component* c = go.components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    if (H* handler = dynamic_cast<H*>(c)) {
      (handler->*method)(data);
      if (!world.IsAlive(id)) return;
    }
  }
}

// An interactable button or input field is on `go`.
bool IsSelectable(const GameObject& go) {
  for (const auto& c : go.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* b = dynamic_cast<const Button*>(c.get()); b && b->IsInteractable()) return true;
    if (auto* f = dynamic_cast<const InputField*>(c.get()); f && f->IsInteractable()) return true;
  }
  return false;
}

// Climbs from the hit itself, so pressing a label inside a button selects the button. A button
// that is not interactable is passed over and an ancestor may be chosen instead.
GameObject* FindSelectable(GameObject* from) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    if (IsSelectable(t->gameObject())) return &t->gameObject();
  }
  return nullptr;
}

}  // namespace

UISystem::UISystem(World& world) : world_(world), eventSystem_(*this) {
  // The context pointer is also the key by which the destructor takes the hook out again.
  world_.AddPhaseHook(FramePhase::Input, &UISystem::OnInputPhase, this);
}

UISystem::~UISystem() { world_.RemovePhaseHook(FramePhase::Input, this); }

UISystem& UISystem::Of(World& world) { return world.Statics<UISystem>(); }

// ---- bookkeeping ---------------------------------------------------------------------------

void UISystem::Add(Graphic* g) {
  if (g->index_ >= 0) return;
  g->index_ = int32_t(graphics_.size());
  graphics_.push_back(g);
}

// Fills the gap with the last entry, so order is not kept: removing slot 1 of 4 moves the graphic
// from slot 3 to slot 1. When `g` is itself the last, the move changes nothing, and its index must
// be reset after it.
void UISystem::Remove(Graphic* g) {
  if (g->index_ < 0) return;
  const auto index = std::size_t(g->index_);
  graphics_[index] = graphics_.back();
  graphics_[index]->index_ = int32_t(index);
  graphics_.pop_back();
  g->index_ = -1;
}

void UISystem::Add(Canvas* c) {
  // The list keeps the order of enabling, hence the search here and the order-preserving erase in
  // Remove.
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UISystem::Remove(Canvas* c) { std::erase(canvases_, c); }

void UISystem::Add(Button* b) {
  if (b->index_ >= 0) return;
  b->index_ = int32_t(buttons_.size());
  buttons_.push_back(b);
}

void UISystem::Remove(Button* b) {
  if (b->index_ < 0) return;
  const auto index = std::size_t(b->index_);
  buttons_[index] = buttons_.back();
  buttons_[index]->index_ = int32_t(index);
  buttons_.pop_back();
  b->index_ = -1;
}

void UISystem::Focus(InputField* field) {
  if (focused_ == field) return;
  // The old field is deactivated while it still has the focus; if that calls Unfocus, the new
  // field is not stored yet and cannot be cleared by it.
  if (focused_) focused_->DeactivateInputField();
  focused_ = field;
  selected_ = &field->gameObject();
  selectedId_ = selected_->id();
}

void UISystem::Unfocus(InputField* field) {
  // A late call from a field that has already lost the focus leaves its successor alone.
  if (focused_ == field) focused_ = nullptr;
}

// Decides by the id alone and never follows the pointer, which may be dangling.
bool UISystem::IsAlive(GameObject* go, ObjectId id) const { return go && world_.IsAlive(id); }

GameObject* UISystem::pressedObject() const { return IsAlive(pressed_, pressedId_) ? pressed_ : nullptr; }

GameObject* UISystem::hoveredObject() const { return IsAlive(hovered_, hoveredId_) ? hovered_ : nullptr; }

bool UISystem::IsUnder(const GameObject& object, const GameObject& go) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    if (&t->gameObject() == &go) return true;
  }
  return false;
}

bool UISystem::IsHovering(const GameObject& go) const {
  const GameObject* hovered = hoveredObject();
  return hovered && IsUnder(*hovered, go);
}

GameObject* UISystem::selectedObject() const { return IsAlive(selected_, selectedId_) ? selected_ : nullptr; }

void UISystem::SetSelectedObject(GameObject* go) {
  // Compares with the live selection, so a destroyed one counts as null.
  if (go == selectedObject()) return;
  selected_ = go;
  selectedId_ = go ? go->id() : ObjectId{};
  // Runs after the new selection is stored, so code called by the ending edit already sees it.
  if (focused_ && &focused_->gameObject() != go) focused_->DeactivateInputField();
}

// ---- raycasts ------------------------------------------------------------------------------

bool UISystem::InFront(const HitKey& a, const HitKey& b) const {
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  if (a.canvasOrder != b.canvasOrder) return a.canvasOrder > b.canvasOrder;
  // Within a canvas, draw order is depth first in sibling order: the first differing sibling
  // index decides, and a child is drawn over its parent.
  const uint32_t n = std::min(a.pathLength, b.pathLength);
  // Paths {0, 2} and {0, 1, 5} differ at the second step, so {0, 2} is in front although it is
  // shorter. {0, 2} and {0, 2, 0} share their whole common part, and the longer one, the child,
  // wins below.
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t x = path_[a.pathStart + i];
    const uint32_t y = path_[b.pathStart + i];
    if (x != y) return x > y;
  }
  if (a.pathLength != b.pathLength) return a.pathLength > b.pathLength;
  // Two graphics on one object have equal paths. The list position separates them, which keeps the
  // order strict and the result of the unstable sort definite.
  return a.index < b.index;
}

void UISystem::RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& out) {
  out.clear();
  keys_.clear();
  path_.clear();
  const uint64_t stamp = NextStamp();
  for (Graphic* g : graphics_) {
    if (!g->raycastTarget_) continue;
    const ResolvedRect& r = g->rect_->Resolve(stamp);
    if (!r.rootCanvas || !r.canvasesEnabled || !r.blocksRaycasts) continue;
    if (!r.screen.Contains(screenPoint)) continue;

    // The path is kept as an offset into path_, not a pointer, because path_ may reallocate as
    // later hits append to it. The last field is the hit's position in `out`, so keys_[i] and
    // out[i] describe the same hit.
    HitKey key{r.rootCanvas->sortingOrder_, r.rootCanvas->order_, uint32_t(path_.size()), 0, uint32_t(out.size())};
    const Transform* canvasTransform = &r.rootCanvas->transform();
    // Collects sibling indices from the leaf up: child 1 of a panel that is child 2 of the canvas
    // gives 1, 2, reversed below to 2, 1. A graphic on the root canvas itself gets an empty path
    // and so sorts behind the rest of that canvas.
    for (const Transform* t = &g->transform(); t != canvasTransform; t = t->parent()) {
      const Transform* parent = t->parent();
      if (!parent) break;
      const auto& siblings = parent->children();
      path_.push_back(uint32_t(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
    }
    key.pathLength = uint32_t(path_.size()) - key.pathStart;
    std::reverse(path_.begin() + key.pathStart, path_.end());
    keys_.push_back(key);
    out.push_back(RaycastResult{&g->gameObject(), g, r.canvas, screenPoint, key.sortingOrder, int(key.pathLength)});
  }
  if (out.size() < 2) return;
  order_.resize(out.size());
  std::iota(order_.begin(), order_.end(), 0u);
  // Sorts indices rather than results, because the comparison needs the keys and those must stay
  // matched to `out`.
  std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) { return InFront(keys_[a], keys_[b]); });
  sorted_.clear();
  for (uint32_t i : order_) sorted_.push_back(out[i]);
  out.assign(sorted_.begin(), sorted_.end());
}

// Applies the same tests as RaycastAll but stops at the first hit, as order does not matter here.
// A change to what counts as a hit belongs in both.
bool UISystem::RaycastAny(glm::vec2 screenPoint) {
  const uint64_t stamp = NextStamp();
  for (Graphic* g : graphics_) {
    if (!g->raycastTarget_) continue;
    const ResolvedRect& r = g->rect_->Resolve(stamp);
    if (r.rootCanvas && r.canvasesEnabled && r.blocksRaycasts && r.screen.Contains(screenPoint)) return true;
  }
  return false;
}

bool UISystem::IsPointerOverGameObject() { return RaycastAny(world_.input().pointerPosition()); }

GameObject* UISystem::RaycastFront(glm::vec2 point) {
  RaycastAll(point, hits_);
  pointer_.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
  return pointer_.pointerCurrentRaycast.gameObject;
}

// ---- dispatch ------------------------------------------------------------------------------

void UISystem::OnInputPhase(World&, void* self) { static_cast<UISystem*>(self)->Dispatch(); }

void UISystem::Dispatch() {
  const InputState& input = world_.input();
  const glm::vec2 position = input.pointerPosition();
  // Must be taken before lastPosition_ is overwritten, or it would be zero.
  pointer_.delta = position - lastPosition_;
  pointer_.position = position;
  lastPosition_ = position;
  const bool pressed = input.pointerPressed();
  const bool released = input.pointerReleased();
  const bool held = input.pointerHeld();

  GameObject* front = nullptr;
  // Without a press or release the hit only matters for the look of held buttons.
  if (pressed || released || (held && !buttons_.empty())) {
    front = RaycastFront(position);
  } else {
    pointer_.pointerCurrentRaycast = RaycastResult{};
  }
  // Taken now because a handler run by Press may destroy `front` before Release needs it.
  const ObjectId frontId = front ? front->id() : ObjectId{};
  hovered_ = held ? front : nullptr;
  hoveredId_ = held ? frontId : ObjectId{};

  // A quick tap can set both flags in one frame; Press goes first so that Release finds its
  // target.
  if (pressed) Press(front);
  if (released) Release(IsAlive(front, frontId) ? front : nullptr);
  if (focused_) focused_->ProcessKeyboard(input);
  // Comes last, so buttons show the outcome of this frame's press, release and typing.
  RefreshButtons(world_.time().unscaledDeltaTime);
}

void UISystem::Press(GameObject* hit) {
  pointer_.pressPosition = pointer_.position;
  pointer_.pointerPressRaycast = pointer_.pointerCurrentRaycast;
  pointer_.rawPointerPress = hit;
  pointer_.eligibleForClick = true;

  // Selection moves first, so a focused input field ends its edit before anything else reacts.
  SetSelectedObject(FindSelectable(hit));
  if (hit && !world_.IsAlive(hit->id())) hit = nullptr;

  GameObject* target = FindHandler<PointerDownHandler>(hit);
  if (target) {
    const ObjectId id = target->id();
    // Set before the call so the handler finds itself in the event data. pressed_ follows only
    // after the handler returns, and stays null if the handler destroyed its own object.
    pointer_.pointerPress = target;
    Execute<PointerDownHandler>(world_, *target, &PointerDownHandler::OnPointerDown, pointer_);
    if (!world_.IsAlive(id)) target = nullptr;
  } else {
    // Nothing wants the press itself; whatever would take a click is the target.
    target = FindHandler<PointerClickHandler>(hit);
  }
  pressed_ = target;
  pressedId_ = target ? target->id() : ObjectId{};
  pointer_.pointerPress = target;
}

void UISystem::Release(GameObject* hit) {
  GameObject* target = pressedObject();
  const ObjectId targetId = pressedId_;
  const ObjectId hitId = hit ? hit->id() : ObjectId{};
  pointer_.pointerPress = target;
  if (target) Execute<PointerUpHandler>(world_, *target, &PointerUpHandler::OnPointerUp, pointer_);

  // The pointer-up handler may have destroyed the target or the hit, so both are tested again.
  // Pressing a button's icon and releasing on its label still clicks, since both climb to the
  // button.
  if (target && IsAlive(target, targetId) && pointer_.eligibleForClick &&
      FindHandler<PointerClickHandler>(IsAlive(hit, hitId) ? hit : nullptr) == target) {
    const double now = world_.time().unscaledTime;
    // Measured from the previous click, not the first of the series: clicks at 1.0, 1.2, 1.4 and
    // 2.0 seconds count 1, 2, 3 and 1.
    pointer_.clickCount = (pointer_.clickCount > 0 && now - pointer_.clickTime < kMultiClickTime) ? pointer_.clickCount + 1 : 1;
    pointer_.clickTime = now;
    Execute<PointerClickHandler>(world_, *target, &PointerClickHandler::OnPointerClick, pointer_);
  }
  // Cleared whether or not a click was sent, so a release without a new press reaches no handler.
  pointer_.eligibleForClick = false;
  pointer_.pointerPress = nullptr;
  pointer_.rawPointerPress = nullptr;
  pressed_ = nullptr;
  pressedId_ = ObjectId{};
}

void UISystem::StateChanged() { world_.HierarchyChanged(); }

void UISystem::RefreshButtons(float deltaTime) {
  // One layout pass for all of them: buttons under the same panel share its groups' state.
  // The pointer and the selection are the same for every button, so they are looked up once.
  const uint64_t stamp = NextStamp();
  const GameObject* hovered = hoveredObject();
  const GameObject* selected = selectedObject();
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->RefreshTransition(deltaTime, false, stamp, hovered, selected);
  }
}

}  // namespace engine
