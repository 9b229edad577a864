// FighterModelOnDemand: a fighter model that is built the first time it is needed. The arena keeps
// a holder for every store fighter, the store a stand model for each and the new-move presentation
// a fighter of its own, but a visit shows only a few of them; building all of them up front would
// cost the scene's load more than the rest of the ring together. So the builders make an empty "Model" placeholder, put this component in front of
// the holder's other components (on the holder, or on the placeholder itself), and the model's
// bones, shapes and Animator are made when the object first wakes — when it is first shown.
// Whoever needs the model earlier calls Build(), which is idempotent.
#pragma once

#include <string>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/ref.hpp"
#include "game/arena/fighter_looks.hpp"
#include "game/arena/fighter_model.hpp"

class FighterModelOnDemand : public engine::Component {
 public:
  using Component::Component;

  FighterLook look;
  // The empty object that becomes the model root; unset: this component's own object.
  engine::Ref<engine::GameObject> model;
  // The animator controller under the content folder.
  std::string controller{FighterModel::kFighterController};

  void Awake() override { Build(); }

  // Builds the model unless it is built; answers its root (null when the placeholder is gone).
  engine::GameObject* Build();
  bool built() const { return built_; }

 private:
  bool built_ = false;
};
