/*
 * Builds the settings panel hidden, then joins it to a new SettingManager, which gets the panel
 * and the two toggle icons and handles each button's click. GameManager receives the same panel
 * object, so both look at one active state. The gear that opens the panel is added to the start
 * panel, which therefore has to exist before Build runs.
 */
#include "game/scenes/settings_panel.hpp"

#include "engine/button.hpp"
#include "engine/ref.hpp"
#include "game/match/game_manager.hpp"
#include "game/scenes/ui_builder.hpp"
#include "game/services/setting_manager.hpp"

namespace SettingsPanel {

namespace {

using ui::kWhite;
using ui::Layout;

const glm::vec4 kToggleBack{0.16f, 0.17f, 0.26f, 1};
const glm::vec4 kClose{0.86f, 0.24f, 0.3f, 1};

// A round toggle: the button's disc, the icon on it and the caption under it.
engine::Button* MakeToggle(engine::GameObject& card, const char* name, float x, const char* caption,
                           engine::Image*& icon) {
  // The discs sit at x = −200 and 200, so at 250 wide they span −325 to −75 and 75 to 325, inside
  // a card that reaches 430 to either side. The label hangs on the card, not on the disc, and
  // repeats x to stay centred under it.
  engine::Image* disc = ui::MakeImage(card, name, Layout::At({0.5f, 0.5f}, {x, -10}, {250, 250}), "circle",
                                      kToggleBack, true);
  engine::GameObject& d = disc->gameObject();
  // Handed back through the reference, because the caller passes it on to SettingManager.
  icon = ui::MakeImage(d, "Icon", Layout::At({0.5f, 0.5f}, {0, 0}, {170, 170}), "", kWhite);
  engine::Text* label =
      ui::MakeText(card, std::string(name) + "Label", Layout::At({0.5f, 0.5f}, {x, -195}, {340, 80}), caption, 54, kWhite);
  ui::DisplayFace(*label);
  return d.AddComponent<engine::Button>();
}

}  // namespace

SettingManager* Build(engine::World& world, GameManager* gameManager) {
  // The manager has an object of its own outside the panel, so hiding the panel leaves it active.
  engine::GameObject* managerObject = world.CreateGameObject("SettingManager");
  auto* settings = managerObject->AddComponent<SettingManager>();

  // A canvas of its own in front of the match canvas: the panel covers every screen there.
  engine::Canvas* canvas = ui::MakeCanvas(world, "SettingsCanvas", 1);
  engine::RectTransform* panel = ui::MakeRect(canvas->gameObject(), "SettingsPanel", Layout::Fill());
  engine::GameObject& p = panel->gameObject();
  // The backdrop catches taps: nothing under the panel is pressed while it is open.
  ui::MakeImage(p, "Backdrop", Layout::Fill(), "", {0, 0, 0, 0.6f}, true);
  engine::RectTransform* card = ui::MakeRect(p, "Card", Layout::At({0.5f, 0.5f}, {0, 0}, {860, 760}));
  engine::GameObject& c = card->gameObject();
  ui::MakeImage(c, "Back", Layout::Fill(), "panel", {0.08f, 0.08f, 0.13f, 0.96f});
  engine::Text* title =
      ui::MakeText(c, "Title", Layout::At({0.5f, 1}, {0, -90}, {700, 130}), "SETTINGS", 100, ui::kGold);
  ui::DisplayFace(*title);
  engine::Image* soundIcon = nullptr;
  engine::Image* hapticIcon = nullptr;
  engine::Button* sound = MakeToggle(c, "SoundButton", -200, "SOUND", soundIcon);
  engine::Button* haptic = MakeToggle(c, "HapticButton", 200, "VIBRATION", hapticIcon);
  engine::Image* closeDisc =
      ui::MakeImage(c, "CloseButton", Layout::At({1, 1}, {-20, -20}, {130, 130}), "circle", kClose, true);
  engine::Text* cross = ui::MakeText(closeDisc->gameObject(), "Label", Layout::Fill(), "X", 70, kWhite);
  ui::DisplayFace(*cross);
  engine::Button* close = closeDisc->gameObject().AddComponent<engine::Button>();
  // Only the panel is switched off; its canvas stays active, so opening it later takes just this
  // one object.
  p.SetActive(false);

  settings->settingPanel = &p;
  settings->soundImage = soundIcon;
  settings->hapticImage = hapticIcon;
  // Each handler copies this Ref and tests it, so a click does nothing once the manager is gone.
  // That matters most for the gear, which lives outside this canvas.
  engine::Ref<SettingManager> self(settings);
  sound->onClick.Add([self] {
    if (self) self->SoundButtonPressed();
  });
  haptic->onClick.Add([self] {
    if (self) self->HapticButtonPressed();
  });
  // The same call Escape makes through QuitPrompt, so both ways of closing stay alike.
  close->onClick.Add([self] {
    if (self) self->SetActiveSettingPanel(false);
  });

  // Without a game manager, or without its start panel, there is no gear, but the panel and its
  // manager are still built and returned.
  if (gameManager) {
    gameManager->settingsPanel = &p;
    // The gear sits on the start panel, so it is there exactly while the duel waits for taps.
    if (engine::GameObject* start = gameManager->startPanel.Get()) {
      engine::Image* gear = ui::MakeImage(*start, "SettingsButton", Layout::At({0, 1}, {100, -340}, {120, 120}),
                                          "gear", kWhite, true);
      engine::Button* open = gear->gameObject().AddComponent<engine::Button>();
      open->onClick.Add([self] {
        if (self) self->SetActiveSettingPanel(true);
      });
    }
  }
  return settings;
}

}  // namespace SettingsPanel
