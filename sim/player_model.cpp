/*
 * Turns the text of the player options into fields of Autoplayer::Options. ParseAccuracy and
 * ParseVideos cut their text into parts and pass the numbers through Fraction, while ParsePolicy
 * compares whole words. A refused text goes through Fail, which fills the error if one is wanted,
 * and leaves the options as they were.
 */
#include "sim/player_model.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace sim {

namespace {

// A number 0..1 taking the whole text.
bool Fraction(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // The end pointer must reach the end of the text, so "0.8x" is refused, and isfinite refuses
  // "nan". The output may have been written even when the answer is false.
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value) && value >= 0.0 && value <= 1.0;
}

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one. Callers rely on this
// to refuse stray separators.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

}  // namespace

bool ParseAccuracy(const std::string& text, Autoplayer::Options& options, std::string* error) {
  using Kind = Autoplayer::AccuracyDraw::Kind;
  const std::string usage = "--accuracy: expected 0..1, normal:MEAN,SD or uniform:LOW,HIGH (values 0..1), not \"" +
                            text + "\"";
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    double value = 0;
    if (!Fraction(text, value)) return Fail(error, usage);
    options.accuracy = value;
    // Clears a distribution set earlier, so that the fixed value stands alone.
    options.accuracyDraw = {};
    return true;
  }
  const std::string kind = text.substr(0, colon);
  const std::vector<std::string> values = Split(text.substr(colon + 1), ',');
  double a = 0, b = 0;
  // The size is tested before the two values are indexed, and the order of these conditions
  // matters for that.
  if ((kind != "normal" && kind != "uniform") || values.size() != 2 || !Fraction(values[0], a) ||
      !Fraction(values[1], b)) {
    return Fail(error, usage);
  }
  // Order matters for a range only; the second number of normal is a spread and may be the larger
  // one.
  if (kind == "uniform" && a > b) return Fail(error, "--accuracy: uniform:LOW,HIGH needs LOW <= HIGH, not \"" + text + "\"");
  options.accuracyDraw = {kind == "normal" ? Kind::Normal : Kind::Uniform, a, b};
  // The plain accuracy becomes the centre of the draw: uniform:0.6,0.8 gives 0.7.
  options.accuracy = kind == "normal" ? a : (a + b) / 2;
  return true;
}

bool ParseVideos(const std::string& text, Autoplayer::Options& options, std::string* error) {
  // A name's position is the index into videoChances, so the order must follow the Autoplayer's
  // reasons.
  static const char* const kNames[] = {"multiplier", "revival", "upgrade", "store"};
  double chances[Autoplayer::kVideoReasons];
  // Works on a copy, so an error in a later item changes nothing. If a reason is named twice, the
  // last chance counts.
  std::copy(std::begin(options.videoChances), std::end(options.videoChances), chances);
  for (const std::string& item : Split(text, ',')) {
    const std::size_t eq = item.find('=');
    const std::string name = item.substr(0, eq);
    int reason = -1;
    for (int i = 0; i < Autoplayer::kVideoReasons; ++i) {
      if (name == kNames[i]) reason = i;
    }
    double value = 0;
    if (eq == std::string::npos || reason < 0 || !Fraction(item.substr(eq + 1), value)) {
      return Fail(error, "--videos: expected REASON=CHANCE[,...] with reasons multiplier, revival, upgrade, store "
                         "and chances 0..1, not \"" + item + "\"");
    }
    chances[reason] = value;
  }
  std::copy(std::begin(chances), std::end(chances), options.videoChances);
  return true;
}

bool ParsePolicy(const std::string& text, Autoplayer::Options& options, std::string* error) {
  using Policy = Autoplayer::Policy;
  if (text == "none") {
    options.policy = Policy::None;
  } else if (text == "cheapest") {
    options.policy = Policy::Cheapest;
  } else if (text == "greedy") {
    options.policy = Policy::Greedy;
  } else {
    return Fail(error, "--policy: expected none, cheapest or greedy, not \"" + text + "\"");
  }
  return true;
}

Autoplayer::Options DefaultPlayer() {
  Autoplayer::Options options;
  options.accuracy = 0.8;
  options.videoChances[Autoplayer::kMultiplierVideo] = 0.5;
  options.videoChances[Autoplayer::kRevivalVideo] = 0.5;
  options.videoChances[Autoplayer::kUpgradeVideo] = 0.2;
  options.videoChances[Autoplayer::kStoreVideo] = 0.1;
  options.policy = Autoplayer::Policy::Greedy;
  return options;
}

}  // namespace sim
