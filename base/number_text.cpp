#include "base/number_text.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include <fmt/format.h>

namespace base {

namespace portable {

namespace {

// The shortest digits of a finite, nonzero magnitude, without leading or trailing zeros, and the
// exponent of the first of them: 35.5 is {"355", 1}, 0.001 is {"1", -3}.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// fmt writes the shortest round-trip digits but picks fixed or scientific by its own rule, so its
// text is taken apart into digits and exponent and the style is chosen here.
template <class T>
Decimal ShortestDigits(T magnitude) {
  const std::string text = fmt::format("{}", magnitude);
  std::string_view mantissa = text;
  int exponent = 0;
  if (std::size_t e = text.find_first_of("eE"); e != std::string::npos) {
    mantissa = std::string_view(text).substr(0, e);
    std::string_view power = std::string_view(text).substr(e + 1);
    const bool negative = !power.empty() && power.front() == '-';
    if (!power.empty() && (power.front() == '-' || power.front() == '+')) power.remove_prefix(1);
    for (char c : power) exponent = exponent * 10 + (c - '0');
    if (negative) exponent = -exponent;
  }
  const std::size_t point = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, point);
  Decimal d;
  d.digits = std::string(whole);
  if (point != std::string_view::npos) d.digits.append(mantissa.substr(point + 1));
  int beforePoint = static_cast<int>(whole.size()) + exponent;
  const std::size_t lead = d.digits.find_first_not_of('0');
  d.digits.erase(0, lead);
  beforePoint -= static_cast<int>(lead);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  d.exponent = beforePoint - 1;
  return d;
}

// d.ddde+XX, with at least two digits of exponent as printf writes them.
std::string Scientific(const Decimal& d) {
  std::string out(1, d.digits.front());
  if (d.digits.size() > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  out += d.exponent < 0 ? "e-" : "e+";
  const int power = std::abs(d.exponent);
  if (power < 10) out += '0';
  out += std::to_string(power);
  return out;
}

// The digits around a point, padded with zeros on either side as the exponent asks.
std::string Fixed(const Decimal& d) {
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent < 0) return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  if (d.exponent >= count - 1) return d.digits + std::string(static_cast<std::size_t>(d.exponent - (count - 1)), '0');
  const auto split = static_cast<std::size_t>(d.exponent + 1);
  return d.digits.substr(0, split) + "." + d.digits.substr(split);
}

// NaN, infinities and zeros, which have no digits to choose between; empty for any other value.
template <class T>
std::string SpecialText(T value) {
  const char* sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return std::string(sign) + "nan";
  if (std::isinf(value)) return std::string(sign) + "inf";
  if (value == 0) return std::string(sign) + "0";
  return {};
}

template <class T>
std::string Shortest(T value) {
  if (std::string special = SpecialText(value); !special.empty()) return special;
  const T magnitude = std::fabs(value);
  const Decimal d = ShortestDigits(magnitude);
  const std::string scientific = Scientific(d);
  std::string fixed = Fixed(d);
  const std::string sign = std::signbit(value) ? "-" : "";
  if (fixed.size() > scientific.size()) return sign + scientific;
  // A whole number in fixed style is written with all its digits, not the shortest ones padded:
  // 123456789.0f reads "123456792". Same length, so the choice above stands.
  if (d.exponent >= static_cast<int>(d.digits.size()) - 1) fixed = fmt::format("{:.0f}", magnitude);
  return sign + fixed;
}

template <class T>
std::string General(T value) {
  if (std::string special = SpecialText(value); !special.empty()) return special;
  const Decimal d = ShortestDigits(static_cast<T>(std::fabs(value)));
  const std::string sign = std::signbit(value) ? "-" : "";
  return sign + (d.exponent < -4 || d.exponent >= 6 ? Scientific(d) : Fixed(d));
}

bool StartsWithNoCase(const char* p, const char* last, std::string_view word) {
  if (static_cast<std::size_t>(last - p) < word.size()) return false;
  for (char c : word) {
    const char got = *p++;
    if (got != c && got != c - 'a' + 'A') return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNanChar(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

float ParseToken(const std::string& token, float) { return std::strtof(token.c_str(), nullptr); }
double ParseToken(const std::string& token, double) { return std::strtod(token.c_str(), nullptr); }

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  if (StartsWithNoCase(p, last, "inf")) {
    p += 3;
    if (StartsWithNoCase(p, last, "inity")) p += 5;
    value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return {p, std::errc()};
  }
  if (StartsWithNoCase(p, last, "nan")) {
    p += 3;
    if (p != last && *p == '(') {
      const char* close = p + 1;
      while (close != last && IsNanChar(*close)) ++close;
      if (close != last && *close == ')') p = close + 1;
    }
    value = std::copysign(std::numeric_limits<T>::quiet_NaN(), negative ? T(-1) : T(1));
    return {p, std::errc()};
  }
  // strtod would also take leading space, '+' and hexadecimal, so the token is measured here by
  // from_chars' grammar and only that much is handed on.
  bool anyDigit = false, nonZero = false;
  auto digits = [&] {
    for (; p != last && IsDigit(*p); ++p) {
      anyDigit = true;
      nonZero = nonZero || *p != '0';
    }
  };
  digits();
  if (p != last && *p == '.') {
    ++p;
    digits();
  }
  if (!anyDigit) return {first, std::errc::invalid_argument};
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q)) ++q;
      p = q;
    }
  }
  const T parsed = ParseToken(std::string(first, p), T{});
  // Too large reads as infinity, too small as zero; from_chars reports both and keeps the value.
  if (std::isinf(parsed) || (parsed == 0 && nonZero)) return {p, std::errc::result_out_of_range};
  value = parsed;
  return {p, std::errc()};
}

}  // namespace

std::string ShortestText(float value) { return Shortest(value); }
std::string ShortestText(double value) { return Shortest(value); }
std::string ShortestGeneralText(float value) { return General(value); }
std::string ShortestGeneralText(double value) { return General(value); }
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return Parse(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return Parse(first, last, value);
}

}  // namespace portable

#if defined(__EMSCRIPTEN__)
// The browser build's standard library deletes the floating-point conversions.
std::string ShortestText(float value) { return portable::ShortestText(value); }
std::string ShortestText(double value) { return portable::ShortestText(value); }
std::string ShortestGeneralText(float value) { return portable::ShortestGeneralText(value); }
std::string ShortestGeneralText(double value) { return portable::ShortestGeneralText(value); }
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return portable::FromChars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return portable::FromChars(first, last, value);
}
#else
namespace {

template <class T, class... Format>
std::string ToCharsText(T value, Format... format) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, format...);
  return ec == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace

std::string ShortestText(float value) { return ToCharsText(value); }
std::string ShortestText(double value) { return ToCharsText(value); }
std::string ShortestGeneralText(float value) { return ToCharsText(value, std::chars_format::general); }
std::string ShortestGeneralText(double value) { return ToCharsText(value, std::chars_format::general); }
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
#endif

}  // namespace base
