/*
 * Places UI rectangles on demand by walking up the parent chain: each is laid out inside its
 * parent's resolved rectangle, and a root canvas starts again from the screen. Setters only store
 * values and mark nothing dirty. Results are cached under a pass stamp instead, so a query with a
 * new stamp sees earlier changes while queries sharing a stamp reuse finished work. The
 * interaction flags have a stamp of their own, so they can be computed without the geometry.
 */
#include "engine/rect_transform.hpp"

#include <algorithm>

#include "engine/canvas.hpp"
#include "engine/canvas_group.hpp"
#include "engine/game_object.hpp"
#include "engine/ui_system.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
// The rectangle a parentless one is laid out in: empty, at the screen origin, a pixel to a unit.
const ResolvedRect kNoParent{};
}  // namespace

RectTransform::RectTransform() : ui_(&UISystem::Of(world())), transform_(&gameObject().transform()) {
  ui_->Restructured();
}

// Children keep a raw parentRect_ to this object, so the UI must be told for them to look their
// links up again.
RectTransform::~RectTransform() { ui_->Restructured(); }

RectTransform& RectTransform::Require(GameObject& go) {
  if (RectTransform* rect = go.GetComponent<RectTransform>()) return *rect;
  return *go.AddComponent<RectTransform>();
}

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }

glm::vec2 RectTransform::offsetMax() const { return anchoredPosition_ + sizeDelta_ * (1.0f - pivot_); }

// With pivot 0.5, position 10 and sizeDelta 100 the offsets are -40 and 60. Setting the lower one
// to -20 gives move 20, sizeDelta 80 and position 20, so the upper one stays 20 + 40 = 60.
void RectTransform::SetOffsetMin(glm::vec2 v) {
  glm::vec2 move = v - offsetMin();
  sizeDelta_ -= move;
  anchoredPosition_ += move * (1.0f - pivot_);
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
  glm::vec2 move = v - offsetMax();
  sizeDelta_ += move;
  anchoredPosition_ += move * pivot_;
}

Rect RectTransform::rect() const {
  const ResolvedRect& r = Resolve();
  return Rect{r.localMin.x, r.localMin.y, r.localSize.x, r.localSize.y};
}

Rect RectTransform::screenRect() const { return Resolve().screenRect(); }

void RectTransform::GetWorldCorners(std::array<glm::vec3, 4>& corners) const {
  Rect r = screenRect();
  corners[0] = {r.x, r.y, 0.0f};
  corners[1] = {r.x, r.y + r.height, 0.0f};
  corners[2] = {r.x + r.width, r.y + r.height, 0.0f};
  corners[3] = {r.x + r.width, r.y, 0.0f};
}

const ResolvedRect& RectTransform::Resolve() const { return Resolve(ui_->NextStamp()); }

void RectTransform::RefreshLinks() const {
  const Transform* parent = transform_->parent();
  const uint64_t generation = ui_->generation();
  if (parent == linkParent_ && generation == linkGeneration_) return;
  linkParent_ = parent;
  linkGeneration_ = generation;
  // Only the direct parent is asked: an object without a RectTransform in between cuts the chain.
  parentRect_ = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
  canvas_ = gameObject().GetComponent<Canvas>();
  group_ = gameObject().GetComponent<CanvasGroup>();
}

