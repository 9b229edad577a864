/*
 * Builds an AnimationClip from parsed JSON, and samples and orders the finished clip. FromJson
 * drives the helpers: it settles the name first because the error lines quote it, then the
 * interpolation because reading a curve needs it, then bones, root motion and events. Bit masks
 * travel with the curve arrays and tell which axes hold a usable curve, so a rejected curve simply
 * leaves its bit clear. The time of the last key or event flows back up to set a default length,
 * and only then are events checked against the clip's end and sorted. Most bad input is logged and
 * left out; only a value that is not an object or a clip without a usable name yields nothing.
 */
#include "engine/animation_clip.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <nlohmann/json.hpp>

#include "engine/log.hpp"

namespace engine {

namespace {

// How a bare point list is joined. It matters only while loading, since each curve is built with
// its form and the clip does not store this choice.
enum class Interpolation { Linear, Hermite };

// A number a float can hold: converting a double beyond FLT_MAX is undefined, not infinity.
bool IsFiniteNumber(const nlohmann::json& j) {
  // The range test runs on the double, before callers convert to float: 1e39 is a finite double
  // but exceeds FLT_MAX (about 3.4e38), so it is refused.
  return j.is_number() && std::isfinite(j.get<double>()) && std::fabs(j.get<double>()) <= FLT_MAX;
}
// An integer an int can hold; a wider one would wrap.
bool IsIntNumber(const nlohmann::json& j) {
  // Unsigned values go first because reading a huge one as int64_t would wrap:
  // 18446744073709551615 would turn into -1 and pass the signed test below. A number written as
  // 3.0 is stored as a float and fails both tests.
  if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
  return j.is_number_integer() && j.get<std::int64_t>() >= INT_MIN && j.get<std::int64_t>() <= INT_MAX;
}

// A curve field: a bare point list follows the clip's interpolation, anything else is a curve.
std::optional<AnimationCurve> ReadCurve(const nlohmann::json& j, Interpolation interpolation,
                                        const std::string& where) {
  if (j.is_array()) {
    // The clip's word "hermite" corresponds to the curve format's "smooth". With linear, [[0, 1],
    // [0.5, 2]] is passed on as {"linear": [[0, 1], [0.5, 2]]}.
    const char* form = interpolation == Interpolation::Linear ? "linear" : "smooth";
    return AnimationCurve::FromJson(nlohmann::json{{form, j}}, where);
  }
  return AnimationCurve::FromJson(j, where);
}

// Reads the named axes of an object of curves into `out`; answers the mask of axes read.
uint8_t ReadAxes(const nlohmann::json& j, const char* const* axes, int count, AnimationCurve* out,
                 Interpolation interpolation, const std::string& where) {
  // Answering 0 makes the whole group count as not keyed, so callers need no separate failure
  // path.
  if (!j.is_object()) {
    Log::Error(fmt::format("{}: must be an object of curves per axis", where));
    return 0;
  }
  // Bit i matches axes[i] and out[i]. With x and z readable and y absent or rejected, the mask is
  // 0b101 and out[1] keeps its default curve.
  uint8_t mask = 0;
  for (int i = 0; i < count; ++i) {
    auto it = j.find(axes[i]);
    if (it == j.end()) continue;
    if (auto curve = ReadCurve(*it, interpolation, fmt::format("{}.{}", where, axes[i]))) {
      out[i] = std::move(*curve);
      mask |= uint8_t(1u << i);
    }
  }
  // A second pass over the keys catches misspelt axes, which the lookups above would pass over in
  // silence. They are only reported; the axes already read stay.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find_if(axes, axes + count, [&](const char* a) { return it.key() == a; }) == axes + count) {
      Log::Error(fmt::format("{}: unknown axis \"{}\"", where, it.key()));
    }
  }
  return mask;
}

// The latest end time among the keyed curves, skipping those whose mask bit is clear. It starts
// from 0, so it is never negative and is 0 when nothing is keyed.
float LastTime(const AnimationCurve* curves, uint8_t mask, int count) {
  float last = 0;
  for (int i = 0; i < count; ++i) {
    if (mask & (1u << i)) last = std::max(last, curves[i].endTime());
  }
  return last;
}

