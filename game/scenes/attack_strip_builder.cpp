#include "game/scenes/attack_strip_builder.hpp"

#include "engine/image.hpp"
#include "engine/prefab_registry.hpp"
#include "engine/rect_transform.hpp"
#include "game/match/attack_item.hpp"
#include "game/match/attack_sequance.hpp"
#include "game/scenes/ui_builder.hpp"

namespace AttackStripBuilder {

namespace {

using ui::Layout;

// Height of the band's centre line, as a share of the screen from the bottom.
constexpr float kBandHeight = 0.22f;
const glm::vec4 kBand{0.04f, 0.04f, 0.07f, 0.55f};
const glm::vec4 kTarget{1.0f, 1.0f, 1.0f, 0.85f};
const glm::vec4 kRowBack{0.04f, 0.04f, 0.07f, 0.35f};

// A box of `size` centred `position` units from the point `anchor` of the parent.
Layout Centred(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) { return Layout{anchor, anchor, {0.5f, 0.5f}, position, size}; }

}  // namespace

void RegisterItemPrefab(engine::World& world) {
  world.prefabs().Register(kItemPrefab, [](engine::World& w) {
    engine::GameObject* go = w.CreateGameObject(kItemPrefab);
    engine::RectTransform& rect = engine::RectTransform::Require(*go);
    rect.SetSizeDelta({125, 125});
    auto* item = go->AddComponent<AttackItem>();
    item->attackSprite = kAttackSymbol;
    item->defenceSprite = kDefenceSymbol;
    item->bgImage = ui::MakeImage(*go, "Background", Layout::Fill(), kItemBackground, item->notReady);
    item->image = ui::MakeImage(*go, "Symbol", Layout::Fill(22), kAttackSymbol, ui::kWhite);
    item->image->SetPreserveAspect(true);
    go->SetActive(false);  // the pool hands it out and the strip switches it on in its band
    return go;
  });
}

AttackSequance* Build(engine::GameObject& canvas) {
  engine::World& world = canvas.world();
  if (!world.prefabs().Has(kItemPrefab)) RegisterItemPrefab(world);

  engine::RectTransform* root = ui::MakeRect(canvas, "AttackSequance", Layout::Fill());
  engine::GameObject& go = root->gameObject();
  go.AddComponent<engine::CanvasGroup>();

  // The band the icons cross, and the ring at the screen centre they are tapped in.
  ui::MakeImage(go, "Band", Layout{{0, kBandHeight}, {1, kBandHeight}, {0.5f, 0.5f}, {0, 0}, {0, 170}}, "",
                kBand);
  ui::MakeImage(go, "Target", Centred({0.5f, kBandHeight}, {0, 0}, {150, 150}), "attack_target", kTarget);
  engine::RectTransform* view =
      ui::MakeRect(go, "View", Layout{{0, kBandHeight}, {1, kBandHeight}, {0.5f, 0.5f}, {0, 0}, {0, 125}});
  // The results row under the band; its icons line up from its right end.
  engine::RectTransform* rowBack = ui::MakeRect(go, "AttackListBack", Centred({0.5f, kBandHeight}, {0, -150}, {620, 90}));
  ui::MakeImage(rowBack->gameObject(), "Back", Layout::Fill(), "bar", kRowBack);
  engine::RectTransform* row = ui::MakeRect(go, "AttackList", Centred({0.5f, kBandHeight}, {0, -150}, {600, 65}));

  auto* strip = go.AddComponent<AttackSequance>();
  strip->view = view;
  strip->attackList = row;
  return strip;
}

}  // namespace AttackStripBuilder
