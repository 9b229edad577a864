// ParseJson: the one way the game reads a JSON text — the preference store, the save file, the
// remote values file, content and settings, animation controllers. Besides syntax it refuses
// documents nested deeper than any of our formats needs (the deepest authored file is 8 levels),
// so a file of a hundred thousand '[' costs an error line instead of a tree that every later copy,
// comparison or dump would walk by recursion until the stack runs out. Nothing is thrown out of
// it; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace base {

// The deepest nesting of arrays and objects a document may have; the top-level value is depth 1.
inline constexpr int kMaxJsonDepth = 64;

struct JsonParseResult {
  enum class Problem { None, Syntax, NumberOutOfRange, TooDeep };

  // The document, or empty when it was refused.
  std::optional<nlohmann::json> value;
  Problem problem = Problem::None;
  // Where a syntax error was found (1-based byte, as the parser counts it); 0 otherwise.
  std::size_t byte = 0;
  // Why it was refused, for an error line: "not valid JSON at byte 12", "a number is out of
  // range", "nested deeper than 64 levels"; empty when it was read.
  std::string error;
};

// `text` as a JSON document, or why not.
JsonParseResult ParseJson(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace base
