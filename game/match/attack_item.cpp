/*
 * Shows the state of one strip icon through its symbol and background tint. Each state change
 * looks for unset images first, so it does not depend on Awake having run, and a missing image is
 * skipped.
 */
#include "game/match/attack_item.hpp"

#include "engine/transform.hpp"

namespace {

void Tint(const engine::Ref<engine::Image>& image, glm::vec4 colour) {
  if (engine::Image* i = image.Get()) i->SetColor(colour);
}

}  // namespace

void AttackItem::Awake() { FindImages(); }

void AttackItem::FindImages() {
  engine::Transform& t = transform();
  if (!bgImage && t.childCount() > 0) bgImage = t.GetChild(0)->gameObject().GetComponent<engine::Image>();
  if (!image && t.childCount() > 1) image = t.GetChild(1)->gameObject().GetComponent<engine::Image>();
}

void AttackItem::SetAttackType(bool atck) {
  FindImages();
  attack = atck;
  if (engine::Image* symbol = image.Get()) symbol->SetSprite(atck ? attackSprite : defenceSprite);
  Tint(bgImage, notReady);
}

void AttackItem::SetReady() {
  FindImages();
  done = false;
  Tint(bgImage, ready);
}

void AttackItem::SetDamage(float d) {
  FindImages();
  damage = d;
  done = true;
  // The first matching band wins: a tap 0.7 icon widths off scores 0.3, passes the first two tests
  // and turns yellow.
  if (d <= 0.0f) {
    Tint(bgImage, red);
  } else if (d < 0.25f) {
    Tint(bgImage, orange);
  } else if (d < 0.5f) {
    Tint(bgImage, yellow);
  } else {
    Tint(bgImage, green);
  }
}
