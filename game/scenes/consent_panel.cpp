/*
 * Builds the dialog from back to front, backdrop first and then the card with its contents, and
 * puts the window component on the root that holds both. Backdrop and card each carry their own
 * transition, so one can fade while the other slides. The window is added last, when the buttons
 * it needs exist, and the root is then given to GameManager.
 */
#include "game/scenes/consent_panel.hpp"

#include "engine/button.hpp"
#include "engine/canvas_group.hpp"
#include "engine/ref.hpp"
#include "framework/ui/move_out_direction.hpp"
#include "framework/ui/ui_fade_transition.hpp"
#include "framework/ui/ui_move_out_transition.hpp"
#include "game/match/game_manager.hpp"
#include "game/scenes/ui_builder.hpp"
#include "game/services/gdpr_consent_window.hpp"
#include "game/services/gdpr_window_links_click_handler.hpp"

namespace ConsentPanel {

// The header's extern declaration gives this constant external linkage; without it a const at
// namespace scope would be private to this file. The link ids (we, partners, our_apps) tell the
// links apart and are not shown to the player, so keep them when rewording or translating.
const char* const kConsentText =
    "We and our partners use data from this device to keep the game running, to see how it is played "
    "and to show you ads that suit you. Read how in <link=\"we\">our privacy policy</link> and who "
    "<link=\"partners\">our partners</link> are, or have a look at <link=\"our_apps\">our other games</link>.\n\n"
    "ACCEPT lets us use your data for analytics and personalised ads. REJECT keeps both off; the game "
    "plays the same.";

namespace {

using ui::Layout;
using ui::kWhite;

const glm::vec4 kCardBack{0.08f, 0.08f, 0.13f, 0.98f};
const glm::vec4 kAcceptGreen{0.16f, 0.68f, 0.3f, 1};
const glm::vec4 kRejectGrey{0.28f, 0.29f, 0.36f, 1};
const glm::vec4 kBodyText{0.88f, 0.89f, 0.95f, 1};

// `x` is the button's centre measured from the card's middle. At 195 and -195 with a width of 340,
// the buttons cover 25 to 365 on either side, which leaves a gap of 50 between them.
engine::Button* WideButton(engine::GameObject& parent, const char* name, float x, glm::vec4 color,
                           const char* caption) {
  engine::Image* back = ui::MakeImage(parent, name, Layout::At({0.5f, 0}, {x, 120}, {340, 140}), "button", color, true);
  engine::Text* text = ui::MakeText(back->gameObject(), "Label", Layout::Fill(), caption, 64, kWhite);
  ui::DisplayFace(*text);
  return back->gameObject().AddComponent<engine::Button>();
}

}  // namespace

// Every call makes another canvas and window. The root is left active, unlike the cheat panel,
// because the window has to wake to read its fields.
GdprConsentWindow* Build(engine::World& world, GameManager* gameManager) {
  engine::Canvas* canvas = ui::MakeCanvas(world, "ConsentCanvas", kSortingOrder);
  engine::RectTransform* rootRect = ui::MakeRect(canvas->gameObject(), "ConsentWindow", Layout::Fill());
  engine::GameObject& root = rootRect->gameObject();

  // The backdrop fades; it catches every tap that misses the card.
  engine::Image* backdrop = ui::MakeImage(root, "Backdrop", Layout::Fill(), "", {0, 0, 0, 0.7f}, true);
  backdrop->gameObject().AddComponent<engine::CanvasGroup>();
  backdrop->gameObject().AddComponent<Pylon::UI::UIFadeTransition>();

  // The card slides in from the bottom edge and leaves by it.
  engine::RectTransform* cardRect = ui::MakeRect(root, "Card", Layout::At({0.5f, 0.5f}, {0, 0}, {920, 1320}));
  engine::GameObject& card = cardRect->gameObject();
  ui::MakeImage(card, "Back", Layout::Fill(), "panel", kCardBack);
  auto* slide = card.AddComponent<Pylon::UI::UIMoveOutTransition>();
  // Only the card's rectangle moves; sliding the root would carry the backdrop off the screen with
  // it.
  slide->_rectTransform = cardRect;
  slide->_parentCanvas = canvas;
  slide->_moveOutDirection = Pylon::UI::MoveOutDirection::bottom;

  ui::MakeImage(card, "Badge", Layout::At({0.5f, 1}, {0, -20}, {170, 170}), "circle", ui::kGold);
  ui::MakeImage(card, "BadgeIcon", Layout::At({0.5f, 1}, {0, -20}, {110, 110}), "star", kWhite);
  engine::Text* title = ui::MakeText(card, "Title", Layout::At({0.5f, 1}, {0, -200}, {840, 120}), "YOUR PRIVACY", 96,
                                     ui::kGold);
  ui::DisplayFace(*title);
  engine::Text* body = ui::MakeText(card, "Body", Layout::At({0.5f, 0.5f}, {0, -45}, {800, 750}), kConsentText, 42,
                                    kBodyText, engine::TextAnchor::UpperLeft);
  body->SetLineSpacing(1.15f);
  body->SetRaycastTarget(true);  // the links take clicks
  // The handler sits on the text's own object, the one that receives the clicks, and needs the
  // text to find which link was hit.
  body->gameObject().AddComponent<GDPRWindowLinksClickHandler>()->_textWithLinks = body;

  engine::Button* accept = WideButton(card, "AcceptButton", 195, kAcceptGreen, "ACCEPT");
  engine::Button* reject = WideButton(card, "RejectButton", -195, kRejectGrey, "REJECT");

  // The window's fields are read when it wakes, so they are set before the scene's build returns.
  auto* window = root.AddComponent<GdprConsentWindow>();
  window->_acceptButton = accept;
  window->_rejectButton = reject;
  window->_showTransitionDuration = 0.45f;
  window->_hideTransitionDuration = 0.3f;
  // This is the root, not the card, so it stands for the whole dialog. With no game manager the
  // dialog is still built and returned.
  if (gameManager) gameManager->consentPanel = &root;
  return window;
}

}  // namespace ConsentPanel
