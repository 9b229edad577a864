#include "game/match/character_move.hpp"

#include <algorithm>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/objects.hpp"
#include "engine/random.hpp"
#include "engine/time.hpp"
#include "engine/transform.hpp"
#include "game/arena/audio_player.hpp"
#include "game/arena/cam_shake.hpp"
#include "game/arena/camera_follow.hpp"
#include "game/arena/object_pooler.hpp"
#include "game/arena/simple_blob_shadow.hpp"
#include "game/content/content.hpp"
#include "game/core/game_status.hpp"
#include "game/core/match_context.hpp"
#include "game/match/health_bar.hpp"
#include "game/match/slow_motion_delay.hpp"
#include "game/match/unit_animator.hpp"

namespace {

constexpr std::string_view kMovesFile = "fighters/moves.json";
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

constexpr float kHitRecoverSeconds = 0.5f;    // a hit fighter is ready again after this
constexpr float kBlockRecoverSeconds = 0.15f; // a blocking fighter likewise
constexpr float kStandUpSeconds = 1.3f;       // from "StandUp" until the fighter stands
constexpr float kRetrySeconds = 0.1f;         // waiting for both fighters to be ready
constexpr float kEffectSeconds = 0.5f;        // life of a hit or block effect
constexpr float kSlowMotionSeconds = 1.0f;    // real seconds of a finisher's slow motion
constexpr float kOnDieDelay = 0.5f;           // game seconds from the camera swing to onDie

// Takes the effect `name` from the pool, shows it at `worldPosition` and hands it back after
// kEffectSeconds. A move without an effect name shows nothing.
void ShowEffect(const std::string& name, glm::vec3 worldPosition) {
  if (name.empty()) return;
  ObjectPooler* pool = ObjectPooler::Instance();
  engine::GameObject* fx = pool ? pool->GetObject(name) : nullptr;
  if (!fx) return;
  fx->transform().SetPosition(worldPosition);
  fx->SetActive(true);
  pool->TimeToLive(fx, kEffectSeconds);
}

void PlayAt(const std::string& name, glm::vec3 worldPosition) {
  if (name.empty()) return;
  if (AudioPlayer* player = AudioPlayer::Instance()) player->playSFXAtPosition(name, worldPosition);
}

// A heavy blow that lands shakes the main camera, when it has the shake.
void HeavyShake() {
  engine::Camera* camera = engine::Camera::main();
  if (CamShake* shake = camera ? camera->GetComponent<CamShake>() : nullptr) shake->HeavyShake(CharacterMove::kHeavyShake);
}

// The match's status gate: fighters act only while an attack is under way.
bool Attacking() { return MatchContext::Current().Status() == GameStatus::START; }

}  // namespace

void CharacterMove::Start() {
  animator = GetComponentInChildren<UnitAnimator>();
  if (!animator) engine::Log::Error("CharacterMove '" + gameObject().name() + "' has no active UnitAnimator", this);
  for (CharacterMove* other : engine::Objects::FindObjectsOfType<CharacterMove>()) {
    if (other != this) {
      otherPuncher = other;
      break;
    }
  }
  if (engine::Camera* camera = engine::Camera::main()) slowMotionDelay = camera->GetComponent<SlowMotionDelay>();
  if (!slowMotionDelay) slowMotionDelay = engine::Objects::FindObjectOfType<SlowMotionDelay>();
  if (!healthBar) engine::Log::Error("CharacterMove '" + gameObject().name() + "' has no healthBar", this);

  startPoint = transform().position();
  if (transform().eulerAngles().y > 180.0f) lookAtDir = glm::vec3(-1.0f, 0.0f, 0.0f);

  // The shadow stays on the floor under the model's last bone (the hips) rather than riding
  // along with the root through jumps and falls.
  SimpleBlobShadow* shadow = GetComponentInChildren<SimpleBlobShadow>(true);
  UnitAnimator* driver = animator.Get();
  if (shadow && driver && driver->transform().childCount() > 0) {
    engine::Transform& holder = driver->transform();
    shadow->transform().SetParent(nullptr, true);
    shadow->SetFollowBone(holder.GetChild(holder.childCount() - 1));
  }

  readyForAttack = true;
  isDead = false;
}