// Authoring tools key all axes of a bone together; the animator then searches the keys once.
bool SharedKeyTimes(const BoneCurves& bone) {
  // Each keyed curve is compared with the first one found, across position and rotation together.
  // One differing curve is enough to answer false. With no keyed curve the answer would be true,
  // but ReadBone drops such a bone before asking.
  const AnimationCurve* first = nullptr;
  auto check = [&](const AnimationCurve& c) {
    if (!first) first = &c;
    return first->SameKeyTimes(c);
  };
  for (int i = 0; i < 3; ++i) {
    if ((bone.positionMask & (1u << i)) && !check(bone.position[i])) return false;
  }
  for (int i = 0; i < 4; ++i) {
    if ((bone.rotationMask & (1u << i)) && !check(bone.rotation[i])) return false;
  }
  return true;
}

}  // namespace

// Evaluates just the axes whose mask bit is set. The time goes to the curves as given, so any
// wrapping for a looping clip is up to the caller.
glm::vec3 AnimationClip::SampleRootMotion(float t) const {
  glm::vec3 p(0.0f);
  for (int i = 0; i < 3; ++i) {
    if (rootMotionMask & (1u << i)) p[i] = rootMotion[i].Evaluate(t);
  }
  return p;
}

// The sort is stable, so events sharing a time keep the order in which they were listed.
void AnimationClip::SortEvents() {
  std::stable_sort(events.begin(), events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

namespace {

// The order fixes both the mask bit and the curve index of each axis, so it must stay in step with
// the x, y, z, w order of the curve arrays.
constexpr const char* kXyz[] = {"x", "y", "z"};
constexpr const char* kXyzw[] = {"x", "y", "z", "w"};

// The clip's name: its "name" field, or `defaultName` when the field is absent; nothing (with an
// error line) for an empty or non-text name.
std::optional<std::string> ReadClipName(const nlohmann::json& json, std::string_view where,
                                        std::string_view defaultName) {
  // The text test must come before get_ref, which throws on a value of another type. A name that
  // is present but empty or not text is an error even when a default exists; the default covers
  // only an absent field.
  if (auto it = json.find("name"); it != json.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
    return it->get<std::string>();
  } else if (!defaultName.empty() && it == json.end()) {
    return std::string(defaultName);
  }
  Log::Error(fmt::format("{}: a clip needs a non-empty \"name\"", where));
  return std::nullopt;
}

// Reads "interpolation" and "loop", and reports fields a clip does not have.
Interpolation ReadClipOptions(const nlohmann::json& json, const std::string& at, AnimationClip& clip) {
  for (auto it = json.begin(); it != json.end(); ++it) {
    // A field newly read anywhere in the loader has to be added here too, or each clip using it
    // logs an error although the field works.
    static constexpr std::string_view kKnown[] = {"name", "length", "loop", "interpolation", "bones", "rootMotion", "events"};
    if (std::find(std::begin(kKnown), std::end(kKnown), it.key()) == std::end(kKnown)) {
      Log::Error(fmt::format("{}: unknown field \"{}\"", at, it.key()));
    }
  }
  Interpolation interpolation = Interpolation::Linear;
  if (auto it = json.find("interpolation"); it != json.end()) {
    if (*it == "hermite") {
      interpolation = Interpolation::Hermite;
    } else if (*it != "linear") {
      Log::Error(fmt::format("{}: \"interpolation\" must be \"linear\" or \"hermite\"; using linear", at));
    }
  }
  // A bad value leaves clip.loop unset, the same as an absent field, so the state's own setting
  // still decides.
  if (auto it = json.find("loop"); it != json.end()) {
    if (it->is_boolean()) {
      clip.loop = it->get<bool>();
    } else {
      Log::Error(fmt::format("{}: \"loop\" must be true or false", at));
    }
  }
  return interpolation;
}

// The rotation of a bone: Euler curves or a full quaternion, never both.
void ReadBoneRotation(const nlohmann::json& bj, Interpolation interpolation, const std::string& boneAt,
                      BoneCurves& bone) {
  auto euler = bj.find("rotation");
  auto quat = bj.find("quaternion");
  if (euler != bj.end() && quat != bj.end()) {
    // Pointing quat at end() makes it look absent, so the Euler branch below is the one that runs.
    Log::Error(fmt::format("{}: has both \"rotation\" and \"quaternion\"; the quaternion is dropped", boneAt));
    quat = bj.end();
  }
  if (euler != bj.end()) {
    bone.rotationMask = ReadAxes(*euler, kXyz, 3, bone.rotation, interpolation, boneAt + " rotation");
    // The mode is set only if an axis was read, so a mode of None goes with an empty mask.
    if (bone.rotationMask) bone.rotationMode = ClipRotation::Euler;
  } else if (quat != bj.end()) {
    // The mask is held locally until all four components are known to be there. With w missing it
    // is 0x7: the three curves already sit in bone.rotation, but the bone's own mask stays 0, so
    // they are ignored.
    uint8_t mask = ReadAxes(*quat, kXyzw, 4, bone.rotation, interpolation, boneAt + " quaternion");
    if (mask == 0xF) {
      bone.rotationMode = ClipRotation::Quaternion;
      bone.rotationMask = mask;
    } else if (mask) {
      Log::Error(fmt::format("{} quaternion: needs all of x, y, z and w; dropped", boneAt));
    }
  }
}

// Bone `b` of the "bones" list; nothing when it is malformed, listed twice or keys nothing.
std::optional<BoneCurves> ReadBone(const nlohmann::json& bj, std::size_t b, Interpolation interpolation,
                                   const std::string& at, const std::vector<BoneCurves>& earlier) {
  auto path = bj.is_object() ? bj.find("path") : bj.end();
  if (!bj.is_object() || path == bj.end() || !path->is_string()) {
    Log::Error(fmt::format("{}: bone {} needs a \"path\" text", at, b));
    return std::nullopt;
  }
  BoneCurves bone;
  bone.path = path->get<std::string>();
  const std::string boneAt = fmt::format("{} bone \"{}\"", at, bone.path);
  // Only bones already accepted count as earlier. If the first entry for a path was dropped, a
  // later one with the same path is still taken.
  if (std::any_of(earlier.begin(), earlier.end(), [&](const BoneCurves& o) { return o.path == bone.path; })) {
    Log::Error(fmt::format("{}: is listed twice; the second is dropped", boneAt));
    return std::nullopt;
  }
  if (auto p = bj.find("position"); p != bj.end()) {
    bone.positionMask = ReadAxes(*p, kXyz, 3, bone.position, interpolation, boneAt + " position");
  }
  ReadBoneRotation(bj, interpolation, boneAt, bone);
  for (auto key = bj.begin(); key != bj.end(); ++key) {
    if (key.key() != "path" && key.key() != "position" && key.key() != "rotation" && key.key() != "quaternion") {
      Log::Error(fmt::format("{}: unknown field \"{}\"", boneAt, key.key()));
    }
  }
  // This must follow both reads, since a bone with either a position or a rotation is worth
  // keeping.
  if (!bone.positionMask && !bone.rotationMask) return std::nullopt;
  bone.sharedKeyTimes = SharedKeyTimes(bone);
  return bone;
}

// Reads "bones" into the clip; answers the time of the last key.
float ReadBones(const nlohmann::json& json, Interpolation interpolation, const std::string& at, AnimationClip& clip) {
  float lastKey = 0;
  auto it = json.find("bones");
  if (it == json.end()) return lastKey;
  if (!it->is_array()) {
    Log::Error(fmt::format("{}: \"bones\" must be an array", at));
    return lastKey;
  }
  // The index b counts entries of the JSON list, dropped ones included, so the number in an error
  // line matches the source.
  for (std::size_t b = 0; b < it->size(); ++b) {
    std::optional<BoneCurves> bone = ReadBone((*it)[b], b, interpolation, at, clip.bones);
    if (!bone) continue;
    lastKey = std::max({lastKey, LastTime(bone->position, bone->positionMask, 3),
                        LastTime(bone->rotation, bone->rotationMask, 4)});
    clip.bones.push_back(std::move(*bone));
  }
  return lastKey;
}

// Event `e` of the "events" list; nothing (with an error line) when it is malformed.
std::optional<AnimationEvent> ReadEvent(const nlohmann::json& ej, const std::string& eventAt) {
  if (!ej.is_object()) {
    Log::Error(fmt::format("{}: must be an object", eventAt));
    return std::nullopt;
  }
  AnimationEvent event;
  auto time = ej.find("time");
  auto fn = ej.find("functionName");
  // IsFiniteNumber has to come before get<float>, which would throw on text and could overflow on
  // a huge number.
  if (time == ej.end() || !IsFiniteNumber(*time) || time->get<float>() < 0) {
    Log::Error(fmt::format("{}: needs a \"time\" of 0 seconds or more", eventAt));
    return std::nullopt;
  }
  if (fn == ej.end() || !fn->is_string() || fn->get_ref<const std::string&>().empty()) {
    Log::Error(fmt::format("{}: needs a non-empty \"functionName\"", eventAt));
    return std::nullopt;
  }
  event.time = time->get<float>();
  event.functionName = fn->get<std::string>();
  // One bad parameter drops the whole event, so a handler is not called with a default in place of
  // the authored value. Absent parameters keep the event's defaults.
  bool ok = true;
  if (auto f = ej.find("floatParameter"); f != ej.end()) {
    if (IsFiniteNumber(*f)) event.floatParameter = f->get<float>(); else ok = false;
  }
  if (auto i = ej.find("intParameter"); i != ej.end()) {
    if (IsIntNumber(*i)) event.intParameter = i->get<int>(); else ok = false;
  }
  if (auto s = ej.find("stringParameter"); s != ej.end()) {
    if (s->is_string()) event.stringParameter = s->get<std::string>(); else ok = false;
  }
  if (!ok) {
    Log::Error(fmt::format("{}: a parameter has the wrong type (float, integer, text); dropped", eventAt));
    return std::nullopt;
  }
  return event;
}

// The list comes back in authored order and without a check against the clip's length, which is
// not known yet.
std::vector<AnimationEvent> ReadEvents(const nlohmann::json& json, const std::string& at) {
  std::vector<AnimationEvent> events;
  auto it = json.find("events");
  if (it == json.end()) return events;
  if (!it->is_array()) {
    Log::Error(fmt::format("{}: \"events\" must be an array", at));
    return events;
  }
  for (std::size_t e = 0; e < it->size(); ++e) {
    if (auto event = ReadEvent((*it)[e], fmt::format("{} event {}", at, e))) events.push_back(std::move(*event));
  }
  return events;
}

}  // namespace

std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json, std::string_view where,
                                                     std::string_view defaultName) {
  if (!json.is_object()) {
    Log::Error(fmt::format("{}: a clip must be an object", where));
    return std::nullopt;
  }
  AnimationClip clip;
  std::optional<std::string> name = ReadClipName(json, where, defaultName);
  if (!name) return std::nullopt;
  clip.name = std::move(*name);
  // Prefix of the error lines that follow, naming both the source and the clip.
  const std::string at = fmt::format("{} clip \"{}\"", where, clip.name);
  const Interpolation interpolation = ReadClipOptions(json, at, clip);

  float lastKey = ReadBones(json, interpolation, at, clip);
  if (auto it = json.find("rootMotion"); it != json.end()) {
    clip.rootMotionMask = ReadAxes(*it, kXyz, 3, clip.rootMotion, interpolation, at + " rootMotion");
    lastKey = std::max(lastKey, LastTime(clip.rootMotion, clip.rootMotionMask, 3));
  }

  // Events stay in a local list because they help to set the default length, and an explicit
  // length may then reject some of them.
  std::vector<AnimationEvent> events = ReadEvents(json, at);
  float lastEvent = 0;
  for (const AnimationEvent& e : events) lastEvent = std::max(lastEvent, e.time);

  // With the last key at 0.5 s and an event at 0.8 s, the default length is 0.8 s. If everything
  // sits at 0 it becomes 1 s, which keeps the length above 0.
  const float authored = std::max(lastKey, lastEvent);
  clip.length = authored > 0 ? authored : 1.0f;
  // An explicit length replaces the default even when it is shorter than the curves; keys beyond
  // it are not removed. A bad value keeps the default computed above.
  if (auto it = json.find("length"); it != json.end()) {
    if (IsFiniteNumber(*it) && it->get<float>() > 0) {
      clip.length = it->get<float>();
    } else {
      Log::Error(fmt::format("{}: \"length\" must be a number of seconds above 0; using {} s", at, clip.length));
    }
  }

  for (AnimationEvent& e : events) {
    // An event exactly at the end is kept: with a length of 0.5 s, one at 0.5 s stays and one at
    // 0.8 s is dropped. Without a valid "length" no event can fail this, as the default already
    // covers the latest.
    if (e.time > clip.length) {
      Log::Error(fmt::format("{}: event \"{}\" at {} s lies past the clip's end ({} s); dropped", at,
                             e.functionName, e.time, clip.length));
      continue;
    }
    clip.events.push_back(std::move(e));
  }
  clip.SortEvents();
  return clip;
}

}  // namespace engine
