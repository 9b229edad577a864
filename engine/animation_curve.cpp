/*
 * Builds cubic Hermite curves from keys or points, or reads them from JSON. By each route the keys
 * end up sorted by time in keys_, and Build turns neighbouring pairs into polynomials in u from 0
 * to 1 and caches the end times and values that sampling tests first. The point factories choose
 * tangents and call Build themselves, while the keyframe constructor takes tangents as given.
 * FromJson checks its input before constructing, so a failed read logs an error and leaves no
 * partial curve.
 */
#include "engine/animation_curve.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log.hpp"

namespace engine {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A number a float can hold: converting a double beyond FLT_MAX is undefined, not infinity.
bool IsFiniteNumber(const nlohmann::json& j) {
  return j.is_number() && std::isfinite(j.get<double>()) && std::fabs(j.get<double>()) <= FLT_MAX;
}

// Reads [[t,v],...]; logs and answers nullopt on anything else.
std::optional<std::vector<glm::vec2>> ReadPoints(const nlohmann::json& j, std::string_view where,
                                                 std::string_view form) {
  if (!j.is_array() || j.empty()) {
    Log::Error(fmt::format("{}: \"{}\" must be a non-empty array of [time, value] pairs", where, form));
    return std::nullopt;
  }
  std::vector<glm::vec2> points;
  points.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    const auto& p = j[i];
    if (!p.is_array() || p.size() != 2 || !IsFiniteNumber(p[0]) || !IsFiniteNumber(p[1])) {
      Log::Error(fmt::format("{}: point {} of \"{}\" is not a [time, value] pair of numbers", where, i, form));
      return std::nullopt;
    }
    points.emplace_back(p[0].get<float>(), p[1].get<float>());
  }
  return points;
}

// Tangents start at zero, which Smooth relies on for its end keys. The stable sort keeps points at
// one time in their given order, and that order decides which of them wins there.
std::vector<Keyframe> KeysAt(const std::vector<glm::vec2>& points) {
  std::vector<Keyframe> keys;
  keys.reserve(points.size());
  for (glm::vec2 p : points) keys.push_back({p.x, p.y, 0.0f, 0.0f});
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  return keys;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  Build();
}

// Needs keys_ already sorted, and must run again after any change to them, since evaluation reads
// the segments and cached ends, not the keys.
void AnimationCurve::Build() {
  segments_.clear();
  firstTime_ = lastTime_ = firstValue_ = lastValue_ = 0.0f;
  if (keys_.empty()) return;
  firstTime_ = keys_.front().time;
  firstValue_ = keys_.front().value;
  lastTime_ = keys_.back().time;
  lastValue_ = keys_.back().value;
  segments_.reserve(keys_.size() - 1);
  for (std::size_t i = 0; i + 1 < keys_.size(); ++i) {
    const Keyframe& k0 = keys_[i];
    const Keyframe& k1 = keys_[i + 1];
    const float span = k1.time - k0.time;
    // With keys (0,1), (1,2), (1,5), (2,5) the middle pair is skipped, leaving segments 0-1 and
    // 1-2. At t = 1 the second one is chosen, so the value jumps to 5.
    if (!(span > 0)) continue;  // keys at one time: the later key wins from that time on
    // Starts out as a step: with a, b and c zero the polynomial is just k0's value. An infinite
    // tangent leaves it so, as infinities in the sums below would give NaN.
    Segment s{k0.time, k1.time, 1.0f / span, 0, 0, 0, k0.value};
    if (std::isfinite(k0.outTangent) && std::isfinite(k1.inTangent)) {
      // Tangents are slopes per second; over a segment of `span` seconds they scale by it.
      const float m0 = k0.outTangent * span;
      const float m1 = k1.inTangent * span;
      // From 0 to 1 with flat tangents this gives a = -2, b = 3, c = 0, so u = 0.5 yields -0.25 +
      // 0.75 = 0.5. At u = 1 the coefficients add up to k1's value.
      s.a = 2 * k0.value + m0 - 2 * k1.value + m1;
      s.b = -3 * k0.value - 2 * m0 + 3 * k1.value - m1;
      s.c = m0;
    }
    segments_.push_back(s);
  }
}

// Segment ends ascend, so the first one ending after t holds it, and a time on a boundary belongs
// to the later segment. Only valid for t before lastTime_: otherwise no segment qualifies and the
// end iterator would be dereferenced.
const AnimationCurve::Segment* AnimationCurve::FindSegment(float t) const {
  return &*std::partition_point(segments_.begin(), segments_.end(), [t](const Segment& s) { return s.end <= t; });
}

bool AnimationCurve::SameKeyTimes(const AnimationCurve& other) const {
  if (keys_.size() != other.keys_.size()) return false;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    // Exact comparison on purpose: Build derives the segments from these times, so equal times
    // give the same segment indices and a cursor's index and u fit both curves.
    if (keys_[i].time != other.keys_[i].time) return false;
  }
  return true;
}

