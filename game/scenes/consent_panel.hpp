// ConsentPanel: builds the privacy-consent dialog of the main scene on a canvas of its own, over
// every screen but the loading screen: a dimmed backdrop that fades in, and a card that slides up
// from the bottom edge with the title, the text with its three links (our privacy policy, our
// partners, our other games), ACCEPT and REJECT. The card is GdprConsentWindow's; the text carries
// GDPRWindowLinksClickHandler. It sets GameManager's consentPanel so the duel holds taps while the
// dialog is up. Called once by the main scene's builder.
#pragma once

#include "engine/world.hpp"

class GameManager;
class GdprConsentWindow;

namespace ConsentPanel {

// Over the match, the store and the presentations, under the loading screen (100).
inline constexpr int kSortingOrder = 90;

// The dialog's text, with its link tags.
extern const char* const kConsentText;

GdprConsentWindow* Build(engine::World& world, GameManager* gameManager);

}  // namespace ConsentPanel
