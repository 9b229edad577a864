// AnimationCurve: a value over time made of keys joined by cubic Hermite segments. Clips hold one
// per animated channel (a bone's local position x, a rotation angle, a root-motion axis) and the
// animator samples them every frame; game code uses them directly for tuning shapes (ease-ins,
// falloffs). Outside the key range the curve holds its first or last value.
//
// Each segment is turned into cubic coefficients when the curve is built, so Evaluate is a short
// search over the key times and one polynomial; it never allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// One key: the value at `time` and the slopes (value per second) arriving and leaving it. An
// infinite out tangent (or an infinite in tangent on the next key) makes the segment a step.
struct Keyframe {
  float time = 0;  // seconds
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // A curve through `keys`, sorted by time (keys with equal times keep their order).
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // The value at `t` seconds: Hermite between keys, the end values outside; 0 without keys.
  float Evaluate(float t) const {
    // Inline: the animator samples thousands of curves a frame, most of them short.
    if (!(t > firstTime_)) return firstValue_;  // also one key, no keys and NaN
    if (t >= lastTime_) return lastValue_;
    const Segment* s = segments_.data();
    if (segments_.size() > kLinearSearchSegments) {
      s = FindSegment(t);
    } else {
      while (t >= s->end) ++s;  // stops at the last segment: t < lastTime_
    }
    const float u = (t - s->start) * s->invSpan;
    return ((s->a * u + s->b) * u + s->c) * u + s->d;
  }

  // Where a time falls on a curve, so several curves keyed at the same times (the axes of one
  // bone, usually) search once: segment -1 is before the first key, -2 at or after the last.
  struct Cursor {
    int segment = -1;
    float u = 0;  // 0 to 1 through the segment
  };
  // Locates `t` seconds on this curve's keys.
  Cursor Locate(float t) const {
    if (!(t > firstTime_)) return {-1, 0.0f};
    if (t >= lastTime_) return {-2, 0.0f};
    const Segment* s = segments_.data();
    if (segments_.size() > kLinearSearchSegments) {
      s = FindSegment(t);
    } else {
      while (t >= s->end) ++s;
    }
    return {int(s - segments_.data()), (t - s->start) * s->invSpan};
  }
  // Locate, with the search starting at segment `hint` and `hint` left at the segment found: a
  // time that moves on a little each frame is found in a compare or two. Any hint gives the same
  // answer as Locate(t); callers keep one per curve they sample frame after frame.
  Cursor Locate(float t, uint32_t& hint) const {
    if (!(t > firstTime_)) return {-1, 0.0f};
    if (t >= lastTime_) return {-2, 0.0f};
    const Segment* s = segments_.data();
    std::size_t i = hint < segments_.size() ? hint : 0;
    if (t >= s[i].end) {
      do ++i;
      while (t >= s[i].end);  // stops at the last segment: t < lastTime_
    } else {
      while (i > 0 && t < s[i - 1].end) --i;
    }
    hint = uint32_t(i);
    return {int(i), (t - s[i].start) * s[i].invSpan};
  }
  // Evaluate(t), searching from `hint` as Locate(t, hint) does.
  float Evaluate(float t, uint32_t& hint) const { return EvaluateAt(Locate(t, hint)); }
  // The value at a cursor located on a curve with the same key times (see SameKeyTimes).
  float EvaluateAt(Cursor c) const {
    if (c.segment < 0) return c.segment == -1 ? firstValue_ : lastValue_;
    const Segment& s = segments_[std::size_t(c.segment)];
    return ((s.a * c.u + s.b) * c.u + s.c) * c.u + s.d;
  }
  // True when both curves have keys at exactly the same times, so a cursor serves both.
  bool SameKeyTimes(const AnimationCurve& other) const;

  // Straight lines through `points` (x = seconds, y = value): tangents are the segment slopes.
  static AnimationCurve Linear(std::vector<glm::vec2> points);
  // Steps: each point's value holds until the next point's time.
  static AnimationCurve Constant(std::vector<glm::vec2> points);
  // A smooth curve through `points`: inner tangents follow the neighbours, the ends are flat.
  static AnimationCurve Smooth(std::vector<glm::vec2> points);
  // From v0 at t0 to v1 at t1 (seconds) with flat ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // Reads {"keys":[{"t":0,"v":0,"in":0,"out":1},...]}, {"linear":[[t,v],...]},
  // {"constant":[[t,v],...]}, {"smooth":[[t,v],...]} or a bare number (a flat curve). Bad input
  // logs an error line starting with `where` and answers nullopt.
  static std::optional<AnimationCurve> FromJson(const nlohmann::json& json, std::string_view where);

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return int(keys_.size()); }
  // Time of the first and last key, seconds (0 without keys).
  float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  // Curves in clips rarely have more keys than this; a straight scan beats a binary search there.
  static constexpr std::size_t kLinearSearchSegments = 8;
  // value(u) = ((a u + b) u + c) u + d, with u = (t - start) * invSpan in [0, 1) until `end`.
  struct Segment {
    float start, end;
    float invSpan;
    float a, b, c, d;
  };
  void Build();
  // The segment holding t, for firstTime_ < t < lastTime_ (binary search).
  const Segment* FindSegment(float t) const;

  std::vector<Keyframe> keys_;
  std::vector<Segment> segments_;  // zero-length segments left out: they are never landed in
  float firstTime_ = 0, lastTime_ = 0;  // seconds
  float firstValue_ = 0, lastValue_ = 0;
};

}  // namespace engine
