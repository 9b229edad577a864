/*
 * Runs one spectator through its animator: Start sets the cheer, speed and look, then Update turns
 * it and draws further cheers. Start takes from the shared stream in the order cheer, speed, look,
 * and the speed also seeds its private generator, so moving a draw changes the values after it. An
 * empty ref skips just the steps that need it.
 */
#include "game/arena/audience_controller.hpp"

#include <cstdint>
#include <string>

#include "base/bit_cast.hpp"
#include "engine/random.hpp"

void AudienceController::Start() {
  float speed = 1.0f;
  engine::Animator* anim = animator.Get();
  if (anim) {
    // Nobody needs a spectator's pose while nobody sees it.
    anim->cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
    PickCheer();
    anim->speed = speed = engine::PresentationRandom::Get().Range(kMinSpeed, kMaxSpeed);
  }
  for (const auto& look : meshs) {
    if (engine::GameObject* go = look.Get()) go->SetActive(false);
  }
  engine::GameObject* shown = nullptr;
  if (!meshs.empty()) {
    // The integer range leaves out its upper end, so three looks give index 0, 1 or 2.
    if ((shown = meshs[std::size_t(engine::PresentationRandom::Get().Range(0, int(meshs.size())))].Get())) shown->SetActive(true);
  }

  const auto id = std::uint64_t(GetInstanceID());
  // Both halves of the id are folded in. Without an animator the speed stays 1, and the id alone
  // tells spectators apart.
  engine::RandomGenerator own(int(base::BitCast<std::uint32_t>(speed) ^ std::uint32_t(id) ^ std::uint32_t(id >> 32)));
  if (anim) {
    const std::string state(anim->GetCurrentAnimatorStateInfo(0).name);
    if (!state.empty()) anim->Play(state, 0, own.Range(0.0f, 1.0f));
  }
  const float height = own.Range(1.0f - kHeightSpread, 1.0f + kHeightSpread);
  const float build = own.Range(1.0f - kBuildSpread, 1.0f + kBuildSpread);
  if (shown) {
    engine::Transform& t = shown->transform();
    // Width and depth share one factor: build 0.97 and height 1.04 multiply the look's own scale
    // by (0.97, 1.04, 0.97).
    t.SetLocalScale(t.localScale() * glm::vec3(build, height, build));
  }
}

void AudienceController::Update() {
  engine::Animator* anim = animator.Get();
  if (!anim || !anim->culled()) Face();
  // This draws on each frame spent outside "Idle", not once per cheer.
  if (anim && anim->GetCurrentClipName(0) != "Idle") PickCheer();
}

void AudienceController::Face() {
  engine::Transform* target = audienceTarget.Get();
  if (!target) return;
  // The turn depends only on where the target and the spectator stand and on how the stand is
  // turned; the crowd sits still, so most frames it would write the rotation it already has.
  engine::Transform& self = transform();
  const glm::vec3 at = target->position();
  const glm::vec3 from = self.position();
  const engine::Transform* stand = self.parent();
  const glm::quat standRotation = stand ? stand->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  // The spectator's own rotation is compared too, so a turn made by other code is undone on the
  // next call.
  if (faced_ && at == facedAt_ && from == facedFrom_ && standRotation == facedStand_ &&
      self.localRotation() == facedRotation_) {
    return;
  }
  self.LookAt(at);
  faced_ = true;
  facedAt_ = at;
  facedFrom_ = from;
  facedStand_ = standRotation;
  facedRotation_ = self.localRotation();
}

void AudienceController::PickCheer() {
  if (engine::Animator* anim = animator.Get()) {
    if (!anim->HandleFits(number_)) number_ = anim->FindParameter("Number");
    anim->SetInteger(number_, engine::PresentationRandom::Get().Range(0, kCheerCount));
  }
}
