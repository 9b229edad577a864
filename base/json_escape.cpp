/*
 * Escapes text one byte at a time onto the end of the caller's string, keeping what it already
 * holds.
 */
#include "base/json_escape.hpp"

#include <iterator>

#include <fmt/format.h>

namespace base {

void AppendJsonEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Where char is signed, UTF-8 bytes such as 0xC3 are negative and would pass this test
        // without the cast.
        if (static_cast<unsigned char>(c) < 0x20) {
          fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<unsigned>(c));
        } else {
          out += c;
        }
    }
  }
}

// `text` must not view `out` itself, since appending the opening quote may already move its
// buffer.
void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  AppendJsonEscaped(out, text);
  out.push_back('"');
}

}  // namespace base
