#include "game/match/level_manager.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"
#include "engine/transform.hpp"
#include "game/core/match_context.hpp"
#include "game/progression/coin_math.hpp"
#include "game/services/event_manager.hpp"
#include "game/services/game_parameters.hpp"

namespace {

constexpr float kMinimumSpeed = 1.0f;
constexpr float kMaximumSpeed = 2.5f;
constexpr int kNoTestLevel = -1;
// The reward from this index on adds "score_inc2" steps to the coin authored in the entry before.
constexpr int kSecondRewardStart = 36;
constexpr int kFirstRewardStart = 3;

// The sum of i / divisor (truncated) for i from 0 below count, count >= 0; 0 for divisor 0, where
// the power increment does not grow. Exact for every int count: it stays below 2^62.
int64_t QuotientSum(int count, int divisor) {
  if (divisor == 0 || count <= 0) return 0;
  const int64_t d = divisor < 0 ? -static_cast<int64_t>(divisor) : divisor;
  const int64_t whole = count / d;  // complete runs of d equal quotients: 0, 1, ..., whole - 1
  const int64_t rest = count % d;   // the last, partial run, each with the quotient `whole`
  const int64_t sum = d * (whole * (whole - 1) / 2) + whole * rest;
  return divisor < 0 ? -sum : sum;
}

void SetShown(engine::GameObject& look, bool shown) {
  look.SetActive(shown);
  if (engine::Transform* parent = look.transform().parent()) parent->gameObject().SetActive(shown);
}

}  // namespace

void LevelManager::Awake() {
  if (!engine::Prefs::HasKey("Level")) engine::Prefs::SetInt("Level", 0);
  levelIndex = engine::Prefs::GetInt("Level");
  if (levelIndex < 0) {
    // Only a hand-edited store gets here; a negative index would pick no look and no environment.
    engine::Log::Error("LevelManager: stored \"Level\" " + std::to_string(levelIndex) +
                           " is negative; playing level index 0",
                       this);
    levelIndex = 0;
  }

  for (int milestone : completeLevelIndexs) {
    if (milestone == levelIndex) {
      EventManager::CompleteLevel(levelIndex);
      break;
    }
  }

  upgrades_inc = GameParameters::GetInt("upgrades_inc");
  upgrades_jump = GameParameters::GetInt("upgrades_jump");

  // The reader holds it to -1 (play the stored level) up to the highest index built exactly.
  const int testLevel = GameParameters::GetInt("test_level");
  if (testLevel > kNoTestLevel) levelIndex = testLevel;

  if (levels.empty()) {
    engine::Log::Error("LevelManager: the level table is empty; playing an untuned level", this);
    levels.emplace_back();
  }
  BuildLevel(levelIndex);
  current = &levels[0];

  // The upgrades report events with the level and pay its reward, and sit below the match.
  MatchContext& context = MatchContext::Current();
  engine::Ref<LevelManager> self(this);
  context.levelIndex = [self] { return self ? self->levelIndex : 0; };
  context.levelCoin = [self]() -> std::optional<int> {
    if (!self || !self->current) return std::nullopt;
    return self->current->coin;
  };

  ShowLook();
  ShowEnvironment();
}

