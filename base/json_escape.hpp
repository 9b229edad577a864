// JSON string escaping for the hand-written JSON lines of the analytics journal and anything else
// that builds JSON text by appending instead of through a document. Quote, backslash and the
// control characters are escaped (\n, \r, \t by name, the rest as \u00XX); every other byte,
// UTF-8 included, is copied unchanged, so the output is as valid as the input's encoding.
#pragma once

#include <string>
#include <string_view>

namespace base {

// Appends `text` to `out` as the body of a JSON string (without the surrounding quotes).
void AppendJsonEscaped(std::string& out, std::string_view text);
// Appends `text` to `out` as a whole JSON string, quotes included.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace base
