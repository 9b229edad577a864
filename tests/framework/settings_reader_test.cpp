/*
 * Checks how JSON content is read when it is wrong as well as when it is right. Single fields go
 * through Field, which answers the caller's fallback, while whole flat objects go through
 * ParseFields with a table of rules and keep the struct's own initial values. Both leave one log
 * line for a bad value and none for a missing or null one. A text that cannot be used at all gives
 * an empty result and one line. The tests compare the complete log, so an extra message fails them
 * too.
 */
#include "framework/core/settings_reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"

namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;
using Pylon::SettingsReader;
using nlohmann::json;

class SettingsReaderTest : public ::testing::Test {
 protected:
  TestWorld tw;
  // Listens to the world of `tw` and so has to be declared after it.
  LogCapture log{tw.world()};
};

TEST_F(SettingsReaderTest, AFieldOfTheWrongTypeFallsBackWithOneLineNamingFileAndPlace) {
  const json doc = json::parse(R"({"flag": 1, "number": "7", "text": 3, "list": [1, "x"], "ok": 2.5})");
  // The last argument names the place inside the file and is put before the key with a dot, giving
  // "entry[0].flag". The calls below leave it out and log the bare key.
  EXPECT_EQ(SettingsReader::Field<bool>(doc, "flag", true, "f.json", "entry[0]"), true);
  EXPECT_EQ(SettingsReader::Field<int>(doc, "number", 4, "f.json"), 4);
  EXPECT_EQ(SettingsReader::Field<std::string>(doc, "text", "t", "f.json"), "t");
  // One bad entry spoils the whole list. The good 1 is not kept, and the answer is the fallback
  // with its single 9.
  EXPECT_EQ(SettingsReader::Field<std::vector<float>>(doc, "list", {9.0f}, "f.json"), std::vector<float>{9.0f});
  EXPECT_EQ(SettingsReader::Field<float>(doc, "ok", 0.0f, "f.json"), 2.5f);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "[error] Content 'f.json': entry[0].flag: has the wrong type",
                             "[error] Content 'f.json': number: has the wrong type",
                             "[error] Content 'f.json': text: has the wrong type",
                             "[error] Content 'f.json': list: has the wrong type",
                         }));
}

TEST_F(SettingsReaderTest, MissingAndNullFieldsFallBackSilently) {
  const json doc = json::parse(R"({"gone": null, "list": [1, 2]})");
  EXPECT_EQ(SettingsReader::Field<int>(doc, "gone", 3, "f.json"), 3);
  EXPECT_EQ(SettingsReader::Field<int>(doc, "absent", 5, "f.json"), 5);
  // A document that is an array has no named fields, so each key counts as missing and nothing is
  // logged.
  EXPECT_EQ(SettingsReader::Field<int>(json::array({1}), "absent", 6, "f.json"), 6);
  EXPECT_EQ(SettingsReader::Field<std::vector<int>>(doc, "list", {}, "f.json"), (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.lines().empty());
}

// A number its field cannot hold is refused before it is converted: the conversion itself would
// be undefined (a double) or wrap (an integer).
TEST_F(SettingsReaderTest, ANumberItsFieldCannotHoldFallsBackWithOneLineNamingFileAndField) {
  const json doc = json::parse(R"({"e10": 1e10, "minusE10": -1e10, "e9": 2.5e9, "wraps": 4294967296,
      "huge": 18446744073709551615, "max": 2147483647, "min": -2147483648, "nearMax": 2147483647.9,
      "minusOne": -1, "e300": 1e300, "e38": -3.5e38, "list": [1, 1e10]})");
  struct Case {
    const char* key;
    long long read;  // what Field answers; 7 is the fallback
    bool refused;
  };
  // The type of the fallback chooses the field type, so one table of keys serves four number
  // types.
  auto check = [&](auto fallback, std::initializer_list<Case> cases) {
    using T = decltype(fallback);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      log.Clear();
      // The cast brings each type to one comparable form. 2.5e9 is exactly representable as a
      // float, so it comes through unchanged.
      EXPECT_EQ(static_cast<long long>(SettingsReader::Field<T>(doc, c.key, fallback, "f.json", "at")), c.read);
      EXPECT_EQ(log.lines(), c.refused ? std::vector<std::string>{"[error] Content 'f.json': at." + std::string(c.key) +
                                                                  ": is out of range"}
                                       : std::vector<std::string>{});
    }
  };
  // 4294967296 is 2^32 and would wrap to 0 in 32 bits. 2147483647.9 is accepted, because dropping
  // the fraction leaves 2147483647, the largest int.
  check(int{7}, {{"e10", 7, true}, {"minusE10", 7, true}, {"e9", 7, true}, {"wraps", 7, true}, {"huge", 7, true},
                 {"max", 2147483647, false}, {"min", -2147483648LL, false}, {"nearMax", 2147483647, false}});
  // -1 would wrap to 4294967295. 2.5e9 is too large for an int but fits here, as it lies below
  // that same limit.
  check(std::uint32_t{7}, {{"minusOne", 7, true}, {"e9", 2500000000LL, false}, {"e10", 7, true}});
  // 1e10 fits into 64 bits, while 18446744073709551615 is 2^64 - 1, about twice the largest signed
  // value.
  check(std::int64_t{7}, {{"e10", 10000000000LL, false}, {"huge", 7, true}});
  // The largest float is about 3.4e38, so -3.5e38 is just past the range on the negative side.
  check(float{7}, {{"e300", 7, true}, {"e38", 7, true}, {"e9", 2500000000LL, false}});
  log.Clear();
  // As with a wrong type, one entry out of range refuses the list as a whole, so the leading 1 is
  // lost too.
  EXPECT_EQ(SettingsReader::Field<std::vector<int>>(doc, "list", {}, "f.json"), std::vector<int>{});
  EXPECT_EQ(log.lines(), std::vector<std::string>{"[error] Content 'f.json': list: is out of range"});
}

