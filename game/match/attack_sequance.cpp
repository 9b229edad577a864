/*
 * Scrolls pooled icons across the screen, scores the active one by its distance from the centre
 * and queues scored icons in a results row. Update drives it: it first settles a missed icon, then
 * a tap, then scrolls, asks for a new icon and recycles one that left on the left. Both a miss and
 * a tap end in Advance, which moves the scored icon out, raises the events and picks the next.
 * Initialize has to run before icons are added, since placement and scoring use the screen width.
 * Distances are in screen pixels, converted to anchored units when a rectangle is moved.
 */
#include "game/match/attack_sequance.hpp"

#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/application.hpp"
#include "engine/canvas_scaler.hpp"
#include "engine/game_object.hpp"
#include "engine/input.hpp"
#include "engine/random.hpp"
#include "engine/time.hpp"
#include "game/arena/object_pooler.hpp"
#include "game/match/attack_item.hpp"
#include "game/match/game_manager.hpp"

namespace {

constexpr const char* kItemPrefab = "B_AttackItem";
// How many icon widths off the centre a tap still scores (below 0 past one width).
constexpr float kTapReach = 3.0f;
// How many icon widths past the centre an untapped icon is scored 0.
constexpr float kMissedAfter = 2.0f;
// Rate of the results row's move, shrink and slide animations, per second.
constexpr float kAnimationRate = 10.0f;
// The eased animations approach their target without landing exactly on it, so these thresholds
// end them: the first in screen pixels, the second in units of local scale.
constexpr float kMoveDone = 0.01f;
constexpr float kScaleDone = 0.001f;
// The scroll's factor over `delta` × `speed`.
constexpr float kScrollFactor = 5.0f;

engine::RectTransform* RectOf(engine::Transform* t) {
  return t ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}

// Screen pixels of the rectangle's pivot.
glm::vec2 ScreenPosition(const engine::RectTransform& rect) { return rect.Resolve().origin; }

// Moves the rectangle so that its pivot lands on `screen` (pixels), whatever its anchors.
void SetScreenPosition(engine::RectTransform& rect, glm::vec2 screen) {
  const engine::RectTransform* parent = RectOf(rect.transform().parent());
  // Anchored positions are in the parent's units, so a pixel step is divided by the parent's
  // scale: at scale 2, a move of 10 pixels changes the anchored position by 5. A zero scale is
  // left out to avoid dividing by zero.
  const glm::vec2 unit = parent ? parent->Resolve().scale : glm::vec2(1.0f);
  const glm::vec2 now = ScreenPosition(rect);
  glm::vec2 step = screen - now;
  if (unit.x != 0.0f) step.x /= unit.x;
  if (unit.y != 0.0f) step.y /= unit.y;
  rect.SetAnchoredPosition(rect.anchoredPosition() + step);
}

float ScreenX(engine::Transform* t) {
  engine::RectTransform* rect = RectOf(t);
  return rect ? ScreenPosition(*rect).x : t->position().x;
}

void ShiftX(engine::Transform* t, float dx) {
  if (engine::RectTransform* rect = RectOf(t)) {
    SetScreenPosition(*rect, ScreenPosition(*rect) + glm::vec2(dx, 0.0f));
  }
}

// A press of the strip's: the primary pointer went down this frame, no panel is open and the
// pointer is not over a button.
bool PressedForStrip() {
  if (!engine::Input::GetMouseButtonDown(0)) return false;
  GameManager* game = GameManager::Existing();
  if (game && game->AnyPanelOpen()) return false;
  return !GameManager::IsPointerOverUIElement();
}

// The scale factor the scaler gives the current screen; 1 in a constant-size mode.
float ScalerFactor(const engine::CanvasScaler& scaler) {
  if (scaler.uiScaleMode() != engine::CanvasScaler::ScaleMode::ScaleWithScreenSize) return 1.0f;
  return scaler.scaleFactor();
}

}  // namespace

void AttackSequance::Start() { Initialize(); }

void AttackSequance::Initialize() {
  // The sizes below are multiplied in place, so a second pass would scale them twice.
  if (_initialized) return;
  _initialized = true;
  scale = 1.0f;
  if (const engine::CanvasScaler* scaler = GetComponentInParent<engine::CanvasScaler>()) {
    scale = ScalerFactor(*scaler);
    // With 100 reference pixels per unit and a scale of 1.5 this is 150 pixels per second before
    // the speed factors. Without a scaler the preset step and a scale of 1 stay.
    delta = glm::vec3(scaler->referencePixelsPerUnit() * scale, 0.0f, 0.0f);
  }
  screenWidth = float(engine::Screen::width());
  margin *= scale;
  marginSmall *= scale;
  imageWidth *= scale;
  imageSmallWidth *= scale;
}