void LevelManager::BuildLevel(int n) {
  if (levels.empty()) levels.emplace_back();
  Level& level = levels[0];

  increase1 = GameParameters::GetInt("score_inc1");
  increase2 = GameParameters::GetInt("score_inc2");

  // Health and power are the base plus a sum over the levels before n, taken in closed form so a
  // level of any index costs the same to build. The sums are whole numbers, added to the base once;
  // that gives the figures a level-by-level single-precision sum gives while they stay below 2^24
  // (up to GameParameters::kMaxLevelIndex at the default base), which the player's upgrades, grown
  // by the same steps, also match.
  if (!engine::Prefs::HasKey("DefaultHP")) engine::Prefs::SetFloat("DefaultHP", 100.0f);
  const float baseHealth = engine::Prefs::GetFloat("DefaultHP");
  const double levels64 = n > 0 ? static_cast<double>(n) : 0.0;
  // The sum of (i + 30) for i below n.
  const double healthSteps = 30.0 * levels64 + levels64 * (levels64 - 1.0) / 2.0;
  const float health = n > 0 ? static_cast<float>(static_cast<double>(baseHealth) + healthSteps) : baseHealth;

  if (!engine::Prefs::HasKey("DefaultEnemyPowerMultiplier")) {
    engine::Prefs::SetFloat("DefaultEnemyPowerMultiplier", 35.0f);
  }
  float power = engine::Prefs::GetFloat("DefaultEnemyPowerMultiplier");
  const int fixedCount = static_cast<int>(std::min<std::size_t>(fixedUpgradeValues.size(), 5));
  // The authored increments of the first levels, at most five of them.
  for (int i = 0; i < std::min(n, fixedCount); ++i) power += fixedUpgradeValues[static_cast<std::size_t>(i)];
  if (n > fixedCount) {
    const double steps = static_cast<double>(QuotientSum(n, upgrades_jump) - QuotientSum(fixedCount, upgrades_jump));
    const double growth = 12.0 * static_cast<double>(n - fixedCount) + static_cast<double>(upgrades_inc) * steps;
    power = static_cast<float>(static_cast<double>(power) + growth);
  }

  int64_t coin = defaultCoin;
  if (n >= kSecondRewardStart) {
    int64_t authored = 0;
    if (levels.size() > static_cast<std::size_t>(kSecondRewardStart - 1)) {
      authored = levels[kSecondRewardStart - 1].coin;
    } else {
      engine::Log::Error("LevelManager: the level table has " + std::to_string(levels.size()) +
                             " entries; the reward of level index " + std::to_string(n) +
                             " needs entry 35 and counts it as 0",
                         this);
    }
    coin += static_cast<int64_t>(increase2) * (n - (kSecondRewardStart - 1)) + authored;
  } else if (n >= kFirstRewardStart) {
    coin += static_cast<int64_t>(increase1) * (n - kFirstRewardStart);
  }
  level.coin = CoinMath::Saturate(coin);

  level.speed = std::clamp(level.speed + increaseSpeedValue * static_cast<float>(n), kMinimumSpeed, kMaximumSpeed);
  level.enemyHealth = health;
  level.enemyPowerMultiplier = power;
}

void LevelManager::ShowLook() {
  for (const engine::Ref<engine::GameObject>& look : characters) {
    if (look) SetShown(*look, false);
  }
  const int count = static_cast<int>(characters.size());
  if (count == 0) {
    engine::Log::Error("LevelManager: no bot looks are set; the bot shows none", this);
    currentCharacterIndex = 0;
    return;
  }
  currentCharacterIndex = levelIndex < count ? levelIndex : engine::Random::Range(0, count);
  if (engine::GameObject* look = characters[static_cast<std::size_t>(currentCharacterIndex)].Get()) {
    SetShown(*look, true);
  }
  if (static_cast<std::size_t>(currentCharacterIndex) < enemyImages.size()) {
    if (enemyHeadImage) enemyHeadImage->SetSprite(enemyImages[static_cast<std::size_t>(currentCharacterIndex)]);
  } else {
    engine::Log::Error("LevelManager: look " + std::to_string(currentCharacterIndex) + " has no portrait", this);
  }
}

void LevelManager::ShowEnvironment() {
  for (const engine::Ref<engine::GameObject>& env : envs) {
    if (env) env->SetActive(false);
  }
  if (envs.empty()) {
    engine::Log::Error("LevelManager: no arena environments are set", this);
    return;
  }
  if (engine::GameObject* env = envs[static_cast<std::size_t>(levelIndex) % envs.size()].Get()) env->SetActive(true);
}

void LevelManager::NextLevel(int /*multiplier*/) {
  ++levelIndex;
  if (levelIndex >= 0 && static_cast<std::size_t>(levelIndex) < levels.size()) {
    current = &levels[static_cast<std::size_t>(levelIndex)];
  }
  engine::Prefs::SetInt("Level", levelIndex);

  ++currentCharacterIndex;
  const int count = static_cast<int>(characters.size());
  if (currentCharacterIndex >= count) currentCharacterIndex = engine::Random::Range(0, count);
  engine::Prefs::SetInt("CurrentCharacterIndex", currentCharacterIndex);
}

void LevelManager::NextCharacter() {}
