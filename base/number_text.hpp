// Number text: floats and doubles written as the shortest text that reads back as the same value,
// and read back under the standard library's strict rules. The game writes analytics values,
// prices and the power bar's percentage this way and reads tuning values and remote parameters.
// Desktop builds use std::to_chars / std::from_chars; the browser build's standard library has
// neither for floating point, so there the same texts come from fmt's shortest digits and strtod.
// Pure functions, safe from any thread.
#pragma once

#include <charconv>
#include <string>

namespace base {

// The text of std::to_chars(value): the shortest digits that read back exactly, in fixed or
// scientific style, whichever is shorter (fixed on a tie); "nan", "-inf" and so on as they are.
std::string ShortestText(float value);
std::string ShortestText(double value);
// The text of std::to_chars(value, std::chars_format::general): the same digits in printf's %g
// style, scientific when the exponent is below -4 or 6 and above.
std::string ShortestGeneralText(float value);
std::string ShortestGeneralText(double value);

// std::from_chars(first, last, value) with its rules: an optional '-' (no '+', no leading space),
// decimal digits with an optional point and exponent, "inf", "infinity", "nan" and "nan(...)" in
// any case, and no hexadecimal. `ptr` is where the number ended, so a caller that wants a whole
// token compares it with `last`. Invalid text gives std::errc::invalid_argument with `ptr` at
// `first`; a number too large or too small for the type gives std::errc::result_out_of_range. In
// both cases `value` keeps what it held.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

// The browser build's versions of the functions above, built everywhere so the tests can hold
// them against the standard library's.
namespace portable {
std::string ShortestText(float value);
std::string ShortestText(double value);
std::string ShortestGeneralText(float value);
std::string ShortestGeneralText(double value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
}  // namespace portable

}  // namespace base