void CharacterMove::Combo(int count, const std::vector<Hit>& actions) {
  index = 0;
  if (&actions != &punches) punches.assign(actions.begin(), actions.end());
  attackNum = -1;
  maxPunchCount = count == 0 ? int(punches.size()) : count;
  onComboStarted.Invoke(std::min(maxPunchCount, int(punches.size())));
}

bool CharacterMove::SequenceDone() const { return index >= int(punches.size()) || index >= maxPunchCount; }

void CharacterMove::Attack(std::function<void()> attackDone, std::function<void()> comboDone, int loop) {
  if (!Attacking() || isDead) return;
  if (SequenceDone()) {
    if (comboDone) comboDone();
    return;
  }
  UnitAnimator* driver = animator.Get();
  CharacterMove* other = otherPuncher.Get();
  if (!driver || !other) {
    // Nobody to animate or nobody to hit: end the combo rather than leave the turn hanging.
    engine::Log::Error("CharacterMove '" + gameObject().name() + "' cannot attack without an animator and an opponent", this);
    index = int(punches.size());
    if (comboDone) comboDone();
    return;
  }

  if (knockDown) {
    driver->StandUp();
    Later(kStandUpSeconds, [this, attackDone, comboDone] {
      knockDown = false;
      Attack(attackDone, comboDone, 0);
    });
    return;
  }

  const float distance = glm::distance(transform().position(), other->transform().position());
  if ((distance > kMaxAttackDistance || distance < kMinAttackDistance) && loop < kMaxApproaches) {
    engine::Ref<CharacterMove> self(this);
    driver->MoveToOther(other->transform(), [self, attackDone, comboDone, loop] {
      if (CharacterMove* me = self.Get()) me->Attack(attackDone, comboDone, loop + 1);
    });
    return;
  }

  if (readyForAttack && other->readyForAttack) {
    // A reset restarts the chains. A run of resets counts as one, so a sequence that holds two in
    // a row still ends its turn instead of stopping at the second.
    bool reset = false;
    while (!SequenceDone() && punches[std::size_t(index)] == Hit::Reset) {
      if (reset) engine::Log::Warning("CharacterMove: a second Reset in a row was skipped", this);
      reset = true;
      attackNum = -1;
      ++index;
    }
    if (SequenceDone()) {
      if (comboDone) comboDone();
      return;
    }
    DoAction(punches[std::size_t(index)], attackDone, comboDone);
    ++index;
    return;
  }

  Later(kRetrySeconds, [this, attackDone, comboDone] { Attack(attackDone, comboDone, 0); });
}

const DamageObject* CharacterMove::AdvanceChain(const std::vector<DamageObject>& chain) {
  if (chain.empty()) return nullptr;
  attackNum = lastAttack ? attackNum + 1 : 0;
  if (attackNum < 0 || attackNum >= int(chain.size())) attackNum = 0;
  return &chain[std::size_t(attackNum)];
}

void CharacterMove::DoAction(Hit action, std::function<void()> attackDone, std::function<void()> comboDone) {
  if (!Attacking()) return;
  CharacterMove* other = otherPuncher.Get();
  const bool otherDown = other && other->knockDown;
  if (action == Hit::JumpKick && otherDown) action = Hit::Kick;
  if (action != lastAttackAction) attackNum = -1;

  const DamageObject* move = nullptr;
  switch (action) {
    case Hit::Punch:
      if (otherDown) {
        move = &groundPunchData;
        attackNum = -1;
      } else {
        move = AdvanceChain(punchCombo);
      }
      break;
    case Hit::Kick:
      if (otherDown) {
        move = &groundKickData;
        attackNum = -1;
      } else {
        move = AdvanceChain(kickCombo);
      }
      break;
    case Hit::JumpKick:
      move = &jumpKickData;
      break;
    case Hit::Reset:
    default:
      return;
  }

  if (!move || move->animTrigger.empty()) {
    // Unplayable content. Passing on to the next entry keeps the turn going; a move that never
    // calls back would freeze the match.
    engine::Log::Error("CharacterMove '" + gameObject().name() + "': a move without animTrigger was skipped", this);
    const bool more = index < int(punches.size()) - 1 && index < maxPunchCount - 1;
    Later(0.0f, more ? attackDone : comboDone);
    return;
  }

  if (action == Hit::JumpKick) {
    readyForAttack = false;
    if (UnitAnimator* driver = animator.Get()) {
      driver->Jump(true, [this] {
        if (!isDead) readyForAttack = true;
      });
    }
  }
  DoAttack(*move, action, std::move(attackDone), std::move(comboDone));
}

