#include "base/json_parse.hpp"

#include <fmt/format.h>

namespace base {

JsonParseResult ParseJson(std::string_view text, int maxDepth) {
  using json = nlohmann::json;
  JsonParseResult result;
  bool tooDeep = false;
  // The parser walks the text with a stack of its own, not by recursion, so nesting alone cannot
  // overflow it; the danger is the tree it builds. The callback sees each array and object open
  // at its depth (0 for the top level) and answering false keeps it and everything inside it out
  // of the tree. The rest of the text is still scanned, flat, to its end.
  json::parser_callback_t limit = [&](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= maxDepth) {
      tooDeep = true;
      return false;
    }
    return true;
  };
  json doc;
  try {
    doc = json::parse(text, limit);
  } catch (const json::parse_error& error) {
    result.problem = JsonParseResult::Problem::Syntax;
    result.byte = error.byte;
  } catch (const json::out_of_range&) {
    result.problem = JsonParseResult::Problem::NumberOutOfRange;
  } catch (const json::exception&) {
    result.problem = JsonParseResult::Problem::Syntax;
  }
  // Too deep wins over a later syntax error: the file is refused for what it is, however it ends.
  if (tooDeep) result.problem = JsonParseResult::Problem::TooDeep;
  switch (result.problem) {
    case JsonParseResult::Problem::None:
      result.value = std::move(doc);
      break;
    case JsonParseResult::Problem::Syntax:
      result.error = result.byte ? fmt::format("not valid JSON at byte {}", result.byte) : "not valid JSON";
      break;
    case JsonParseResult::Problem::NumberOutOfRange:
      result.error = "a number is out of range";
      break;
    case JsonParseResult::Problem::TooDeep:
      result.error = fmt::format("nested deeper than {} levels", maxDepth);
      break;
  }
  return result;
}

}  // namespace base
