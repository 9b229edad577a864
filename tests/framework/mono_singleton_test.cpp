/*
 * Exercises the one-instance bookkeeping of Pylon::MonoSingleton through a small component that
 * counts its Init calls. A component's creation step records it and runs Init, or removes its own
 * object when another is already recorded. Instance and CreateInstance answer from the record;
 * without one they search the live objects, and that search is what logs. The tests reach the
 * unrecorded state by quitting the world or by working inside Build, where creation steps are held
 * back.
 */
#include "framework/core/mono_singleton.hpp"

#include <gtest/gtest.h>

#include "engine/scenes.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"

namespace singleton_test {

// The named namespace gives the type the qualified name that the log constants spell out, while an
// object made by CreateInstance is called just "Service".
class Service : public Pylon::MonoSingleton<Service> {
 public:
  int inits = 0;

 protected:
  void Init() override { ++inits; }
};

}  // namespace singleton_test

namespace {

using engine::LogLevel;
using singleton_test::Service;

constexpr const char* kNotCreated = "[MonoSingleton] You are trying to get not created instance of singleton_test::Service";
// The two groups differ on purpose in punctuation: lines logged through Instance have no colon
// after the tag, those logged through CreateInstance do.
constexpr const char* kTooManyOnGet =
    "[MonoSingleton] Something went really wrong - there should never be more than 1 singleton_test::Service!";
constexpr const char* kAlreadyExisting =
    "[MonoSingleton]: You trying to create instance of singleton_test::Service, but it is already existing!";
constexpr const char* kTooManyOnCreate =
    "[MonoSingleton]: Something went really wrong - there should never be more than 1 singleton_test::Service!";

class MonoSingletonTest : public ::testing::Test {
 protected:
  MonoSingletonTest() {
    world.world().scenes().Register(0, "Preloader", [](engine::World&) {});
    world.world().scenes().Register(1, "Main", [](engine::World& w) { w.CreateGameObject("Ring"); });
  }
  // A Service on a new object of the active scene (its creation step runs at once).
  Service* Place(const std::string& name) { return world.Create(name)->AddComponent<Service>(); }

  engine::testing::TestWorld world;
  // Built from `world`, so it has to be declared after it.
  engine::testing::LogCapture log{world.world()};
};

TEST_F(MonoSingletonTest, CreateInstanceMakesAnObjectNamedAfterTheTypeThatSurvivesASceneLoad) {
  ASSERT_FALSE(Service::HasInstance());
  Service* service = Service::CreateInstance(true);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->gameObject().name(), "Service");
  EXPECT_EQ(service->inits, 1);
  EXPECT_EQ(Service::CreateInstance(true), service);
  EXPECT_EQ(Service::Instance(), service);

  world.world().scenes().LoadScene(1);
  world.StepFrames(2);
  EXPECT_TRUE(Service::HasInstance());
  EXPECT_EQ(Service::Instance(), service);
  EXPECT_EQ(service->inits, 1);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}

TEST_F(MonoSingletonTest, AnInstanceMadeWithoutKeepingIsGoneAfterASceneLoad) {
  // Passing false leaves the object to the active scene. It goes away with that scene, and the
  // record must be cleared as well, or HasInstance would still answer true.
  Service::CreateInstance(false);
  world.world().scenes().LoadScene(1);
  world.StepFrames(2);
  EXPECT_FALSE(Service::HasInstance());
}

TEST_F(MonoSingletonTest, CreateInstanceAdoptsAnUnrecordedInstanceAndSaysItAlreadyExists) {
  Service* placed = Place("Placed");
  world.world().NotifyQuit();  // quitting forgets the record, the object stays
  ASSERT_FALSE(Service::HasInstance());
  // Counted just before the call, so an equal count afterwards proves that CreateInstance reused
  // the placed object and made no second one.
  std::size_t objects = world.world().gameObjects().size();

  EXPECT_EQ(Service::CreateInstance(true), placed);
  EXPECT_EQ(world.world().gameObjects().size(), objects);
  ASSERT_EQ(log.CountAtLeast(LogLevel::Warning), 1);
  EXPECT_EQ(log.entries()[0].message, kAlreadyExisting);
  EXPECT_EQ(log.entries()[0].context, "Placed");
  // Init ran once when the object was placed; being adopted must not run it again.
  EXPECT_EQ(placed->inits, 1);
}

