/*
 * Reduces the state of a running world to one hash per named field and then one over those hashes.
 * Of feeds a fresh Hasher for each field, always in the same order, because each hash depends on
 * the order of what goes into it. The fighters come from a cache kept per world and refilled when
 * the world's object stamp moves. Differences then pairs two digests by field name, so it does not
 * depend on that order.
 */
#include "game/match/state_digest.hpp"

#include <cstring>
#include <string_view>

#include "engine/game_object.hpp"
#include "engine/objects.hpp"
#include "engine/prefs.hpp"
#include "engine/ref.hpp"
#include "engine/random.hpp"
#include "engine/transform.hpp"
#include "engine/world.hpp"
#include "game/core/match_context.hpp"
#include "game/match/character_move.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/health_bar.hpp"

namespace {

// FNV-1a, 64 bits: stable across platforms and builds, which a stored replay relies on.
class Hasher {
 public:
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= 0x100000001b3ull;
    }
  }
  // Hashes the exact bit pattern, with no rounding or tolerance: the smallest drift shows, and 0.0
  // and -0.0 count as different.
  void Float(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Int(bits);
  }
  // Feeds eight bytes, lowest first, picked by shifts, so the byte order of the machine does not
  // matter.
  void Int(uint64_t value) {
    for (int i = 0; i < 8; ++i) {
      const unsigned char byte = static_cast<unsigned char>(value >> (8 * i));
      Bytes(&byte, 1);
    }
  }
  // The length goes in first, so that "ab" then "c" cannot hash like "a" then "bc".
  void Text(std::string_view text) {
    Int(text.size());
    Bytes(text.data(), text.size());
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The starting stamp is the highest 64-bit value, so that the first digest of a world fills the
// list.
struct DigestCache {
  uint64_t stamp = ~uint64_t(0);
  std::vector<engine::Ref<CharacterMove>> fighters;
};

void Generator(Hasher& h, const engine::RandomGenerator& generator) {
  for (uint32_t word : generator.state().words) h.Int(word);
}

}  // namespace

StateDigest StateDigest::Of(engine::World& world) {
  engine::WorldScope scope(world);
  StateDigest digest;
  auto add = [&digest](const char* name, const Hasher& h) { digest.fields.push_back({name, h.value()}); };

  // The fighters, searched for again only when the objects changed (a digest every frame of a
  // checkpoint must not cost a scan of the scene each time).
  DigestCache& cache = world.Statics<DigestCache>();
  if (cache.stamp != world.objectsStamp()) {
    cache.stamp = world.objectsStamp();
    cache.fighters.clear();
    for (CharacterMove* fighter : engine::Objects::FindObjectsOfType<CharacterMove>(true))
      cache.fighters.emplace_back(fighter);
  }
  Hasher health, positions;
  for (const engine::Ref<CharacterMove>& ref : cache.fighters) {
    const CharacterMove* fighter = ref.Get();
    // A cached reference may no longer lead to a fighter; it then adds nothing.
    if (!fighter) continue;
    if (const HealthBar* bar = fighter->healthBar.Get()) {
      health.Float(bar->maxHeath);
      health.Float(bar->currentHealth);
    }
    const glm::vec3 p = fighter->transform().position();
    positions.Float(p.x);
    positions.Float(p.y);
    positions.Float(p.z);
  }
  add("health", health);
  add("positions", positions);

  Hasher status;
  const GameManager* manager = GameManager::Existing();
  // Shifted by one so that 0 is left to mean no manager, apart from a status whose value is 0.
  status.Int(manager ? static_cast<uint64_t>(manager->status) + 1 : 0);
  add("status", status);

  Hasher level, coins;
  // Widened through a signed type, so a negative number keeps its sign bits and hashes the same
  // everywhere.
  level.Int(static_cast<uint64_t>(static_cast<int64_t>(MatchContext::Current().LevelIndex())));
  level.Int(static_cast<uint64_t>(static_cast<int64_t>(world.prefs().GetInt("Level"))));
  coins.Int(static_cast<uint64_t>(static_cast<int64_t>(world.prefs().GetInt("Coin"))));
  add("level", level);
  add("coins", coins);

  // The game's generator only: the presentation's follows what is drawn (a window culls animators a
  // headless run samples), and by design never moves a match.
  Hasher game;
  Generator(game, world.random());
  add("random", game);

  Hasher prefs;
  prefs.Text(world.prefs().Describe());
  add("prefs", prefs);

  Hasher total;
  // Takes the hashes without the names, so the order of the add calls above is part of the total.
  for (const Field& field : digest.fields) total.Int(field.hash);
  digest.total = total.value();
  return digest;
}

std::vector<std::string> StateDigest::Differences(const StateDigest& other) const {
  std::vector<std::string> names;
  for (const Field& field : fields) {
    // Stays false when the other digest has no field of this name, which reports the field as
    // different.
    bool same = false;
    for (const Field& theirs : other.fields) {
      if (theirs.name == field.name) same = theirs.hash == field.hash;
    }
    if (!same) names.push_back(field.name);
  }
  // The loop above saw only this digest's names; this one adds those found only in the other.
  for (const Field& theirs : other.fields) {
    bool known = false;
    for (const Field& field : fields) known = known || field.name == theirs.name;
    if (!known) names.push_back(theirs.name);
  }
  return names;
}