AnimationCurve AnimationCurve::Linear(std::vector<glm::vec2> points) {
  std::vector<Keyframe> keys = KeysAt(points);
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    const float span = keys[i + 1].time - keys[i].time;
    // Two points at one time have no slope. Build makes no segment for that pair, so the zero is
    // never used.
    const float slope = span > 0 ? (keys[i + 1].value - keys[i].value) / span : 0.0f;
    keys[i].outTangent = slope;
    keys[i + 1].inTangent = slope;
  }
  AnimationCurve curve;
  // KeysAt has sorted these already, so they go in directly and only Build is left to run.
  curve.keys_ = std::move(keys);
  curve.Build();
  return curve;
}

AnimationCurve AnimationCurve::Constant(std::vector<glm::vec2> points) {
  std::vector<Keyframe> keys = KeysAt(points);
  for (Keyframe& k : keys) {
    k.inTangent = kInfinity;
    k.outTangent = kInfinity;
  }
  AnimationCurve curve;
  curve.keys_ = std::move(keys);
  curve.Build();
  return curve;
}

AnimationCurve AnimationCurve::Smooth(std::vector<glm::vec2> points) {
  std::vector<Keyframe> keys = KeysAt(points);
  for (std::size_t i = 1; i + 1 < keys.size(); ++i) {
    // The slope runs from the previous key to the next: for (0,0), (1,1), (3,2) the middle key
    // gets 2 / 3. The loop leaves out both ends, which keep their zero tangents.
    const float span = keys[i + 1].time - keys[i - 1].time;
    const float slope = span > 0 ? (keys[i + 1].value - keys[i - 1].value) / span : 0.0f;
    keys[i].inTangent = slope;
    keys[i].outTangent = slope;
  }
  AnimationCurve curve;
  curve.keys_ = std::move(keys);
  curve.Build();
  return curve;
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

std::optional<AnimationCurve> AnimationCurve::FromJson(const nlohmann::json& json, std::string_view where) {
  // A single key makes no segments, and the first and last values are equal, so any time gives
  // this number.
  if (IsFiniteNumber(json)) return AnimationCurve({{0.0f, json.get<float>(), 0.0f, 0.0f}});
  if (!json.is_object()) {
    Log::Error(fmt::format("{}: a curve must be a number or an object with \"keys\", \"linear\", "
                           "\"constant\" or \"smooth\"",
                           where));
    return std::nullopt;
  }
  // "keys" wins when an object holds several forms; after it the order of kForms decides.
  if (auto it = json.find("keys"); it != json.end()) {
    if (!it->is_array() || it->empty()) {
      Log::Error(fmt::format("{}: \"keys\" must be a non-empty array", where));
      return std::nullopt;
    }
    std::vector<Keyframe> keys;
    keys.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
      const auto& k = (*it)[i];
      if (!k.is_object()) {
        Log::Error(fmt::format("{}: key {} is not an object", where, i));
        return std::nullopt;
      }
      Keyframe key;
      struct Field {
        const char* name;
        float* out;
        bool required;
      };
      // The pointers aim at this iteration's key, so the table is rebuilt for each one. An absent
      // tangent keeps Keyframe's default of 0, a flat slope.
      const Field fields[] = {{"t", &key.time, true},
                              {"v", &key.value, true},
                              {"in", &key.inTangent, false},
                              {"out", &key.outTangent, false}};
      for (const Field& f : fields) {
        auto v = k.find(f.name);
        if (v == k.end()) {
          if (!f.required) continue;
          Log::Error(fmt::format("{}: key {} has no \"{}\"", where, i, f.name));
          return std::nullopt;
        }
        // Tangents may be the text "inf" for a step; everything else must be a finite number.
        if (!f.required && v->is_string() && (*v == "inf" || *v == "infinity")) {
          *f.out = kInfinity;
        } else if (IsFiniteNumber(*v)) {
          *f.out = v->get<float>();
        } else {
          Log::Error(fmt::format("{}: key {} field \"{}\" is not a number", where, i, f.name));
          return std::nullopt;
        }
      }
      keys.push_back(key);
    }
    return AnimationCurve(std::move(keys));
  }
  struct Form {
    const char* name;
    AnimationCurve (*make)(std::vector<glm::vec2>);
  };
  static constexpr Form kForms[] = {{"linear", &AnimationCurve::Linear},
                                    {"constant", &AnimationCurve::Constant},
                                    {"smooth", &AnimationCurve::Smooth}};
  for (const Form& form : kForms) {
    auto it = json.find(form.name);
    if (it == json.end()) continue;
    auto points = ReadPoints(*it, where, form.name);
    // ReadPoints has logged the reason. A malformed form ends the read; the remaining forms are
    // not tried.
    if (!points) return std::nullopt;
    return form.make(std::move(*points));
  }
  Log::Error(fmt::format("{}: a curve object needs \"keys\", \"linear\", \"constant\" or \"smooth\"", where));
  return std::nullopt;
}

}  // namespace engine