TEST_F(MonoSingletonTest, ASearchThatFindsTwoRecordsTheFirstAndSaysSoInItsOwnPunctuation) {
  struct Case {
    const char* name;
    Service* (*call)();
    std::vector<std::string> lines;
  };
  // Instance reports only the duplicate. CreateInstance first says that one exists and then that
  // there are too many, so its case expects two lines in that order.
  const Case cases[] = {
      {"Instance", [] { return Service::Instance(); }, {std::string("[error] ") + kTooManyOnGet}},
      {"CreateInstance",
       [] { return Service::CreateInstance(true); },
       {std::string("[error] ") + kAlreadyExisting, std::string("[error] ") + kTooManyOnCreate}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::TestWorld fresh;
    engine::testing::LogCapture capture(fresh.world());
    Service *first = nullptr, *second = nullptr, *answered = nullptr;
    // Inside a builder the creation steps wait until it returns, so the search sees both unrecorded.
    fresh.world().Build([&] {
      first = fresh.Create("First")->AddComponent<Service>();
      second = fresh.Create("Second")->AddComponent<Service>();
      answered = c.call();
    });
    EXPECT_EQ(answered, first);
    EXPECT_EQ(capture.lines(), c.lines);
    // The second one's creation step finds the first recorded and removes its own object.
    fresh.StepFrames(1);
    // The search returned this component before its creation step ran. Both together must still
    // amount to one Init.
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(engine::Objects::FindObjectsOfType<Service>().size(), 1u);
  }
}

TEST_F(MonoSingletonTest, OfTwoPlacedInstancesTheFirstCreatedWinsAndTheOtherRemovesItself) {
  Service* first = Place("First");
  engine::GameObject* second = world.Create("Second");
  Service* loser = second->AddComponent<Service>();
  EXPECT_EQ(Service::Instance(), first);
  EXPECT_EQ(first->inits, 1);
  // The loser never runs Init, so a service's start-up work is not done twice.
  EXPECT_EQ(loser->inits, 0);
  world.StepFrames(1);
  EXPECT_EQ(engine::Objects::FindObjectsOfType<Service>(), std::vector<Service*>{first});
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}

TEST_F(MonoSingletonTest, ADestroyedInstanceIsForgottenAndEveryLaterSearchLogsOnce) {
  Service* service = Service::CreateInstance(true);
  engine::Objects::Destroy(&service->gameObject());
  world.StepFrames(1);
  // HasInstance only asks about the record and logs nothing when it is empty, unlike Instance,
  // which logs an error for each failed search.
  EXPECT_FALSE(Service::HasInstance());
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);

  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, kNotCreated), 1);
  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, kNotCreated), 2);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 2);

  // The next one placed is found again.
  Service* again = Place("Again");
  EXPECT_EQ(Service::Instance(), again);
}

TEST_F(MonoSingletonTest, ThePlacedFlagKeepsTheWinnerAcrossSceneLoads) {
  engine::GameObject* go = world.Create("Kept");
  // Deactivating the object before adding the component holds the creation step back. On an active
  // object it would run inside AddComponent, before the flag on the next lines is set.
  go->SetActive(false);
  Service* service = go->AddComponent<Service>();
  service->_dontDestroyOnLoad = true;
  go->SetActive(true);  // the creation step runs at first activation
  world.world().scenes().LoadScene(1);
  world.StepFrames(2);
  EXPECT_EQ(Service::Instance(), service);
}

}  // namespace
