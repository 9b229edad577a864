// The arena environments of content/looks.json, checked as a player would see them: the ring's
// canvas against the stands, the ropes against the hall behind them, the crowd's shirts against
// the stands they stand on. The measure is the luminance contrast ratio of the linear colours (1
// for equal colours, 21 for black on white); the stands are the apron darkened as the arena
// builder darkens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

double Linear(const std::string& hex, int channel) {
  const double c = std::stoi(hex.substr(1 + 2 * std::size_t(channel), 2), nullptr, 16) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const std::string& hex, double shade = 1.0) {
  return shade * (0.2126 * Linear(hex, 0) + 0.7152 * Linear(hex, 1) + 0.0722 * Linear(hex, 2));
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

TEST(EnvironmentContrast, RingRopesAndCrowdReadApartOnEveryEnvironment) {
  std::ifstream in(std::string(RINGSIDE_CONTENT_DIR) + "/looks.json");
  ASSERT_TRUE(in) << "content/looks.json";
  const nlohmann::json looks = nlohmann::json::parse(in);
  ASSERT_FALSE(looks.at("environments").empty());
  for (const nlohmann::json& env : looks.at("environments")) {
    const std::string name = env.at("name");
    SCOPED_TRACE(name);
    const double stand = Luminance(env.at("apron"), 0.7);  // the front tier of the stands
    const double hall = Luminance(env.at("background"));
    EXPECT_GE(Contrast(Luminance(env.at("floor")), stand), 2.0) << "the ring's canvas against the stands";
    for (const nlohmann::json& rope : env.at("ropes")) {
      EXPECT_GE(Contrast(Luminance(rope), std::max(stand, hall)), 2.0) << "rope " << rope;
    }
    // Most of the crowd stands out; a dark shirt or two among them is a crowd, not a fault.
    std::vector<double> shirts;
    for (const nlohmann::json& shirt : env.at("crowd")) shirts.push_back(Contrast(Luminance(shirt), stand));
    std::sort(shirts.begin(), shirts.end());
    EXPECT_GE(shirts[shirts.size() / 2], 2.0) << "the median shirt against the stands";
  }
}

}  // namespace
