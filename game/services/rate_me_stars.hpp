// RateMeStars: the star row of the rating panel. Each of the five stars is a button; choosing star
// i lights stars 0 to i, hides the numbers under the row and the panel's question, lifts the cover
// off the submit button and thanks the player. RateMe resets the row whenever it opens the panel
// and reads the choice when the player submits; the panel builder fills in the references.
#pragma once

#include <vector>

#include "engine/button.hpp"
#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/game_object.hpp"
#include "engine/ref.hpp"

// One star: its button and the lit star image over the dim one.
struct ButtonClass {
  engine::Ref<engine::Button> starButton;
  engine::Ref<engine::GameObject> activeStar;
};

class RateMeStars : public engine::Component {
 public:
  using Component::Component;

  std::vector<ButtonClass> stars;
  std::vector<engine::Ref<engine::GameObject>> _starNumbers;  // shown until a star is chosen
  engine::Ref<engine::GameObject> _blockerSubmit, _thankYou, _enjoy, _rateUs;

  // The chosen star's number, 1 to 5; 0 while none is chosen.
  int StarsCount() const { return _starsCount; }
  // Back to no choice: every star dim and the numbers shown again.
  void Reset();
  // What pressing star `index` (from 0) does.
  void ChooseStar(int index);

  void Start() override;

 private:
  int _starsCount = 0;
  std::vector<engine::ScopedConnection> _clicks;
};