void CharacterMove::DoAttack(const DamageObject& move, Hit kind, std::function<void()> attackDone,
                             std::function<void()> comboDone) {
  if (UnitAnimator* driver = animator.Get()) driver->SetTrigger(move.animTrigger);
  if (!move.striker.empty()) StepIntoReach();
  lastAttack = move;
  lastAttackAction = kind;
  const bool more = index < int(punches.size()) - 1 && index < maxPunchCount - 1;
  Later(move.duration, more ? std::move(attackDone) : std::move(comboDone));
}

void CharacterMove::DamageOther() {
  if (!lastAttack) return;
  CharacterMove* other = otherPuncher.Get();
  if (!other) return;
  UnitAnimator* driver = animator.Get();
  std::optional<glm::vec3> contact;
  if (driver && !lastAttack->striker.empty()) contact = driver->StrikePoint(lastAttack->striker);
  other->HitBy(*lastAttack, contact);
}

void CharacterMove::HitBy(const DamageObject& d) { HitBy(d, std::nullopt); }

void CharacterMove::HitBy(const DamageObject& d, std::optional<glm::vec3> contact) {
  MatchContext& services = MatchContext::Current();
  UnitAnimator* driver = animator.Get();
  HealthBar* bar = healthBar.Get();
  const glm::vec3 position = transform().position();
  readyForAttack = false;
  // The push goes the way the blow travelled: away from the attacker, along the floor.
  glm::vec3 away = -lookAtDir;
  if (CharacterMove* attacker = otherPuncher.Get(); attacker && contact) {
    glm::vec3 along = position - attacker->transform().position();
    along.y = 0;
    if (glm::length(along) > 1e-3f) away = glm::normalize(along);
  }

  if (defendCount >= 1) {
    ReadyAfter(kBlockRecoverSeconds);
    if (driver) driver->Defend();
    // A blocked blow meets the gloves: the spark goes between them, where the shell takes it.
    glm::vec3 guardAt = contact.value_or(position + kUp * 1.6f + transform().right() * 0.25f);
    if (contact && driver) {
      const std::optional<glm::vec3> left = driver->StrikePoint("Glove.L");
      const std::optional<glm::vec3> right = driver->StrikePoint("Glove.R");
      if (left && right) guardAt = 0.5f * (*left + *right);
    }
    ShowEffect(defendFX, guardAt);
    if (d.backForce > 0) AddForce(d.backForce, away);
    PlayAt("DefendHit", position + kUp);
    --defendCount;
    bool died = false;
    if (bar) {
      bar->ChangeHealth(0.0f, false);
      // A fighter revived at no health falls to whatever reaches it, blocked or not.
      if (bar->value <= 0) {
        Die(OpponentDance());
        died = true;
      }
    }
    Report(died ? BlowTaken::Outcome::Death : BlowTaken::Outcome::Blocked, 0.0f, guardAt, d);
    return;
  }

  const glm::vec3 effectAt = contact.value_or(position + kUp * (knockDown ? 1.0f : 1.8f));
  ShowEffect(d.hitFx, effectAt);
  float damage = 0.0f;
  if (bar) {
    CharacterMove* attacker = otherPuncher.Get();
    const float attackerPower = attacker ? attacker->powerMultiplier : 1.0f;
    // The landing moves share the attack's power; a count below 1 would divide by zero.
    const int landing = std::max(1, services.HowManyHit());
    damage = d.damage * attackerPower * (services.PowerPercente() / float(landing));
    bar->ChangeHealth(-damage, false);
    if (bar->value <= 0) {
      HeavyShake();
      Die(OpponentDance());
      Report(BlowTaken::Outcome::Death, damage, effectAt, d);
      return;
    }
  }

  const float r1 = engine::Random::Range(0.001f, 1.0f);
  if (d.knockDown && r1 <= knockDownRatio) {
    const float r2 = engine::Random::Range(0.001f, 1.0f);
    readyForAttack = false;
    knockDown = true;
    const bool up = d.slowMotionEffect ? r2 <= standUpRatio : true;
    engine::Ref<CharacterMove> self(this);
    auto landed = [self, up] {
      CharacterMove* me = self.Get();
      if (!me || me->isDead) return;
      if (up) {
        me->Later(kStandUpSeconds, [me] {
          if (me->isDead) return;
          me->readyForAttack = true;
          me->knockDown = false;
        });
      } else {
        // Stays down until the walk back at the change of turn gets it up.
        me->readyForAttack = true;
      }
    };
    if (driver) {
      driver->KnockDown(d.knockDownForce, up, landed);
    } else {
      landed();
    }
    if (d.slowMotionEffect) {
      if (SlowMotionDelay* slow = slowMotionDelay.Get()) slow->StartSlowMotionDelay(kSlowMotionSeconds);
    }
    HeavyShake();
    Report(BlowTaken::Outcome::KnockDown, damage, effectAt, d);
    return;
  }

  if (d.slowMotionEffect) HeavyShake();
  if (!knockDown && driver) {
    if (contact) {
      driver->Hit(contact->y);
    } else {
      driver->Hit();
    }
  }
  if (d.backForce > 0) AddForce(d.backForce, away);
  ReadyAfter(kHitRecoverSeconds);
  PlayAt(d.soundFx, position + kUp);
  PlayAt("PlayerHit", position + kUp);
  Report(BlowTaken::Outcome::Hit, damage, effectAt, d);
}

