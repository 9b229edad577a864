// ArenaOnDemand: an arena environment that is built the first time it is shown. The main scene
// keeps a root for every environment, but a level shows one of them; building them all would cost
// each load (every level reloads the scene) the rings, stands and crowds nobody sees. So the scene
// builder makes the environment's root inactive and empty with this component on it, and the ring,
// stands, key light and crowd are made when the root first wakes — when the level table shows it,
// or anything later switches to it. Whoever needs the arena earlier calls Build(), which is
// idempotent.
#pragma once

#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/transform.hpp"
#include "game/arena/fighter_looks.hpp"
#include "game/arena/fighter_model.hpp"

class ArenaOnDemand : public engine::Component {
 public:
  using Component::Component;

  ArenaEnvironment environment;
  // The crowd's looks; each spectator's shirt takes the environment's colours.
  std::vector<FighterLook> spectators;
  // What the crowd watches.
  engine::Ref<engine::Transform> audienceTarget;
  // The spectators' animator controller under the content folder.
  std::string controller{FighterModel::kSpectatorController};

  void Awake() override { Build(); }

  // Builds the arena under this object unless it is built.
  void Build();
  bool built() const { return built_; }

 private:
  bool built_ = false;
};
