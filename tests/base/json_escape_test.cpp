// JSON string escaping: the exact bytes the analytics lines hold for awkward text, and that any
// text (every control character included) reads back unchanged through a real JSON parser.
#include "base/json_escape.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace base {
namespace {

TEST(JsonEscape, EscapesQuotesBackslashesAndControlCharactersOnly) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"", ""},
      {"plain text 123", "plain text 123"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\dir\\", "C:\\\\dir\\\\"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {std::string("nul\0end", 7), "nul\\u0000end"},
      {"\x01\x1f", "\\u0001\\u001f"},
      {"\x7f/é", "\x7f/é"},  // DEL, slash and UTF-8 pass through
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escaped);
    std::string body = "prefix:";
    AppendJsonEscaped(body, c.text);
    EXPECT_EQ(body, "prefix:" + c.escaped) << "appends, keeping what was there";
    std::string quoted;
    AppendJsonString(quoted, c.text);
    EXPECT_EQ(quoted, "\"" + c.escaped + "\"");
  }
}

TEST(JsonEscape, EveryAsciiTextReadsBackThroughAParser) {
  std::string all;
  for (int c = 0; c < 128; ++c) all.push_back(static_cast<char>(c));
  std::string quoted;
  AppendJsonString(quoted, all);
  EXPECT_EQ(nlohmann::json::parse(quoted).get<std::string>(), all);
}

}  // namespace
}  // namespace base
