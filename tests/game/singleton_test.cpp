// Singleton<T>::Existing: it remembers a search that found nothing, yet still finds an instance
// that appears afterwards, however it appears.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/testing/test_world.hpp"
#include "game/core/singleton.hpp"

namespace {

// An empty type used by these tests alone, so what Existing finds can only be an object made here.
class Solo : public Singleton<Solo> {};

using engine::GameObject;
using engine::testing::TestWorld;

// The two steps are split around a failed search: setup runs before it and make after it, with the
// returned object carried from one to the other.
struct Appearance {
  std::string how;
  // Builds the World before the first Existing; returns the object `make` works on.
  std::function<GameObject*(TestWorld&)> setup;
  // Makes a Solo findable, where the last Existing found none.
  std::function<void(TestWorld&, GameObject*)> make;
};

TEST(SingletonExisting, FindsAnInstanceThatAppearsAfterFindingNone) {
  const std::vector<Appearance> cases = {
      {"added to an existing object", [](TestWorld& tw) { return tw.Create("plain"); },
       [](TestWorld&, GameObject* go) { go->AddComponent<Solo>(); }},
      {"made on a new object", [](TestWorld& tw) { return tw.Create("plain"); },
       [](TestWorld& tw, GameObject*) { tw.Create("new")->AddComponent<Solo>(); }},
      {"its object activated",
       [](TestWorld& tw) {
         // The component is added first and the object switched off afterwards, so a Solo does
         // exist but an inactive one must not be found.
         GameObject* go = tw.Create("held");
         go->AddComponent<Solo>();
         go->SetActive(false);
         return go;
       },
       [](TestWorld&, GameObject* go) { go->SetActive(true); }},
      {"its parent activated",
       [](TestWorld& tw) {
         // Only the holder is switched off; the child is never deactivated itself, so it must be
         // its place under an inactive parent that hides it.
         GameObject* holder = tw.Create("holder");
         tw.Create("child", holder)->AddComponent<Solo>();
         holder->SetActive(false);
         return holder;
       },
       [](TestWorld&, GameObject* go) { go->SetActive(true); }},
  };
  for (const Appearance& c : cases) {
    SCOPED_TRACE(c.how);
    TestWorld tw;
    GameObject* target = c.setup(tw);
    tw.StepFrames(1);
    EXPECT_EQ(Solo::Existing(), nullptr);
    EXPECT_EQ(Solo::Existing(), nullptr);  // the remembered answer
    // No frame is stepped between this and the next search, so the remembered miss has to give way
    // at once.
    c.make(tw, target);
    Solo* found = Solo::Existing();
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->gameObject().activeInHierarchy());
    EXPECT_EQ(Solo::Existing(), found);
  }
}

TEST(SingletonExisting, SearchesAgainAfterTheInstanceIsDestroyed) {
  TestWorld tw;
  Solo* first = tw.Create("first")->AddComponent<Solo>();
  Solo* second = tw.Create("second")->AddComponent<Solo>();
  ASSERT_EQ(Solo::Existing(), first);
  // The object is gone when this call returns, so the remembered pointer must be dropped and the
  // search must reach the second.
  tw.world().DestroyImmediate(&first->gameObject());
  EXPECT_EQ(Solo::Existing(), second);
  tw.world().DestroyImmediate(&second->gameObject());
  EXPECT_EQ(Solo::Existing(), nullptr);
  EXPECT_EQ(Solo::Existing(), nullptr);
  // Instance makes a Solo when there is none, and Existing must then return that same one despite
  // the misses just remembered.
  Solo* made = Solo::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Solo::Existing(), made);
}

}  // namespace
