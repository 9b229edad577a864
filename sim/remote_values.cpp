/*
 * Reads the file whole, parses it only to check its shape, and hands back the original text rather
 * than the parsed document.
 */
#include "sim/remote_values.hpp"

#include <nlohmann/json.hpp>

#include "engine/file_system.hpp"

namespace sim {

std::optional<std::string> ReadRemoteValues(const std::string& path, std::string* error) {
  auto fail = [error](std::string why) -> std::optional<std::string> {
    if (error) *error = "--remote-config: " + std::move(why);
    return std::nullopt;
  };
  std::optional<std::string> text = engine::FileSystem::Disk().ReadFile(path);
  if (!text) return fail("cannot read " + path);
  // The false turns exceptions off: malformed JSON comes back as a discarded value and shares the
  // message for a non-object.
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail(path + " is not a JSON object of parameter names and values");
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_string() && !value.is_number() && !value.is_boolean()) {
      return fail(path + ": \"" + key + "\" must be text, a number or a flag");
    }
  }
  return text;
}

}  // namespace sim
