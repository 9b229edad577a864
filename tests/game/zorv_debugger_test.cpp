// Tuning values: lookup by label (first entry wins), conversion to the asked type, stored texts
// that override entries by position, registration across a scene reload, and the authored list.
#include "game/debug/zorv_debugger.hpp"

#include <gtest/gtest.h>

#include "engine/prefs.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"

namespace {

using engine::LogLevel;
using engine::Prefs;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

// Each test gets a fresh world and log. Tests build their stores through Make, so any stored Prefs
// text a test needs is set before that call.
class ZorvDebuggerTest : public ::testing::Test {
 protected:
  // A store created with the scene, holding `entries`.
  ZorvDebugger* Make(std::vector<DebugValue> entries) {
    return tw.world().Build([&] {
      auto* store = tw.Create("ZorvDebugger")->AddComponent<ZorvDebugger>();
      // The entries go in inside the Build callback, so they are in place by the time Build
      // returns and a test first looks up a label.
      store->values = std::move(entries);
      return store;
    });
  }

  TestWorld tw;
  // Declared after tw because it is built from tw's world, and members are initialised in
  // declaration order.
  LogCapture log{tw.world()};
};

TEST_F(ZorvDebuggerTest, TheFirstEntryWithTheLabelAnswers) {
  Make({{"Attack Type", ValueType::INT, "2", {}}, {"Attack Type", ValueType::INT, "1", {}}});
  EXPECT_EQ(ZorvDebugger::Value<int>("Attack Type"), 2);
  // A label that matches no entry gives the type's default, here 0, rather than the 2 of the
  // differently cased entry.
  EXPECT_EQ(ZorvDebugger::Value<int>("attack type"), 0) << "labels match case-sensitively";
}

TEST_F(ZorvDebuggerTest, ConvertsTheTextToTheAskedTypeOrItsDefault) {
  struct Case {
    const char* text;
    int asInt;
    float asFloat;
  };
  // The whole text has to fit the asked type, apart from blanks around it and a leading sign. So
  // "1.0" is 1.0 as a float but 0 as an int; it is not cut down to 1.
  const Case cases[] = {
      {"1", 1, 1.0f}, {" -3 ", -3, -3.0f}, {"+4", 4, 4.0f}, {"1.0", 0, 1.0f},
      {"one", 0, 0.0f}, {"", 0, 0.0f},   {"0.25", 0, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    ZorvDebugger* store = Make({{"Value", ValueType::STRING, c.text, {}}});
    // Get asks this particular store, whereas the static Value goes through the registered one.
    EXPECT_EQ(store->Get<int>("Value"), c.asInt);
    EXPECT_FLOAT_EQ(store->Get<float>("Value"), c.asFloat);
    EXPECT_EQ(store->Get<std::string>("Value"), c.text);
    // Removed at once, so the next case starts without a live store from this one.
    tw.world().DestroyImmediate(&store->gameObject());
  }
  // Text that does not convert falls back quietly: not even "one" read as an int leaves a log
  // line.
  EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(ZorvDebuggerTest, RotateCameraStoredAsOnePointZeroReadsAsZero) {
  // The key ends in the entry's zero-based position, so _1 belongs to the second entry, Rotate
  // Camera.
  Prefs::SetString("ZorvDebugger_1", "1.0");
  Make({{"Attack Type", ValueType::LIST, "0", {"a", "b", "c"}}, {"Rotate Camera", ValueType::INT, "0", {}}});
  EXPECT_EQ(ZorvDebugger::Value<int>("Rotate Camera"), 0);
}

TEST_F(ZorvDebuggerTest, StoredTextsOverrideTheEntryAtTheirPosition) {
  Prefs::SetString("ZorvDebugger_0", "2");
  Prefs::SetString("ZorvDebugger_5", "7");  // past the end: never read
  ZorvDebugger* store = Make({{"Attack Type", ValueType::LIST, "0", {"a", "b", "c"}},
                              {"Rotate Camera", ValueType::INT, "0", {}},
                              {"Show FPS", ValueType::INT, "1", {}}});
  EXPECT_EQ(ZorvDebugger::Value<int>("Attack Type"), 2);
  // Position 1 has no stored text, so the entry keeps its authored "0"; likewise Show FPS keeps
  // "1" at position 2.
  EXPECT_EQ(ZorvDebugger::Value<int>("Rotate Camera"), 0);
  EXPECT_EQ(ZorvDebugger::Value<int>("Show FPS"), 1);
  EXPECT_EQ(store->values.size(), 3u);
  tw.world().DestroyImmediate(&store->gameObject());

  // The same stored text follows the position when the entries are reordered.
  Make({{"Rotate Camera", ValueType::INT, "0", {}}, {"Attack Type", ValueType::LIST, "0", {"a", "b", "c"}}});
  // The "2" under _0 now lands on Rotate Camera. Reordering the authored list therefore moves
  // stored values to other labels.
  EXPECT_EQ(ZorvDebugger::Value<int>("Rotate Camera"), 2);
  EXPECT_EQ(ZorvDebugger::Value<int>("Attack Type"), 0);
}

TEST_F(ZorvDebuggerTest, ASecondLiveStoreDoesNotReplaceTheFirstButAReloadedOneDoes) {
  ZorvDebugger* first = Make({{"Attack Type", ValueType::INT, "1", {}}});
  ZorvDebugger* second = Make({{"Attack Type", ValueType::INT, "2", {}}});
  EXPECT_EQ(ZorvDebugger::Instance(), first);
  tw.world().Destroy(&first->gameObject());
  // Destroy is followed by a frame step before Instance is checked, unlike the DestroyImmediate
  // used elsewhere in these tests.
  tw.StepFrames(1);
  EXPECT_EQ(ZorvDebugger::Instance(), nullptr) << "the second store registered only at its own creation";
  // With no store registered, the next one created takes the place, even though the second is
  // still alive.
  ZorvDebugger* reloaded = Make({{"Attack Type", ValueType::INT, "0", {}}});
  EXPECT_EQ(ZorvDebugger::Instance(), reloaded);
  (void)second;
}

TEST_F(ZorvDebuggerTest, WithoutAStoreEveryLabelReadsItsDefaultWithAWarning) {
  EXPECT_EQ(ZorvDebugger::Value<int>("Attack Type"), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "ZorvDebugger: no tuning values in this scene; \"Attack Type\" reads as its default"));
}

TEST_F(ZorvDebuggerTest, TheAuthoredValuesStartOnThePowerBarDuelWithoutCameraTurns) {
  std::vector<DebugValue> values = ZorvDebugger::LoadValues();
  // Checked before a store exists, so it covers loading the authored list alone.
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
  Make(values);
  EXPECT_EQ(ZorvDebugger::Value<int>("Attack Type"), 0);
  EXPECT_EQ(ZorvDebugger::Value<int>("Rotate Camera"), 0);
  const DebugValue* attackType = ZorvDebugger::Instance()->Find("Attack Type");
  ASSERT_NE(attackType, nullptr);
  EXPECT_EQ(attackType->valueType, ValueType::LIST);
  // A LIST value is an index into its options, so the authored "0" picks the first of three and 2
  // is the highest valid one.
  EXPECT_EQ(attackType->options.size(), 3u);
}

TEST(ZorvDebuggerContent, ReportsABadEntryWithTheFileAndTheField) {
  TestWorld tw;
  LogCapture log(tw.world());
  // One entry with two mistakes: it has no label, and its value 3 lies outside the valid indices 0
  // and 1. Both must be reported.
  auto doc = nlohmann::json::parse(R"({"values": [{"type": "LIST", "value": "3", "options": ["a", "b"]}]})");
  std::vector<DebugValue> values = ZorvDebugger::ValuesFromJson(doc, "tuning.json");
  // Dropping values[0] would move the entry after it from position 1 to 0, and so from stored key
  // _1 to _0.
  ASSERT_EQ(values.size(), 1u) << "kept, so later entries keep their stored keys";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Content 'tuning.json': values[0].label: is missing; no label can read "
                                            "this entry"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Content 'tuning.json': values[0].value: must be the index of one of its options"));
}

}  // namespace
