// The store's fighters side by side: the player picks one of 75 by sight, so no two may look alike.
// Two looks count as told apart at a glance when they differ clearly in at least two visible parts
// (skin, hair, trunks, gloves, shoes, bulk); one recoloured part alone reads as a palette swap.
// Colours are compared in Oklab, where a distance of 0.1 is a difference seen without looking for it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/testing/test_world.hpp"
#include "game/arena/fighter_looks.hpp"

namespace {

constexpr float kClearColour = 0.1f;  // Oklab distance
constexpr float kClearBulk = 0.15f;   // a third of the 0.8 to 1.25 range

// FighterLook colours are linear RGB already, which is what Oklab starts from.
glm::vec3 Oklab(const glm::vec4& c) {
  const float l = std::cbrt(0.4122214708f * c.x + 0.5363325363f * c.y + 0.0514459929f * c.z);
  const float m = std::cbrt(0.2119034982f * c.x + 0.6806995451f * c.y + 0.1073969566f * c.z);
  const float s = std::cbrt(0.0883024619f * c.x + 0.2817188376f * c.y + 0.6299787005f * c.z);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

bool Apart(const glm::vec4& a, const glm::vec4& b) { return glm::distance(Oklab(a), Oklab(b)) >= kClearColour; }

// The parts in which `a` and `b` differ clearly. Hair counts by haircut, beard, or the colour of
// hair that shows (a bald head without a beard shows none).
std::vector<std::string> ClearDifferences(const FighterLook& a, const FighterLook& b) {
  std::vector<std::string> parts;
  if (Apart(a.skin, b.skin)) parts.push_back("skin");
  const bool hairShows = a.hairStyle != HairStyle::Bald || a.beard;
  if (a.hairStyle != b.hairStyle || a.beard != b.beard || (hairShows && Apart(a.hair, b.hair))) parts.push_back("hair");
  if (Apart(a.trunks, b.trunks)) parts.push_back("trunks");
  if (Apart(a.gloves, b.gloves)) parts.push_back("gloves");
  if (Apart(a.shoes, b.shoes)) parts.push_back("shoes");
  if (std::abs(a.bulk - b.bulk) >= kClearBulk - 1e-4f) parts.push_back("bulk");
  return parts;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text.empty() ? "nothing" : text;
}

TEST(StoreFighterLooks, EveryTwoDifferClearlyInAtLeastTwoParts) {
  engine::testing::TestWorld tw;
  const std::vector<FighterLook> store = FighterLooks::Load().storeFighters;
  ASSERT_EQ(store.size(), 75u);
  for (std::size_t i = 0; i < store.size(); ++i) {
    for (std::size_t j = i + 1; j < store.size(); ++j) {
      const std::vector<std::string> parts = ClearDifferences(store[i], store[j]);
      EXPECT_GE(parts.size(), 2u) << store[i].name << " (" << i << ") and " << store[j].name << " (" << j
                                  << ") differ clearly only in: " << Joined(parts);
    }
  }
}

TEST(StoreFighterLooks, SkinTonesSpanLightToDarkEvenly) {
  engine::testing::TestWorld tw;
  const std::vector<FighterLook> store = FighterLooks::Load().storeFighters;
  // Quarters of the range of human skin lightness, Oklab L from about 0.86 down to 0.33.
  const float bounds[] = {0.79f, 0.64f, 0.46f};
  int quarter[4] = {};
  for (const FighterLook& look : store) {
    const float lightness = Oklab(look.skin).x;
    int q = 0;
    while (q < 3 && lightness < bounds[q]) ++q;
    ++quarter[q];
  }
  for (int q = 0; q < 4; ++q) {
    EXPECT_GE(quarter[q] * 5, int(store.size())) << "quarter " << q << " (0 lightest) holds " << quarter[q];
    EXPECT_LE(quarter[q] * 10, int(store.size()) * 3) << "quarter " << q << " (0 lightest) holds " << quarter[q];
  }
}

// The measure itself: a palette swap of one part is not told apart; a second clear part is.
TEST(StoreFighterLooks, OneRecolouredPartIsNotEnough) {
  FighterLook a;
  a.skin = {0.70f, 0.45f, 0.32f, 1};
  a.trunks = {0.45f, 0.02f, 0.03f, 1};
  FighterLook nearTwin = a;
  nearTwin.skin = {0.66f, 0.42f, 0.30f, 1};  // a shade darker: not at a glance
  nearTwin.bulk = a.bulk + 0.1f;             // a little heavier: neither
  EXPECT_EQ(Joined(ClearDifferences(a, nearTwin)), "nothing");
  FighterLook swap = nearTwin;
  swap.trunks = {0.02f, 0.05f, 0.45f, 1};
  EXPECT_EQ(Joined(ClearDifferences(a, swap)), "trunks");
  FighterLook other = swap;
  other.hairStyle = HairStyle::Mohawk;
  EXPECT_EQ(Joined(ClearDifferences(a, other)), "hair, trunks");
}

}  // namespace
