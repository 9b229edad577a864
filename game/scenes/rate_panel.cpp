/*
 * Assembles the rating prompt as a tree of widgets under a canvas that stays switched off until
 * its two components, RateMeStars on the star row and RateMe on the root, hold their references.
 * Clicks on RATE and the close button, and the match's victory, reach RateMe through handlers that
 * first check it still exists. SubmitButton and CloseButton later find the card's buttons again by
 * the names Build gave them.
 */
#include "game/scenes/rate_panel.hpp"

#include <string>

#include "engine/button.hpp"
#include "engine/image.hpp"
#include "engine/text.hpp"
#include "engine/world.hpp"
#include "game/match/game_manager.hpp"
#include "game/scenes/ui_builder.hpp"
#include "game/services/rate_me.hpp"

namespace RatePanel {

namespace {

using ui::Layout;
using ui::kGold;
using ui::kWhite;

// Over the match canvas and its result screens, under the loading screen.
constexpr int kSortingOrder = 50;
constexpr int kStars = 5;
constexpr float kStarSize = 150;
// A step of 165 with stars 150 wide leaves 15 units between neighbours, and the row of 5 × 165 =
// 825 fits the card's width of 880.
constexpr float kStarStep = 165;

const glm::vec4 kCardColor{0.09f, 0.1f, 0.17f, 0.97f};
const glm::vec4 kHeaderColor{0.85f, 0.2f, 0.18f, 1};
const glm::vec4 kDimStar{0.28f, 0.3f, 0.4f, 1};
const glm::vec4 kRateGreen{0.2f, 0.72f, 0.3f, 1};
const glm::vec4 kSoftText{0.78f, 0.8f, 0.9f, 1};

engine::Text* Caption(engine::GameObject& parent, const std::string& name, const Layout& layout, const std::string& text,
                      int size, glm::vec4 color) {
  engine::Text* caption = ui::MakeText(parent, name, layout, text, size, color);
  ui::DisplayFace(*caption);
  return caption;
}

// Gives null both when RateMe has no panel and when the card has no child of that name, so the
// names passed in must match the ones Build uses.
engine::GameObject* Child(const RateMe& rate, const char* name) {
  if (!rate._ratePanel) return nullptr;
  engine::Transform* found = rate._ratePanel->transform().Find(name);
  return found ? &found->gameObject() : nullptr;
}

}  // namespace

engine::GameObject* SubmitButton(const RateMe& rate) { return Child(rate, "RateButton"); }
engine::GameObject* CloseButton(const RateMe& rate) { return Child(rate, "CloseButton"); }

RateMe* Build(engine::World& world, GameManager* gameManager) {
  engine::Canvas* canvas = ui::MakeCanvas(world, "RateCanvas", kSortingOrder);
  engine::GameObject& root = canvas->gameObject();
  // Awake reads the parts filled in below: the object wakes once they are there.
  root.SetActive(false);

  // Made before the card, so it lies behind it and takes only the taps that miss the card.
  engine::Image* blocker = ui::MakeImage(root, "Blocker", Layout::Fill(), "", {0.02f, 0.02f, 0.05f, 0}, true);
  blocker->gameObject().SetActive(false);

  // The card hangs from the top edge; RateMe parks it just above the screen at the closed scale.
  engine::Image* card = ui::MakeImage(root, "RatePanel", Layout::At({0.5f, 1}, {0, 0}, {880, 900}), "panel",
                                      kCardColor, true);
  // With its pivot in the middle, the card scales about its own centre, not about the top edge it
  // is anchored to.
  card->rectTransform().SetPivot({0.5f, 0.5f});
  card->transform().SetLocalScale(glm::vec3(0.6f));
  engine::GameObject& c = card->gameObject();
  ui::MakeImage(c, "Header", Layout::At({0.5f, 1}, {0, -20}, {840, 190}), "panel", kHeaderColor);
  ui::MakeImage(c, "Badge", Layout::At({0.5f, 1}, {0, 70}, {170, 170}), "circle", kGold);
  ui::MakeImage(c, "BadgeStar", Layout::At({0.5f, 1}, {0, 50}, {120, 120}), "star", kWhite);

  engine::Text* enjoy =
      Caption(c, "Enjoy", Layout::At({0.5f, 1}, {0, -70}, {820, 100}), "ENJOYING THE FIGHT?", 72, kWhite);
  // Shares its place with the line above, so only one of the two may show at a time.
  engine::Text* thankYou = Caption(c, "ThankYou", Layout::At({0.5f, 1}, {0, -70}, {820, 100}), "THANK YOU!", 84, kGold);
  thankYou->gameObject().SetActive(false);
  engine::Text* rateUs = Caption(c, "RateUs", Layout::At({0.5f, 1}, {0, -270}, {820, 80}), "Tap a star to rate us", 52,
                                 kSoftText);

  // The star row: dim stars as buttons, each with its lit star over it and its number below.
  engine::RectTransform* row = ui::MakeRect(c, "Stars", Layout::At({0.5f, 0.5f}, {0, -10}, {kStarStep * kStars, 220}));
  auto* stars = row->gameObject().AddComponent<RateMeStars>();
  for (int i = 0; i < kStars; ++i) {
    // Centres the row on its middle star: i = 0 gives (0 − 2) × 165 = −330, i = 2 gives 0 and i =
    // 4 gives 330. Dividing by 2.0f keeps the half step that an even number of stars would need.
    const float x = (static_cast<float>(i) - (kStars - 1) / 2.0f) * kStarStep;
    engine::Image* star = ui::MakeImage(row->gameObject(), "Star" + std::to_string(i + 1),
                                        Layout::At({0.5f, 0.5f}, {x, 20}, {kStarSize, kStarSize}), "star", kDimStar,
                                        true);
    auto* button = star->gameObject().AddComponent<engine::Button>();
    engine::Image* lit = ui::MakeImage(star->gameObject(), "Active", Layout::Fill(), "star", kGold);
    lit->gameObject().SetActive(false);
    engine::Text* number = Caption(row->gameObject(), "Number" + std::to_string(i + 1),
                                   Layout::At({0.5f, 0.5f}, {x, -90}, {100, 60}), std::to_string(i + 1), 44, kSoftText);
    // Both lists are filled from left to right, so index i stands for star i + 1 in each; an entry
    // added to one alone would put them out of step.
    stars->stars.push_back({button, &lit->gameObject()});
    stars->_starNumbers.emplace_back(&number->gameObject());
  }

  engine::Image* rate = ui::MakeImage(c, "RateButton", Layout::At({0.5f, 0}, {0, 90}, {520, 160}), "button",
                                      kRateGreen, true);
  Caption(rate->gameObject(), "Label", Layout::Fill(), "RATE", 80, kWhite);
  auto* rateButton = rate->gameObject().AddComponent<engine::Button>();
  // Over the RATE button until a star is chosen: it takes the tap and greys the button out.
  engine::Image* cover = ui::MakeImage(c, "SubmitCover", Layout::At({0.5f, 0}, {0, 90}, {520, 160}), "button",
                                       {0.16f, 0.17f, 0.24f, 0.82f}, true);

  engine::Image* close = ui::MakeImage(c, "CloseButton", Layout::At({1, 1}, {30, 30}, {120, 120}), "circle",
                                       {0.2f, 0.21f, 0.3f, 1}, true);
  Caption(close->gameObject(), "Label", Layout::Fill(), "X", 64, kWhite);
  auto* closeButton = close->gameObject().AddComponent<engine::Button>();

  // The star row and RateMe below get the same four objects, so a replacement for any of them has
  // to be set in both places.
  stars->_blockerSubmit = &cover->gameObject();
  stars->_thankYou = &thankYou->gameObject();
  stars->_enjoy = &enjoy->gameObject();
  stars->_rateUs = &rateUs->gameObject();

  auto* rateMe = root.AddComponent<RateMe>();
  rateMe->_ratePanel = &card->rectTransform();
  rateMe->_blocker = &blocker->gameObject();
  rateMe->_blockerSubmit = &cover->gameObject();
  rateMe->_thankYou = &thankYou->gameObject();
  rateMe->_enjoy = &enjoy->gameObject();
  rateMe->_rateUs = &rateUs->gameObject();
  rateMe->_rateMeStars = stars;
  engine::Ref<RateMe> self(rateMe);
  rateButton->onClick.Add([self] {
    if (self) self->RateGame(true);
  });
  closeButton->onClick.Add([self] {
    if (self) self->RateGame(false);
  });
  // Both components wake here, with their fields set and the clicks bound; a part assigned after
  // this line would come too late for Awake.
  root.SetActive(true);

  if (gameManager) {
    // The backdrop rather than the card: the card's object is left active even while the prompt is
    // closed, whereas the backdrop starts switched off.
    gameManager->ratePanel = &blocker->gameObject();
    // Held by RateMe, so a victory after the prompt is gone reaches nothing.
    rateMe->levelDoneConnection = gameManager->GameSuccess.Connect([self] {
      if (self) self->LevelDone();
    });
  }
  return rateMe;
}

}  // namespace RatePanel