void CharacterMove::Report(BlowTaken::Outcome outcome, float damage, glm::vec3 where, const DamageObject& d) {
  BlowTaken blow;
  blow.outcome = outcome;
  blow.damage = damage;
  blow.where = where;
  blow.heavy = d.knockDown;
  blow.finisher = d.slowMotionEffect;
  onBlowTaken.Invoke(blow);
}

void CharacterMove::Die(std::function<void()> danceAction) {
  // One death per life: a second blow on the fallen fighter must not swing the camera and raise
  // onDie again. A revival clears isDead, so the revived fighter can die once more.
  if (isDead) return;
  UnitAnimator* driver = animator.Get();
  if (!knockDown) {
    if (driver) driver->Die();
    knockDown = true;
  }
  isDead = true;
  readyForAttack = false;
  if (driver) driver->Dead();

  const bool isBot = gameObject().name() == "Bot";
  engine::Ref<CharacterMove> self(this);
  auto afterSwing = [self, danceAction] {
    if (danceAction) danceAction();
    CharacterMove* me = self.Get();
    if (!me || me->onDie.Count() == 0) return;
    me->Later(kOnDieDelay, [me] { me->onDie.Invoke(); });
  };
  if (CameraFollow* camera = CameraFollow::Instance()) {
    camera->SuccessCameraMovement(isBot, afterSwing);
  } else {
    afterSwing();
  }
}

std::function<void()> CharacterMove::OpponentDance() {
  engine::Ref<CharacterMove> other = otherPuncher;
  return [other] {
    if (CharacterMove* winner = other.Get()) {
      if (UnitAnimator* driver = winner->animator.Get()) driver->Dance();
    }
  };
}

void CharacterMove::SetHealth(float value) {
  if (HealthBar* bar = healthBar.Get()) bar->ResetHealth(value);
}

void CharacterMove::MoveToStart(std::function<void()> done) {
  if (UnitAnimator* driver = animator.Get()) {
    driver->MoveToPosition(startPoint, knockDown, std::move(done));
  } else {
    transform().SetPosition(startPoint);
    if (done) done();
  }
}

void CharacterMove::AddForce(float force, glm::vec3 direction) {
  if (!isActiveAndEnabled()) return;
  StartRoutine(AddForceRoutine(force, direction));
}

