// AttackSequance: the attack strip, the timing control of the sequence duel modes. Icons
// (AttackItem, pooled as "B_AttackItem"), one per move of the coming exchange, scroll from beyond
// the right edge of the screen towards the centre inside `view`. The player taps while the current
// icon (`active`) crosses the screen centre; the score is 1 − |offset| in icon widths, so a tap
// right at the centre scores 1 and one icon width away 0. An icon nobody taps is scored 0 once it
// is two icon widths past the centre. Scored icons shrink and line up in the results row
// (`attackList`) from its right end leftwards; the duel mode consumes them with
// RemoveAtAttackList.
//
// Positions are screen pixels of a screen-space canvas; the screen centre is x = screenWidth / 2.
// Sizes are reference pixels, adapted to the screen by Initialize from the nearest CanvasScaler.
// The move, shrink and slide animations are routines in game time.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/rect_transform.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "engine/transform.hpp"
#include "game/match/hit.hpp"

class AttackItem;

class AttackSequance : public engine::Component {
 public:
  using Component::Component;

  float speed = 1;     // scroll speed factor, from the level's speed
  bool ready = true;   // false: the strip neither scrolls nor takes taps
  engine::Ref<engine::RectTransform> view;        // the scrolling icons, left to right
  engine::Ref<engine::RectTransform> attackList;  // the results row
  float margin = 300;          // base gap between consecutive icons
  float marginSmall = 20;      // gap between icons in the results row
  float imageWidth = 125;      // width of a scrolling icon
  float imageSmallWidth = 65;  // width of an icon in the results row
  glm::vec3 delta{100.0f, 0.0f, 0.0f};  // scroll step per second before the speed factors
  float scale = 1;        // interface scale of the current screen (Initialize)
  float screenWidth = 0;  // screen width in pixels (Initialize)
  engine::Ref<AttackItem> active;       // the icon that takes the next tap; none when exhausted
  engine::Ref<engine::Transform> last;  // the last icon for which a new one was requested

  // Raised with the icon just scored, after it left for the results row.
  engine::Event<void(AttackItem*)> attack;
  // Raised when the last icon of `view` has scrolled onto the screen.
  engine::Event<void()> addNew;
  // Raised when no icon remains to be scored.
  engine::Event<void()> attackDone;

  // Adapts the sizes to the screen; only the first call per strip changes anything.
  void Initialize();
  // Appends an icon for a player attack (isAttack) or a bot attack to parry; `hit` is kept on the
  // icon.
  void AddAttack(bool isAttack, Hit hit);
  // Stops every move, shrink and slide of the strip and returns all icons to the pool.
  void ClearAll();
  // Returns the first icon of the results row to the pool and slides the rest right.
  void RemoveAtAttackList();

  // Scores the active icon by a tap now, as a press of the pointer would (the tap gates aside).
  // False when no icon is active, it is scored already, or the tap is too far off.
  bool TapActive();
  // The icon's offset from the screen centre in icon widths (negative left of the centre).
  float Offset(const AttackItem& item) const;

  void Start() override;
  void Update() override;

 private:
  // Moves the active icon (if any) to the results row and raises `attack`, then makes the icon
  // that followed it active, or raises `attackDone` when none did.
  void Advance();
  void MoveToAttackList(AttackItem& item);
  // Moved out of the containers and switched off: free for the pool again.
  void ReturnToPool(engine::GameObject& go);
  engine::Routine MoveRoutine(engine::Ref<engine::RectTransform> rect, glm::vec2 target);
  engine::Routine ScaleRoutine(engine::Ref<engine::Transform> t, glm::vec3 target);
  engine::Routine SlideRoutine();

  bool _initialized = false;
};
