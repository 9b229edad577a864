// The sounds the fighters' animation clips ask for by name. A name with no item in the sound list
// plays nothing and reports nothing, so a swing whose clip names a missing whoosh is simply
// silent in the ring: every name the clips pass to PlaySFX must be in content/sounds.json.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/testing/test_world.hpp"
#include "game/arena/audio_player.hpp"
#include "game/content/content.hpp"

namespace {

// The string parameter of every PlaySFX event under `j`.
void CollectPlaySfx(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    if (j.value("functionName", "") == "PlaySFX" && j.contains("stringParameter") && j["stringParameter"].is_string()) {
      out.insert(j["stringParameter"].get<std::string>());
    }
    for (const auto& [key, value] : j.items()) CollectPlaySfx(value, out);
  } else if (j.is_array()) {
    for (const auto& e : j) CollectPlaySfx(e, out);
  }
}

TEST(AudioPlayerContent, EverySoundTheFightersClipsPlayHasAnItem) {
  engine::testing::TestWorld tw;
  std::set<std::string> items;
  for (const AudioItem& item : AudioPlayer::LoadAudioList()) items.insert(item.name);
  auto fighter = content::Load("animation/fighter.json");
  ASSERT_TRUE(fighter.has_value());
  std::set<std::string> asked;
  CollectPlaySfx(*fighter, asked);
  // The clips' own swing, knock-down and fall sounds at the least.
  for (const char* name : {"Whoosh", "KnockDownVoice", "Drop"}) EXPECT_TRUE(asked.count(name)) << name;
  for (const std::string& name : asked) EXPECT_TRUE(items.count(name)) << "no sound item \"" << name << "\"";
}

}  // namespace
