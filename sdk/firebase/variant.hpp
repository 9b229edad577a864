// Variant: the value of one analytics parameter, as the Firebase SDK passes it: a 64-bit integer,
// a decimal number or text. Callers build it implicitly from the value; the analytics stand-in
// writes its text form.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace firebase {

class Variant {
 public:
  Variant() : value_(int64_t{0}) {}
  Variant(int64_t value) : value_(value) {}
  Variant(int value) : value_(int64_t{value}) {}
  Variant(double value) : value_(value) {}
  Variant(std::string value) : value_(std::move(value)) {}
  Variant(const char* value) : value_(std::string(value ? value : "")) {}

  bool is_int64() const { return std::holds_alternative<int64_t>(value_); }
  bool is_double() const { return std::holds_alternative<double>(value_); }
  bool is_string() const { return std::holds_alternative<std::string>(value_); }
  int64_t int64_value() const { return is_int64() ? std::get<int64_t>(value_) : 0; }
  double double_value() const { return is_double() ? std::get<double>(value_) : 0.0; }
  // The text, or empty for a number.
  const std::string& string_value() const {
    static const std::string kEmpty;
    return is_string() ? std::get<std::string>(value_) : kEmpty;
  }

 private:
  std::variant<int64_t, double, std::string> value_;
};

}  // namespace firebase
