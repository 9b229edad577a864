// CoinMoveManager: the coin flight. A handful of coin images burst out of a point, scatter, then
// fly one after another to the balance display, whose number counts up as they land; the caller
// hears when it is over. It changes no balance itself. Interface input is blocked meanwhile.
// A Singleton in the main scene; the images and the blocker are shared by every call.
#pragma once

#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/game_object.hpp"
#include "engine/rect_transform.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "engine/text.hpp"
#include "game/core/singleton.hpp"

class CoinMoveManager : public Singleton<CoinMoveManager> {
 public:
  using Singleton<CoinMoveManager>::Singleton;

  std::vector<engine::Ref<engine::GameObject>> coinImages;  // launch order; at least one
  float moveSpeed = 1.5f;  // a leg of the flight lasts 1 / moveSpeed game seconds
  float radius = 120;      // half-width of the scatter square around the start point
  engine::Ref<engine::GameObject> blocker;  // full-screen input blocker while the coins fly

  // Plays one flight from globalStartPos to globalTargetPos (world positions of the interface),
  // counting coinText from startValue to targetValue; moveDoneAction runs once at the end.
  void MoveCoins(glm::vec3 globalStartPos, glm::vec3 globalTargetPos, engine::Ref<engine::Text> coinText,
                 int startValue, int targetValue, std::function<void()> moveDoneAction);

  // Moves `rect` (keeping its anchors and size) so that its pivot sits on screen pixel `pixel`.
  static void PlaceOnScreen(engine::RectTransform& rect, glm::vec2 pixel);

  // True while a flight is under way.
  bool flying() const { return _flying; }

  void Start() override;

 private:
  engine::Routine Flight(glm::vec3 start, glm::vec3 target, engine::Ref<engine::Text> coinText, int startValue,
                         int targetValue, std::function<void()> done);
  engine::Routine Launch(engine::Ref<engine::Text> coinText, int startValue, int targetValue,
                         std::function<void()> done);
  engine::Routine CoinFlight(int i, engine::Ref<engine::Text> coinText, int startValue, int targetValue,
                             std::function<void()> lastLanded);

  std::vector<glm::vec3> _starts, _scatter, _targets;
  bool _flying = false;
};