void AttackSequance::AddAttack(bool isAttack, Hit hit) {
  engine::RectTransform* container = view.Get();
  if (!container) return;
  ObjectPooler* pool = ObjectPooler::Instance();
  engine::GameObject* go = pool ? pool->GetObject(kItemPrefab) : nullptr;
  if (!go) return;
  AttackItem* item = go->GetComponent<AttackItem>();
  engine::RectTransform* rect = go->GetComponent<engine::RectTransform>();
  if (!item || !rect) return;
  // A pooled icon still carries the score and state of its last use, so they are all set anew.
  item->SetAttackType(isAttack);
  item->hit = hit;
  item->done = false;
  item->damage = 0;

  engine::Transform& parent = container->transform();
  // The first icon starts half its width beyond the right edge, just out of sight.
  glm::vec2 at{screenWidth + imageWidth / 2, ScreenPosition(*container).y};
  if (parent.childCount() > 0) {
    // Read before the new icon is parented below, or the last child would be the new icon itself.
    engine::RectTransform* lastRect = RectOf(parent.GetChild(parent.childCount() - 1));
    at = lastRect ? ScreenPosition(*lastRect) : at;
    // The gap varies from one to one and a half margins: 300 to 450 pixels at the default margin
    // and a scale of 1.
    at.x += margin * engine::Random::Range(1.0f, 1.5f);
  }
  go->transform().SetParent(&parent, false);
  // An icon that has been in the results row was shrunk there.
  go->transform().SetLocalScale(glm::vec3(1.0f));
  // Has to follow SetParent, because the conversion from pixels uses the new parent's scale.
  SetScreenPosition(*rect, at);
  go->SetActive(true);
  // When the strip had run dry, nothing else would make the new icon active.
  if (!active) Advance();
}

void AttackSequance::Update() {
  if (!ready) return;
  engine::RectTransform* container = view.Get();
  if (!container) return;

  if (AttackItem* item = active.Get()) {
    // On a screen 1000 pixels wide with icons of 125, the centre is 500 and an icon counts as
    // missed once its x drops below 250.
    if (Offset(*item) < -kMissedAfter && !item->done) {
      item->SetDamage(0);
      Advance();
    }
  }
  // Read again, because a miss just above may have made another icon active; a tap in the same
  // frame then goes to that one.
  if (AttackItem* item = active.Get(); item && !item->done && PressedForStrip()) TapActive();

  engine::Transform& parent = container->transform();
  // With the default step of 100 and a speed of 1 the icons move 500 pixels per second.
  const float step = delta.x * engine::Time::deltaTime() * speed * kScrollFactor;
  for (engine::Transform* child : parent.children()) ShiftX(child, -step);

  if (parent.childCount() > 0) {
    engine::Transform* tail = parent.GetChild(parent.childCount() - 1);
    // `last` limits the request to one per tail icon; without it addNew would be raised each frame
    // until a new icon arrives.
    if (ScreenX(tail) <= screenWidth && last.Get() != tail) {
      last = tail;
      addNew.Invoke();
    }
  }

  for (int i = parent.childCount() - 1; i >= 0; --i) {
    engine::Transform* child = parent.GetChild(i);
    if (ScreenX(child) < -imageWidth / 2) {
      ReturnToPool(child->gameObject());
      // Returning an icon changes the child list, so at most one leaves per frame and the rest
      // wait for the next.
      break;
    }
  }
}

float AttackSequance::Offset(const AttackItem& item) const {
  const float x = ScreenX(&item.transform());
  return imageWidth != 0.0f ? (x - screenWidth / 2) / imageWidth : 0.0f;
}

bool AttackSequance::TapActive() {
  AttackItem* item = active.Get();
  if (!item || item->done) return false;
  // The distance counts the same on both sides of the centre: 0.2 widths off scores 0.8, and 1.5
  // widths off scores -0.5. From 3 widths on the tap is ignored and the icon stays active.
  const float u = std::abs(Offset(*item));
  if (u >= kTapReach) return false;
  item->SetDamage(1.0f - u);
  Advance();
  return true;
}

void AttackSequance::Advance() {
  engine::Transform* parent = view ? &view->transform() : nullptr;
  // With no active icon the search starts at the first child of `view`.
  int index = 0;
  if (AttackItem* item = active.Get()) {
    if (parent) {
      const auto& children = parent->children();
      for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i] == &item->transform()) index = int(i);
      }
    }
    // Cleared before the event, so listeners do not find the scored icon still active.
    active.Reset();
    MoveToAttackList(*item);
    attack.Invoke(item);
  }
  // The scored icon has moved to the results row, so the one behind it has taken its index: if A
  // at index 0 leaves A, B, C, then B is at 0.
  if (parent && index < parent->childCount()) {
    AttackItem* next = parent->GetChild(index)->gameObject().GetComponent<AttackItem>();
    if (next) {
      active = next;
      next->SetReady();
      return;
    }
  }
  active.Reset();
  attackDone.Invoke();
}