const ResolvedRect& RectTransform::Resolve(uint64_t stamp) const {
  if (stamp_ == stamp) return resolved_;
  RefreshLinks();
  const ResolvedRect* parent = parentRect_ ? &parentRect_->Resolve(stamp) : nullptr;
  ResolvedRect& r = resolved_;
  // A canvas below a root canvas takes the other branch, like any rectangle. A root one ignores
  // its own anchors, size delta and localScale: a screen 1920 pixels wide at factor 2 gives width
  // 960, and pivot 0.5 gives localMin -480 and origin 960.
  if (canvas_ && !(parent && parent->rootCanvas)) {
    // A root canvas: its rectangle is the screen, in canvas units.
    const ScreenInfo screen = world().host().screen();
    const glm::vec2 pixels(float(screen.width), float(screen.height));
    const float factor = canvas_->scaleFactor();
    r.localSize = pixels / factor;
    r.localMin = -r.localSize * pivot_;
    r.origin = pixels * pivot_;
    r.scale = glm::vec2(factor);
    r.canvas = r.rootCanvas = canvas_;
    r.canvasesEnabled = canvas_->isActiveAndEnabled();
    r.alpha = 1;
    r.interactable = r.blocksRaycasts = true;
  } else {
    const ResolvedRect& base = parent ? *parent : kNoParent;
    const glm::vec2 anchorLow = base.localMin + anchorMin_ * base.localSize;
    const glm::vec2 anchorHigh = base.localMin + anchorMax_ * base.localSize;
    // In a parent 200 wide with localMin -100, anchors 0.25 and 0.75 fall at -50 and 50. A
    // sizeDelta of 20 makes the size 120, and pivot 0.5 with position 10 puts the pivot at 10.
    const glm::vec2 size = anchorHigh - anchorLow + sizeDelta_;
    const glm::vec2 pivotInParent = anchorLow + (anchorHigh - anchorLow) * pivot_ + anchoredPosition_;
    // Only the parent's scale moves the origin; the object's localScale enters afterwards, so
    // scaling leaves the pivot in place.
    r.origin = base.origin + base.scale * pivotInParent;
    r.scale = base.scale * glm::vec2(transform_->localScale());
    r.localSize = size;
    r.localMin = -size * pivot_;
    r.canvas = canvas_ ? canvas_ : base.canvas;
    r.rootCanvas = base.rootCanvas;
    r.canvasesEnabled = base.canvasesEnabled && (!canvas_ || canvas_->isActiveAndEnabled());
    r.alpha = base.alpha;
    r.interactable = base.interactable;
    r.blocksRaycasts = base.blocksRaycasts;
  }
  // Applied after both branches, so a group on the root canvas counts too. Inherited alpha 0.5 and
  // group alpha 0.5 give 0.25, or 0.5 when parent groups are ignored.
  if (group_ && group_->isActiveAndEnabled()) {
    const bool fresh = group_->ignoreParentGroups();
    r.alpha = (fresh ? 1.0f : r.alpha) * group_->alpha();
    r.interactable = (fresh || r.interactable) && group_->interactable();
    r.blocksRaycasts = (fresh || r.blocksRaycasts) && group_->blocksRaycasts();
  }
  // A negative scale mirrors the rectangle; the screen rectangle is the same either way.
  const glm::vec2 a = r.origin + r.scale * r.localMin;
  const glm::vec2 b = r.origin + r.scale * (r.localMin + r.localSize);
  r.screen = Rect::MinMax(glm::min(a, b), glm::max(a, b));
  stamp_ = stamp;
  flagsStamp_ = stamp;
  flagsUnderCanvas_ = r.rootCanvas != nullptr;
  flagsInteractable_ = r.interactable;
  return resolved_;
}

bool RectTransform::InteractableIn(uint64_t stamp) const {
  if (flagsStamp_ == stamp) return flagsInteractable_;
  RefreshLinks();
  bool underCanvas = false;
  bool interactable = true;
  if (parentRect_) {
    // This call must come first: it brings the parent's flagsUnderCanvas_ up to date for this
    // stamp before the next line reads it.
    interactable = parentRect_->InteractableIn(stamp);
    underCanvas = parentRect_->flagsUnderCanvas_;
  }
  // The same rules as Resolve: a root canvas starts afresh, then this object's group applies.
  if (canvas_ && !underCanvas) {
    underCanvas = true;
    interactable = true;
  }
  if (group_ && group_->isActiveAndEnabled()) {
    interactable = (group_->ignoreParentGroups() || interactable) && group_->interactable();
  }
  flagsStamp_ = stamp;
  flagsUnderCanvas_ = underCanvas;
  flagsInteractable_ = interactable;
  return interactable;
}

}  // namespace engine
