/*
 * Screens URLs before a platform's DoOpenURL sees them: the scheme must be on a short list and the
 * rest must be non-empty, without spaces or control characters.
 */
#include "engine/host.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/log.hpp"

namespace engine {

bool Host::IsOpenableURL(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme(url.substr(0, colon));
  // Lower-casing lets "HTTPS:" match as "https"; only this copy changes, and DoOpenURL gets the
  // caller's spelling.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https" && scheme != "market") return false;
  std::string_view rest = url.substr(colon + 1);
  if (rest.empty()) return false;
  // Control characters and spaces have no place in a URL we hand to the platform.
  return std::none_of(rest.begin(), rest.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up are negative and would count as control characters
    // without the cast.
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
  });
}

bool Host::OpenURL(std::string_view url) {
  if (!IsOpenableURL(url)) {
    Log::Error("OpenURL refused: \"" + std::string(url) + "\" is not an http, https or market URL");
    return false;
  }
  DoOpenURL(url);
  return true;
}

}  // namespace engine
