/*
 * Hides all the arena models with their holders, then shows the one the stored index selects and
 * connects its animator and portrait. A bad index falls back to 0, and missing optional parts are
 * skipped.
 */
#include "game/match/player_character_selection.hpp"

#include <fmt/format.h>

#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/transform.hpp"
#include "game/match/character_move.hpp"
#include "game/match/unit_animator.hpp"

namespace {
// Null when the model sits at the scene root.
engine::GameObject* HolderOf(engine::GameObject* model) {
  engine::Transform* parent = model->transform().parent();
  return parent ? &parent->gameObject() : nullptr;
}
}  // namespace

void PlayerCharacterSelection::Awake() {
  for (auto& model : characters) {
    if (!model) continue;
    model->SetActive(false);
    if (engine::GameObject* holder = HolderOf(model.Get())) holder->SetActive(false);
  }
  int selected = engine::Prefs::GetInt("SelectedCharacter");
  if (selected < 0 || selected >= int(characters.size()) || !characters[std::size_t(selected)]) {
    // A store that shrank, or an edited preference: fall back to the first fighter rather than an
    // empty ring.
    engine::Log::Error(fmt::format("SelectedCharacter {} names no arena fighter; showing fighter 0", selected), this);
    selected = 0;
  }
  // With an empty list, index 0 already failed the check above and was reset to 0, so this return
  // prevents an out-of-range read.
  if (characters.empty() || !characters[std::size_t(selected)]) return;
  engine::GameObject* model = characters[std::size_t(selected)].Get();
  engine::GameObject* holder = HolderOf(model);
  if (holder) holder->SetActive(true);
  model->SetActive(true);
  currentCharacter = model;
  if (CharacterMove* fighter = characterMove.Get(); fighter && holder) {
    fighter->animator = holder->GetComponent<UnitAnimator>();
  }
  // The portrait list may be shorter than the model list; the image then keeps its present sprite.
  if (characterHeadImage && std::size_t(selected) < characterImageList.size()) {
    characterHeadImage->SetSprite(characterImageList[std::size_t(selected)]);
  }
}
