// Number text: the texts the game writes for floats and doubles, and the strict reading back. The
// browser build's versions (fmt digits, strtod) must give exactly what std::to_chars and
// std::from_chars give here, so they are held against the standard library on tables of awkward
// values and on many random bit patterns.
#include "base/number_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace base {
namespace {

template <class T, class... Format>
std::string StdText(T value, Format... format) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, format...);
  EXPECT_EQ(ec, std::errc());
  return std::string(text, end);
}

TEST(NumberText, WritesTheTextsTheGameShows) {
  struct Case {
    float value;
    const char* shortest;
    const char* general;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {0.0f, "0", "0"},
      {-0.0f, "-0", "-0"},
      {1.0f, "1", "1"},
      {35.5f, "35.5", "35.5"},
      {-2.25f, "-2.25", "-2.25"},
      {0.1f, "0.1", "0.1"},
      {0.0001f, "1e-04", "0.0001"},  // the shorter style wins; %g keeps 10^-4 fixed
      {0.0001234f, "0.0001234", "0.0001234"},
      {1e-7f, "1e-07", "1e-07"},
      {100.0f, "100", "100"},
      {100000.0f, "1e+05", "100000"},
      {123456.0f, "123456", "123456"},
      {1234567.0f, "1234567", "1.234567e+06"},
      {123456789.0f, "123456792", "1.2345679e+08"},  // fixed style writes a whole number exactly
      {1e15f, "1e+15", "1e+15"},
      {1e21f, "1e+21", "1e+21"},
      {3.4e38f, "3.4e+38", "3.4e+38"},
      {1e-45f, "1e-45", "1e-45"},  // the smallest subnormal
      {nan, "nan", "nan"},
      {-nan, "-nan", "-nan"},
      {inf, "inf", "inf"},
      {-inf, "-inf", "-inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shortest);
    EXPECT_EQ(ShortestText(c.value), c.shortest);
    EXPECT_EQ(portable::ShortestText(c.value), c.shortest);
    EXPECT_EQ(ShortestGeneralText(c.value), c.general);
    EXPECT_EQ(portable::ShortestGeneralText(c.value), c.general);
  }
  EXPECT_EQ(portable::ShortestText(0.1), "0.1") << "a double keeps its own shortest digits";
  EXPECT_EQ(portable::ShortestText(double(0.1f)), "0.10000000149011612");
  EXPECT_EQ(portable::ShortestText(1e300), "1e+300");
  EXPECT_EQ(portable::ShortestGeneralText(5e-324), "5e-324");
}

// Random bit patterns cover every exponent; the powers of ten and whole numbers sit on the edges
// where fixed and scientific styles have the same length.
TEST(NumberText, PortableTextsMatchTheStandardLibrary) {
  std::mt19937_64 random(20261225);
  auto check = [](auto value) {
    ASSERT_EQ(portable::ShortestText(value), StdText(value)) << StdText(value, std::chars_format::hex);
    ASSERT_EQ(portable::ShortestGeneralText(value), StdText(value, std::chars_format::general))
        << StdText(value, std::chars_format::hex);
  };
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    check(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    check(std::bit_cast<double>(bits));
  }
  for (int power = -40; power <= 40; ++power) {
    for (double scale : {1.0, 1.5, 9.999, 123.0}) {
      check(static_cast<float>(scale * std::pow(10.0, power)));
      check(scale * std::pow(10.0, power));
      check(-scale * std::pow(10.0, power));
    }
  }
  for (std::int64_t whole = 1; whole < (std::int64_t{1} << 62); whole = whole * 3 + 1) {
    check(static_cast<float>(whole));
    check(static_cast<double>(whole));
  }
}

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }
std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

template <class T>
struct Read {
  std::from_chars_result result;
  T value;
};

template <class T, class Parser>
Read<T> ReadWith(Parser parse, const std::string& text) {
  T value = T(-7);  // what an error must leave alone
  auto result = parse(text.data(), text.data() + text.size(), value);
  return {result, value};
}

