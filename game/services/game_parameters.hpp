// GameParameters: the one place the game reads its remote parameters through. It asks the service
// root's provider (ServiceProvider::RemoteConfig()) and, while there is no root (tests, tools, a
// main scene started on its own), answers from the built-in table the providers start from.
//
// Each typed reader parses the text it gets. A value that does not parse is a mistake made on the
// remote configuration service, not in the build: it is logged with the key and the text, and the
// built-in default is used instead, so a bad console entry never stops a match from starting. So is
// a numeric value outside its key's sane range (the table of ranges sits with the readers); values
// are quoted in those lines cut to their first hundred characters.
// Called from the creation and first-frame steps of the match's managers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

class GameParameters {
 public:
  // The highest level index "test_level" may ask for: the last whose bot health the level builder's
  // single-precision sums still hold exactly (about 12.6 million at the default base).
  static constexpr int kMaxLevelIndex = 5000;

  // The parameter as text; the built-in default when the provider has none (with an error line).
  static std::string GetText(std::string_view key);
  // The parameter as a decimal whole number (blanks around it and a sign allowed).
  static int GetInt(std::string_view key);
  // The parameter as a decimal number with a '.' separator, whatever the device's language.
  static float GetFloat(std::string_view key);
  // The parameter as two whole numbers separated by `separator` ("50,100" gives 50 and 100).
  static std::pair<int, int> GetIntPair(std::string_view key, char separator = ',');

  // The built-in default of key, or nothing for a key the game does not know.
  static std::optional<std::string> BuiltIn(std::string_view key);

  // Parsers shared with the readers above; nothing when the text does not parse.
  static std::optional<int> ParseInt(std::string_view text);
  static std::optional<float> ParseFloat(std::string_view text);
  static std::optional<std::pair<int, int>> ParseIntPair(std::string_view text, char separator);
};