void CharacterMove::StepIntoReach() {
  CharacterMove* other = otherPuncher.Get();
  if (!other || !isActiveAndEnabled()) return;
  glm::vec3 toOther = other->transform().position() - transform().position();
  toOther.y = 0;
  const float d = glm::length(toOther);
  if (d < 1e-3f) return;
  const float step = std::clamp(d - kStrikeDistance, -kMaxReachStep, kMaxReachStep);
  if (std::abs(step) < 0.005f) return;
  StartRoutine(ReachStepRoutine(toOther / d * step));
}

engine::Routine CharacterMove::ReachStepRoutine(glm::vec3 step) {
  // Eased in and out, so the step reads as footwork rather than a slide; after the blow the
  // fighter steps back to where it stood, so where the fighters stand between moves (and with it
  // every walk the duel makes) stays what the approach made it.
  auto ease = [](float x) { return x * x * (3.0f - 2.0f * x); };
  for (const float direction : {1.0f, -1.0f}) {
    float t = 0.0f;
    while (t < 1.0f) {
      const float next = std::min(1.0f, t + engine::Time::deltaTime() / kReachStepSeconds);
      transform().SetPosition(transform().position() + direction * step * (ease(next) - ease(t)));
      t = next;
      co_await engine::NextFrame{};
    }
    if (direction > 0) co_await engine::WaitSeconds{kReachHoldSeconds};
  }
}

engine::Routine CharacterMove::AddForceRoutine(float force, glm::vec3 direction) {
  constexpr float kSpeed = 8.0f;
  float t = 0.0f;
  while (t < 1.0f) {
    const float dt = engine::Time::deltaTime();
    transform().SetPosition(transform().position() + direction * (dt * force * kSpeed / 5.0f));
    t += dt * kSpeed;
    co_await engine::NextFrame{};
  }
}

void CharacterMove::MissAttack(std::function<void()> comboDone) {
  ++index;
  if (comboDone) comboDone();
}


void CharacterMove::ReadyAfter(float seconds) {
  Later(seconds, [this] {
    if (!isDead) readyForAttack = true;
  });
}

// --- Content ----------------------------------------------------------------------------------

bool CharacterMove::LoadMoves(const nlohmann::json& json, std::string_view fighter, std::string_view file) {
  std::string setName = "default";
  if (json.is_object()) {
    if (auto table = json.find("fighters"); table != json.end() && table->is_object()) {
      setName = content::Field<std::string>(*table, fighter, setName, file, "fighters");
    }
  }
  const nlohmann::json* sets = nullptr;
  if (json.is_object()) {
    if (auto it = json.find("sets"); it != json.end() && it->is_object()) sets = &*it;
  }
  if (!sets) {
    content::Error(file, "sets", "is missing");
    return false;
  }
  auto found = sets->find(setName);
  if (found == sets->end() || !found->is_object()) {
    content::Error(file, "sets." + setName, "is missing");
    return false;
  }
  const nlohmann::json& set = *found;
  const std::string where = "sets." + setName;

  defendFX = content::Field<std::string>(set, "defendFX", std::string(), file, where);
  auto chain = [&](const char* key, std::vector<DamageObject>& out) {
    out.clear();
    const std::string at = where + "." + key;
    auto it = set.find(key);
    if (it == set.end() || !it->is_array() || it->empty()) {
      content::Error(file, at, "is not a list of moves");
      return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      out.push_back(DamageObject::FromJson((*it)[i], file, at + "[" + std::to_string(i) + "]"));
    }
  };
  chain("punchCombo", punchCombo);
  chain("kickCombo", kickCombo);
  auto single = [&](const char* key, DamageObject& out) {
    auto it = set.find(key);
    if (it == set.end()) {
      content::Error(file, where + "." + key, "is missing");
      out = DamageObject{};
      return;
    }
    out = DamageObject::FromJson(*it, file, where + "." + key);
  };
  single("jumpKick", jumpKickData);
  single("groundPunch", groundPunchData);
  single("groundKick", groundKickData);
  return true;
}

bool CharacterMove::LoadMovesFromContent() {
  std::shared_ptr<const nlohmann::json> doc = content::Document(kMovesFile);
  return doc && LoadMoves(*doc, gameObject().name(), kMovesFile);
}