void AttackSequance::MoveToAttackList(AttackItem& item) {
  engine::RectTransform* row = attackList.Get();
  engine::RectTransform* rect = item.gameObject().GetComponent<engine::RectTransform>();
  if (!row || !rect) return;
  // Remembered in pixels and restored after the change of parent, so the icon does not jump before
  // its animation starts.
  const glm::vec2 at = ScreenPosition(*rect);
  item.transform().SetParent(&row->transform(), false);
  SetScreenPosition(*rect, at);
  // The icon is already a child of the row, so n is 1 for the first one.
  const int n = row->transform().childCount();
  const glm::vec2 rowAt = ScreenPosition(*row);
  // Example at scale 1 with the row at x 500 and 600 wide: the first icon goes to 500 + 300 - 32.5
  // = 767.5, the second 85 further left to 682.5.
  const glm::vec2 target{
      rowAt.x + row->rect().width * scale / 2 - (imageSmallWidth / 2 + (imageSmallWidth + marginSmall) * float(n - 1)),
      rowAt.y};
  const float shrink = imageWidth != 0.0f ? imageSmallWidth / imageWidth : 1.0f;
  const glm::vec3 small{shrink, shrink, 0.0f};
  if (!gameObject().activeInHierarchy()) {  // a switched-off strip runs no routines: no animation
    SetScreenPosition(*rect, target);
    item.transform().SetLocalScale(small);
    return;
  }
  // The routines hold references and not pointers, so they end by themselves if the icon is
  // destroyed.
  StartRoutine(MoveRoutine(engine::Ref<engine::RectTransform>(rect), target));
  StartRoutine(ScaleRoutine(engine::Ref<engine::Transform>(&item.transform()), small));
}

engine::Routine AttackSequance::MoveRoutine(engine::Ref<engine::RectTransform> rect, glm::vec2 target) {
  while (engine::RectTransform* r = rect.Get()) {
    const glm::vec2 at = ScreenPosition(*r);
    if (glm::distance(at, target) <= kMoveDone) break;
    // Covers a share of the remaining way each frame: at 0.02 seconds a fifth, so 100 pixels left
    // become 80, then 64.
    SetScreenPosition(*r, at + (target - at) * (engine::Time::deltaTime() * kAnimationRate));
    co_await engine::NextFrame{};
  }
}

engine::Routine AttackSequance::ScaleRoutine(engine::Ref<engine::Transform> t, glm::vec3 target) {
  while (engine::Transform* tr = t.Get()) {
    const glm::vec3 s = tr->localScale();
    if (glm::distance(s, target) <= kScaleDone) break;
    tr->SetLocalScale(s + (target - s) * (engine::Time::deltaTime() * kAnimationRate));
    co_await engine::NextFrame{};
  }
}

// Moves the row by one icon and its gap at constant speed, in about a tenth of a second. The
// children are read anew each frame, so icons that join meanwhile are shifted too.
engine::Routine AttackSequance::SlideRoutine() {
  const float distance = imageSmallWidth + marginSmall;
  float moved = 0;
  while (moved < distance) {
    const float step = distance * engine::Time::deltaTime() * kAnimationRate;
    if (engine::RectTransform* row = attackList.Get()) {
      for (engine::Transform* child : row->transform().children()) ShiftX(child, step);
    }
    // Counted even when the row is gone, so the loop still ends.
    moved += step;
    co_await engine::NextFrame{};
  }
}

void AttackSequance::RemoveAtAttackList() {
  engine::RectTransform* row = attackList.Get();
  if (!row || row->transform().childCount() == 0) return;
  // Icons are appended as they are scored, so child 0 is the oldest and sits at the right end.
  ReturnToPool(row->transform().GetChild(0)->gameObject());
  if (row->transform().childCount() == 0) return;
  if (gameObject().activeInHierarchy()) {
    StartRoutine(SlideRoutine());
  } else {
    for (engine::Transform* child : row->transform().children()) ShiftX(child, imageSmallWidth + marginSmall);
  }
}

void AttackSequance::ClearAll() {
  // Comes first, or running animations would go on moving icons already handed back.
  StopAllRoutines();
  for (engine::RectTransform* container : {view.Get(), attackList.Get()}) {
    if (!container) continue;
    while (container->transform().childCount() > 0) {
      ReturnToPool(container->transform().GetChild(container->transform().childCount() - 1)->gameObject());
    }
  }
  active.Reset();
  // A reused icon could otherwise match the old `last`, and its arrival on screen would raise no
  // addNew.
  last.Reset();
}

void AttackSequance::ReturnToPool(engine::GameObject& go) {
  // Leaving the container is what lets the loop in ClearAll come to an end.
  go.transform().SetParent(&transform(), false);
  go.SetActive(false);
}