template <class T>
void ExpectSameRead(const std::string& text) {
  SCOPED_TRACE("\"" + text + "\"");
  auto standard = ReadWith<T>([](const char* f, const char* l, T& v) { return std::from_chars(f, l, v); }, text);
  auto active = ReadWith<T>([](const char* f, const char* l, T& v) { return FromChars(f, l, v); }, text);
  auto browser = ReadWith<T>([](const char* f, const char* l, T& v) { return portable::FromChars(f, l, v); }, text);
  for (const Read<T>& got : {active, browser}) {
    EXPECT_EQ(got.result.ptr - text.data(), standard.result.ptr - text.data());
    EXPECT_EQ(got.result.ec, standard.result.ec);
    if (std::isnan(standard.value)) {
      EXPECT_TRUE(std::isnan(got.value));
      EXPECT_EQ(std::signbit(got.value), std::signbit(standard.value));
    } else {
      EXPECT_EQ(Bits(got.value), Bits(standard.value));
    }
  }
}

TEST(NumberText, ReadsByTheStandardLibrarysRules) {
  struct Case {
    const char* text;
    int used;        // characters the number takes
    std::errc error;
    float value;     // -7 where the value must stay as it was
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"35.5", 4, std::errc(), 35.5f},
      {"-0", 2, std::errc(), -0.0f},
      {".5", 2, std::errc(), 0.5f},
      {"1.", 2, std::errc(), 1.0f},
      {"2.5e3", 5, std::errc(), 2500.0f},
      {"1E-2", 4, std::errc(), 0.01f},
      {"1e5x", 3, std::errc(), 100000.0f},   // a prefix: the caller checks the end
      {"1e", 1, std::errc(), 1.0f},           // an exponent without digits is not part of it
      {"1e+", 1, std::errc(), 1.0f},
      {"0x10", 1, std::errc(), 0.0f},         // no hexadecimal
      {"-Infinity", 9, std::errc(), -inf},
      {"infin", 3, std::errc(), inf},
      {"+1", 0, std::errc::invalid_argument, -7},
      {" 1", 0, std::errc::invalid_argument, -7},
      {"", 0, std::errc::invalid_argument, -7},
      {"-", 0, std::errc::invalid_argument, -7},
      {".", 0, std::errc::invalid_argument, -7},
      {"-.e5", 0, std::errc::invalid_argument, -7},
      {"1e39", 4, std::errc::result_out_of_range, -7},
      {"-1e39", 5, std::errc::result_out_of_range, -7},
      {"1e-46", 5, std::errc::result_out_of_range, -7},  // below the smallest subnormal
      {"1e-45", 5, std::errc(), 1e-45f},
      {"0e999999999999", 14, std::errc(), 0.0f},
      {"1e-99999999999999", 17, std::errc::result_out_of_range, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    for (auto parse : {+[](const char* f, const char* l, float& v) { return FromChars(f, l, v); },
                       +[](const char* f, const char* l, float& v) { return portable::FromChars(f, l, v); }}) {
      Read<float> got = ReadWith<float>(parse, text);
      EXPECT_EQ(got.result.ptr - text.data(), c.used);
      EXPECT_EQ(got.result.ec, c.error);
      EXPECT_EQ(got.value, c.value);
    }
    ExpectSameRead<float>(text);
    ExpectSameRead<double>(text);
  }
  for (const char* nan : {"nan", "-NaN", "nan(123_x)", "nan(", "nan(1 2)"}) {
    ExpectSameRead<float>(nan);
    ExpectSameRead<double>(nan);
  }
  ExpectSameRead<double>("1e39");
  ExpectSameRead<double>("1e-310");  // a double subnormal reads; a float's would not
  ExpectSameRead<double>("2e-324");
  ExpectSameRead<double>("3e-324");
}

// Texts built from the characters numbers are made of, in random order, read the same way.
TEST(NumberText, PortableReadingMatchesTheStandardLibraryOnRandomText) {
  std::mt19937 random(7);
  const std::string alphabet = "0123456789-+.eEinfatyINFATY() x";
  for (int i = 0; i < 50000; ++i) {
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) text.push_back(alphabet[random() % alphabet.size()]);
    ExpectSameRead<float>(text);
    ExpectSameRead<double>(text);
    if (testing::Test::HasFailure()) return;
  }
  std::mt19937_64 bits(11);
  for (int i = 0; i < 20000; ++i) {
    const double value = std::bit_cast<double>(bits());
    ExpectSameRead<double>(StdText(value));
    ExpectSameRead<float>(StdText(value));  // double texts often lie between floats or beyond them
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace base