TEST_F(SettingsReaderTest, ADocumentNestedTooDeepIsRefusedWithOneLine) {
  // The brackets are balanced, so depth is the one thing wrong with this text.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(SettingsReader::ParseDocument(deep, "d.json"));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"[error] Content 'd.json' is nested deeper than 64 levels"});
}

// The initial values double as the built-in ones: a field that is missing, null or refused keeps
// what stands here.
struct Sample {
  bool on = true;
  std::string name = "built-in";
  std::string id = "id-0";
};

using Rule = SettingsReader::FieldRule<Sample>;
// Each rule ties a key to a member and sets what it accepts. `name` may be empty, `id` may not,
// which is why they use different rules.
constexpr std::array kRules = {
    Rule::Flag("on", &Sample::on),
    Rule::Text("name", &Sample::name),
    Rule::NonEmptyText("id", &Sample::id),
};

TEST_F(SettingsReaderTest, ATableReadsEveryGoodFieldAndKeepsTheBuiltInValueOfEachBadOne) {
  struct Case {
    const char* json;
    Sample expected;
    const char* error;  // empty: none
  };
  // Each row has at most one bad field, and the good ones beside it must still arrive. Keys
  // without a rule, such as "other", pass without a line.
  const Case cases[] = {
      {R"({"on": false, "name": "n", "id": "x"})", {false, "n", "x"}, ""},
      {R"({"on": "no", "name": "n"})", {true, "n", "id-0"}, "[error] Content 's.json': on: must be true or false"},
      {R"({"name": 1, "id": "x"})", {true, "built-in", "x"}, "[error] Content 's.json': name: must be a text"},
      {R"({"on": false, "id": ""})", {false, "built-in", "id-0"},
       "[error] Content 's.json': id: must be a text that is not empty"},
      {R"({"on": null, "other": 1})", {true, "built-in", "id-0"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    log.Clear();
    std::optional<Sample> read = SettingsReader::ParseFields(c.json, "s.json", kRules);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->on, c.expected.on);
    EXPECT_EQ(read->name, c.expected.name);
    EXPECT_EQ(read->id, c.expected.id);
    EXPECT_EQ(log.lines(), std::string(c.error).empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{c.error});
  }
}

TEST_F(SettingsReaderTest, OnlyATextThatIsNoObjectIsRefusedAsAWhole) {
  // The outside is a proper object, but its field nests 100 lists. ParseFields refuses it with the
  // same line as the other texts, not with the line about levels.
  const std::string deep = "{\"on\":" + std::string(100, '[') + std::string(100, ']') + "}";
  // "[1]" and "7" are valid JSON without being objects, and the second text breaks off after the
  // colon.
  for (const char* text : {"[1]", "{\"on\":", "7", deep.c_str()}) {
    SCOPED_TRACE(text);
    log.Clear();
    EXPECT_FALSE(SettingsReader::ParseFields(text, "s.json", kRules));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[error] Content 's.json' is not a JSON object"});
  }
}

}  // namespace
