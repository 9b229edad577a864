// The one JSON reader: what it accepts, the reason it gives for what it refuses, and that the
// nesting limit holds on a thread whose stack could not take a recursive walk of a deep file.
#include "base/json_parse.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

namespace base {
namespace {

std::string Nested(int depth, const std::string& inside = "") {
  return std::string(static_cast<std::size_t>(depth), '[') + inside + std::string(static_cast<std::size_t>(depth), ']');
}

std::string NestedObjects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  return text + "1" + std::string(static_cast<std::size_t>(depth), '}');
}

TEST(ParseJson, AcceptsWhatFitsAndNamesWhyItRefusesTheRest) {
  using Problem = JsonParseResult::Problem;
  struct Case {
    const char* name;
    std::string text;
    Problem problem;
    std::string error;
  };
  const Case cases[] = {
      {"an object", R"({"a":[1,{"b":2}]})", Problem::None, ""},
      {"nesting at the limit", Nested(kMaxJsonDepth), Problem::None, ""},
      {"brackets inside a text do not count", "[\"" + std::string(1000, '[') + "\"]", Problem::None, ""},
      {"one level past the limit", Nested(kMaxJsonDepth + 1), Problem::TooDeep, "nested deeper than 64 levels"},
      {"objects count as levels too", NestedObjects(kMaxJsonDepth + 1), Problem::TooDeep, "nested deeper than 64 levels"},
      {"objects at the limit", NestedObjects(kMaxJsonDepth), Problem::None, ""},
      {"deep and never closed", std::string(100000, '['), Problem::TooDeep, "nested deeper than 64 levels"},
      {"a file cut in half", R"({"a":[1,)", Problem::Syntax, "not valid JSON at byte 9"},
      {"an empty text", "", Problem::Syntax, "not valid JSON at byte 1"},
      {"a number beyond any double", "[1e400]", Problem::NumberOutOfRange, "a number is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JsonParseResult result = ParseJson(c.text);
    EXPECT_EQ(result.problem, c.problem);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.value.has_value(), c.problem == Problem::None);
  }
  EXPECT_EQ(ParseJson(R"({"a":[1,{"b":2}]})").value, nlohmann::json::parse(R"({"a":[1,{"b":2}]})"));
  EXPECT_EQ(ParseJson(Nested(3), 2).error, "nested deeper than 2 levels");
}

// A hundred thousand balanced brackets, parsed on a 512 KiB stack: a reader that recursed once per
// level (or built the tree and then copied or freed it by recursion) would overflow it.
TEST(ParseJson, RefusesAHundredThousandLevelsWithoutRecursing) {
  struct Job {
    std::string text = Nested(100000, "1");
    JsonParseResult result;
  } job;
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 512 * 1024), 0);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    auto* j = static_cast<Job*>(arg);
    j->result = ParseJson(j->text);
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(job.result.problem, JsonParseResult::Problem::TooDeep);
  EXPECT_FALSE(job.result.value.has_value());
}

}  // namespace
}  // namespace base
