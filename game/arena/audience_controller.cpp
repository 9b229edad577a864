#include "game/arena/audience_controller.hpp"

#include "engine/random.hpp"

void AudienceController::Start() {
  if (engine::Animator* anim = animator.Get()) {
    PickCheer();
    anim->speed = engine::Random::Range(kMinSpeed, kMaxSpeed);
  }
  for (const auto& look : meshs) {
    if (engine::GameObject* go = look.Get()) go->SetActive(false);
  }
  if (!meshs.empty()) {
    if (engine::GameObject* go = meshs[std::size_t(engine::Random::Range(0, int(meshs.size())))].Get()) {
      go->SetActive(true);
    }
  }
}

void AudienceController::Update() {
  if (engine::Transform* target = audienceTarget.Get()) transform().LookAt(target->position());
  engine::Animator* anim = animator.Get();
  if (anim && anim->GetCurrentClipName(0) != "Idle") PickCheer();
}

void AudienceController::PickCheer() {
  if (engine::Animator* anim = animator.Get()) anim->SetInteger("Number", engine::Random::Range(0, kCheerCount));
}
