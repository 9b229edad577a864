// RatePanel: builds the rating prompt of the main scene — its own canvas over the match's screens
// and result screens, a full-screen backdrop that catches every tap while the prompt is up, and
// the card: "ENJOYING THE FIGHT?" with "Tap a star to rate us", five stars numbered 1 to 5, a
// RATE button under a cover until a star is chosen, a close button, and "THANK YOU!" once a star
// is chosen. It makes RateMe with its star row, subscribes it to the match controller's victory and
// hands the backdrop to the controller as its ratePanel, so the duel holds its taps while the
// prompt is open or closing. The main scene builder calls Build once per load.
#pragma once

#include "engine/game_object.hpp"

class GameManager;
class RateMe;

namespace RatePanel {

// Builds the prompt, closed; null `gameManager`: built but never offered on a victory.
RateMe* Build(engine::World& world, GameManager* gameManager);

// The card's buttons, found under RateMe's panel; null when there is none.
engine::GameObject* SubmitButton(const RateMe& rate);
engine::GameObject* CloseButton(const RateMe& rate);

}  // namespace RatePanel
