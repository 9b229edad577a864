/*
 * Turns a JSON document into a controller that callers can only read. A loader writes straight
 * into the private lists of a fresh controller, going through parameters, clips, each layer's
 * states and then its transitions, and bone paths last. Names are resolved to list indices on the
 * way, so what is stored refers to other parts by position. A bad part is logged and then left out
 * or given a default; loading fails as a whole only when the document is not an object, "layers"
 * is not a non-empty array, or the base layer ends up without a state. LoadFile puts file reading
 * and parsing in front of the same path, and the Find functions serve the loader as well as later
 * callers.
 */
#include "engine/animator_controller.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "base/json_parse.hpp"
#include "engine/file_system.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

// A number a float can hold: converting a double beyond FLT_MAX is undefined, not infinity.
bool IsFiniteNumber(const nlohmann::json& j) {
  // The range is tested on the double, before a caller asks for a float: 1e39 is a finite double
  // but lies above FLT_MAX (about 3.4e38), so it is refused. Integers pass too.
  return j.is_number() && std::isfinite(j.get<double>()) && std::fabs(j.get<double>()) <= FLT_MAX;
}
// An integer an int can hold; a wider one would wrap.
bool IsIntNumber(const nlohmann::json& j) {
  // Unsigned values go first because is_number_integer accepts them as well, and reading a huge
  // one as int64 would turn it negative: 2^64 - 1 would become -1 and pass the test below.
  if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
  // A number written as 3.0 is stored as floating point and fails here, although its value is
  // whole.
  return j.is_number_integer() && j.get<std::int64_t>() >= INT_MIN && j.get<std::int64_t>() <= INT_MAX;
}

// Matches these three spellings exactly; "ANY STATE" is an ordinary state name.
bool IsAnyState(std::string_view name) {
  return name == "any state" || name == "Any State" || name == "AnyState";
}

// These words are printed in error lines and are also what ReadParameters compares "type" with, so
// changing one changes the accepted format.
const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Trigger: return "trigger";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Float: return "float";
  }
  return "?";
}

}  // namespace

// Builds one controller, logging every problem with the source's name in front.
class AnimatorControllerLoader {
 public:
  // Keeps a reference to `out`, which must outlive the loader.
  AnimatorControllerLoader(AnimatorController& out, std::string_view source)
      : c_(out), prefix_(fmt::format("Animator controller '{}'", source)) {}

  // True means the controller is usable, not that nothing was logged. After false it may be half
  // filled, and Load discards it.
  bool Run(const nlohmann::json& json) {
    if (!json.is_object()) return Fail("the document must be a JSON object");
    CheckFields(json, {"parameters", "clips", "layers", "states", "transitions", "defaultState", "name"}, "");
    // Parameters and clips come before the layers because ReadState and ReadCondition look names
    // up on the spot; there is no second pass for names that turn up later.
    ReadParameters(json);
    ReadClips(json);
    if (auto layers = json.find("layers"); layers != json.end()) {
      if (!layers->is_array() || layers->empty()) return Fail("\"layers\" must be a non-empty array");
      // CheckFields accepts both names at the top level, so this combination needs its own
      // message.
      if (json.contains("states") || json.contains("transitions")) {
        Error("", "\"states\" and \"transitions\" belong inside \"layers\" when there are layers; ignored");
      }
      for (std::size_t l = 0; l < layers->size(); ++l) {
        // Only the first layer is fatal. A later one that fails is not stored, so the layers
        // behind it move up: if layer 1 of 0, 1, 2 is dropped, the document's layer 2 becomes
        // layers()[1].
        if (!ReadLayer((*layers)[l], l, false) && l == 0) return Fail("the base layer has no usable state");
      }
    } else if (!ReadLayer(json, 0, true)) {
      return Fail("the base layer has no usable state");
    }
    // Has to wait for the layers, since a state with an inline clip adds to the clip list.
    BindBones();
    return true;
  }

 private:
  // `message` continues the sentence that `at` begins, joined by one space, so messages start with
  // a verb or a field name. An empty `at` means the problem concerns the whole document.
  void Error(std::string_view at, std::string_view message) {
    Log::Error(at.empty() ? fmt::format("{}: {}", prefix_, message) : fmt::format("{}: {} {}", prefix_, at, message));
  }
  bool Fail(std::string_view message) {
    Error("", message);
    return false;
  }
  // Only reports; the unknown field is otherwise ignored and the part is still read. `j` must
  // already be known to be an object, because key() throws on array elements.
  void CheckFields(const nlohmann::json& j, std::initializer_list<std::string_view> known, std::string_view at) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
        Error(at, fmt::format("has an unknown field \"{}\"", it.key()));
      }
    }
  }

  void ReadParameters(const nlohmann::json& json) {
    auto list = json.find("parameters");
    if (list == json.end()) return;
    if (!list->is_array()) {
      Error("", "\"parameters\" must be an array");
      return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
      const auto& pj = (*list)[i];
      const std::string at = fmt::format("parameter {}", i);
      auto name = pj.is_object() ? pj.find("name") : pj.end();
      // The order of the tests matters: `name` is dereferenced only once it is known to point at a
      // value, and get_ref, which throws on a type mismatch, only sees a string.
      if (!pj.is_object() || name == pj.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        Error(at, "needs a non-empty \"name\"; dropped");
        continue;
      }
      CheckFields(pj, {"name", "type", "default"}, at);
      AnimatorParameter p;
      p.name = name->get<std::string>();
      // The first of two equal names wins. Error lines count document positions while indices
      // count kept entries: in A, A, B the last is "parameter 2" but is stored at index 1.
      if (c_.FindParameter(p.name) >= 0) {
        Error(at, fmt::format("repeats the name \"{}\"; dropped", p.name));
        continue;
      }
      auto type = pj.find("type");
      static constexpr AnimatorParameterType kTypes[] = {AnimatorParameterType::Trigger, AnimatorParameterType::Bool,
                                                         AnimatorParameterType::Int, AnimatorParameterType::Float};
      bool typed = false;
      for (AnimatorParameterType t : kTypes) {
        // Comparing a JSON value with text is simply false when the value is not a string, so
        // "type": 3 ends up untyped without a separate check.
        if (type != pj.end() && *type == TypeName(t)) {
          p.type = t;
          typed = true;
        }
      }
      if (!typed) {
        Error(at, fmt::format("(\"{}\") needs a \"type\" of trigger, bool, int or float; dropped", p.name));
        continue;
      }
      if (auto d = pj.find("default"); d != pj.end()) {
        bool ok = false;
        switch (p.type) {
          // Nothing is stored for a trigger. False is tolerated as a default because it matches
          // the unset start; true is reported.
          case AnimatorParameterType::Trigger: ok = d->is_boolean() && !d->get<bool>(); break;
          case AnimatorParameterType::Bool:
            ok = d->is_boolean();
            if (ok) p.defaultBool = d->get<bool>();
            break;
          case AnimatorParameterType::Int:
            ok = IsIntNumber(*d);
            if (ok) p.defaultInt = d->get<int>();
            break;
          case AnimatorParameterType::Float:
            ok = IsFiniteNumber(*d);
            if (ok) p.defaultFloat = d->get<float>();
            break;
        }
        // Only the default is lost. The parameter keeps the 0 or false of its initialisers and is
        // still added, so conditions naming it stay valid.
        if (!ok) Error(at, fmt::format("(\"{}\") has a \"default\" that is not a {}; using the neutral value", p.name, TypeName(p.type)));
      }
      c_.parameters_.push_back(std::move(p));
      // Kept sorted as we go, so FindParameter works for the duplicate check above.
      c_.parameterOrder_.push_back(int(c_.parameters_.size()) - 1);
      // Sorts indices, not parameters, so indices already handed out keep their meaning. For
      // speed, Jab, Number the order becomes 1, 2, 0, since capitals sort before small letters.
      std::sort(c_.parameterOrder_.begin(), c_.parameterOrder_.end(),
                [&](int a, int b) { return c_.parameters_[a].name < c_.parameters_[b].name; });
    }
  }

  // Adds a clip and answers its index (-1 when the name is taken).
  int AddClip(AnimationClip clip) {
    // For an inline clip this -1 lands in the state, which then plays nothing; it does not fall
    // back on the earlier clip of that name.
    if (c_.FindClip(clip.name) >= 0) {
      Error(fmt::format("clip \"{}\"", clip.name), "is defined twice; the second is dropped");
      return -1;
    }
    c_.clips_.push_back(std::move(clip));
    return int(c_.clips_.size()) - 1;
  }

  void ReadClips(const nlohmann::json& json) {
    auto list = json.find("clips");
    if (list == json.end()) return;
    if (!list->is_array()) {
      Error("", "\"clips\" must be an array");
      return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (auto clip = AnimationClip::FromJson((*list)[i], prefix_ + ":")) AddClip(std::move(*clip));
    }
  }

  // `isDocument`: the single-layer form, whose layer fields sit at the top of the document.
  bool ReadLayer(const nlohmann::json& lj, std::size_t index, bool isDocument) {
    // The layer is built locally and moved into the controller at the very end, so an early return
    // leaves no partial layer behind.
    AnimatorLayer layer;
    layer.name = index == 0 ? "Base Layer" : fmt::format("Layer {}", index);
    // Lines about the base layer's states and transitions read like a single-layer controller's;
    // the other layers' say which layer they are about.
    std::string subject = index == 0 ? "the base layer" : fmt::format("layer {}", index);
    if (!lj.is_object()) {
      Error(subject, "must be an object; dropped");
      return false;
    }
    // In the single-layer form Run has already checked the fields; checking again here would
    // report "parameters" and "clips" as unknown.
    if (!isDocument) CheckFields(lj, {"name", "weight", "defaultState", "states", "transitions"}, subject);
    // A top-level "name" is not taken as the layer's, so a single-layer controller keeps "Base
    // Layer".
    if (auto n = lj.find("name"); n != lj.end() && !isDocument) {
      if (n->is_string() && !n->get_ref<const std::string&>().empty()) {
        layer.name = n->get<std::string>();
        if (index != 0) subject = fmt::format("layer \"{}\"", layer.name);
      } else {
        Error(subject, "has a \"name\" that is not a text");
      }
    }
    if (auto w = lj.find("weight"); w != lj.end()) {
      if (IsFiniteNumber(*w)) {
        // Out-of-range weights are adjusted without a message: 1.5 becomes 1 and -0.2 becomes 0.
        layer.weight = std::clamp(w->get<float>(), 0.0f, 1.0f);
      } else {
        Error(subject, "has a \"weight\" that is not a number; using 1");
      }
    }
    // Comes after the read, so a base weight is still checked for its type, but 0.5 ends up as 1.
    if (index == 0) layer.weight = 1.0f;
    const std::string prefix = index == 0 ? "" : subject + " ";

    auto states = lj.find("states");
    if (states == lj.end() || !states->is_array()) {
      Error(subject, "needs a \"states\" array");
    } else {
      for (std::size_t s = 0; s < states->size(); ++s) ReadState((*states)[s], layer, prefix, s);
    }
    // Also reached when "states" is missing. For the base layer Run logs the failure, so only the
    // others log here.
    if (layer.states.empty()) {
      if (index != 0) Error(subject, "has no usable state; dropped");
      return false;
    }

    // At least one state exists by now, so the fallback index 0 is valid. dump() prints any JSON
    // type, so "defaultState": 7 is reported as 7.
    if (auto d = lj.find("defaultState"); d != lj.end()) {
      int found = -1;
      if (d->is_string()) found = FindStateIn(layer, d->get_ref<const std::string&>());
      if (found < 0) {
        Error(subject, fmt::format("\"defaultState\" names unknown state {}; using \"{}\"", d->dump(), layer.states[0].name));
      } else {
        layer.defaultState = found;
      }
    }

    // Read after all of the layer's states, so a transition may name a state listed anywhere in
    // this layer, but not one in another layer.
    if (auto t = lj.find("transitions"); t != lj.end()) {
      if (!t->is_array()) {
        Error(subject, "\"transitions\" must be an array");
      } else {
        for (std::size_t i = 0; i < t->size(); ++i) ReadTransition((*t)[i], layer, prefix + fmt::format("transition {}", i));
      }
    }
    c_.layers_.push_back(std::move(layer));
    return true;
  }

  // Does the job of FindState for a layer still being read, which is not in layers_ yet and so has
  // no index there.
  static int FindStateIn(const AnimatorLayer& layer, std::string_view name) {
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
      if (layer.states[i].name == name) return int(i);
    }
    return -1;
  }

  void ReadState(const nlohmann::json& sj, AnimatorLayer& layer, const std::string& prefix, std::size_t index) {
    const std::string at = prefix + fmt::format("state {}", index);
    auto name = sj.is_object() ? sj.find("name") : sj.end();
    if (!sj.is_object() || name == sj.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
      Error(at, "needs a non-empty \"name\"; dropped");
      return;
    }
    CheckFields(sj, {"name", "clip", "speed", "speedParameter", "loop"}, at);
    AnimatorState state;
    state.name = name->get<std::string>();
    // Such a state could never be the source of a transition, because ReadTransition takes these
    // names as any state before it searches.
    if (IsAnyState(state.name)) {
      Error(at, fmt::format("may not be called \"{}\"; dropped", state.name));
      return;
    }
    if (FindStateIn(layer, state.name) >= 0) {
      Error(at, fmt::format("repeats the name \"{}\"; dropped", state.name));
      return;
    }
    const std::string stateAt = prefix + fmt::format("state \"{}\"", state.name);
    std::optional<bool> clipLoop;
    if (auto clip = sj.find("clip"); clip != sj.end()) {
      if (clip->is_string()) {
        state.clip = c_.FindClip(clip->get_ref<const std::string&>());
        if (state.clip < 0) Error(stateAt, fmt::format("names unknown clip \"{}\"; it plays nothing", clip->get_ref<const std::string&>()));
      } else if (clip->is_object()) {
        // The inline clip joins the shared clip list under its own name, so states read later, in
        // other layers too, can name it; states read earlier cannot.
        if (auto inline_clip = AnimationClip::FromJson(*clip, prefix_ + ":", state.name)) {
          state.clip = AddClip(std::move(*inline_clip));
        }
      } else {
        Error(stateAt, "has a \"clip\" that is neither a clip name nor a clip object; it plays nothing");
      }
    }
    // Without a clip, `length` stays at 1 second and `clipLoop` stays empty.
    if (state.clip >= 0) {
      state.length = c_.clips_[state.clip].length;
      clipLoop = c_.clips_[state.clip].loop;
    }
    if (auto speed = sj.find("speed"); speed != sj.end()) {
      if (IsFiniteNumber(*speed)) {
        state.speed = speed->get<float>();
      } else {
        Error(stateAt, "has a \"speed\" that is not a number; using 1");
      }
    }
    if (auto p = sj.find("speedParameter"); p != sj.end()) {
      // A value that is not a string gets -1 without a lookup, as get_ref would throw on it, and
      // shares the message for unknown names.
      int index = p->is_string() ? c_.FindParameter(p->get_ref<const std::string&>()) : -1;
      if (index < 0) {
        Error(stateAt, fmt::format("\"speedParameter\" names unknown parameter {}; ignored", p->dump()));
      } else if (c_.parameters_[index].type != AnimatorParameterType::Float) {
        Error(stateAt, fmt::format("\"speedParameter\" \"{}\" is a {}, not a float; ignored", c_.parameters_[index].name,
                                   TypeName(c_.parameters_[index].type)));
      } else {
        state.speedParameter = index;
      }
    }
    // The state's own "loop" overrides the clip's. A bad value changes nothing: with a looping
    // clip, "loop": "no" is logged and the state still loops.
    state.loop = clipLoop.value_or(false);
    if (auto loop = sj.find("loop"); loop != sj.end()) {
      if (loop->is_boolean()) {
        state.loop = loop->get<bool>();
      } else {
        Error(stateAt, "has a \"loop\" that is not true or false");
      }
    }
    layer.states.push_back(std::move(state));
  }

  // Gives a fully checked condition, or logs the reason and gives nullopt, which makes
  // ReadTransition drop the whole transition.
  std::optional<AnimatorCondition> ReadCondition(const nlohmann::json& cj, const std::string& at) {
    if (!cj.is_object()) {
      Error(at, "must be an object");
      return std::nullopt;
    }
    CheckFields(cj, {"mode", "parameter", "threshold"}, at);
    struct Mode {
      const char* name;
      AnimatorConditionMode mode;
    };
    static constexpr Mode kModes[] = {{"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
                                      {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
                                      {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
    AnimatorCondition c;
    auto mode = cj.find("mode");
    const Mode* found = nullptr;
    for (const Mode& m : kModes) {
      if (mode != cj.end() && *mode == m.name) found = &m;
    }
    if (!found) {
      Error(at, "needs a \"mode\" of if, ifNot, greater, less, equals or notEqual");
      return std::nullopt;
    }
    c.mode = found->mode;
    auto param = cj.find("parameter");
    c.parameter = (param != cj.end() && param->is_string()) ? c_.FindParameter(param->get_ref<const std::string&>()) : -1;
    if (c.parameter < 0) {
      // dump() may not be called on an end iterator, hence the separate text for an absent field.
      Error(at, fmt::format("names unknown parameter {}", param == cj.end() ? std::string("(none)") : param->dump()));
      return std::nullopt;
    }
    const AnimatorParameter& p = c_.parameters_[c.parameter];
    using T = AnimatorParameterType;
    bool fits = false;
    // The mode must suit the parameter's type: "greater" works on an int or a float, while
    // "equals" on a float is refused.
    switch (c.mode) {
      case AnimatorConditionMode::If:
      case AnimatorConditionMode::IfNot: fits = p.type == T::Trigger || p.type == T::Bool; break;
      case AnimatorConditionMode::Greater:
      case AnimatorConditionMode::Less: fits = p.type == T::Int || p.type == T::Float; break;
      case AnimatorConditionMode::Equals:
      case AnimatorConditionMode::NotEqual: fits = p.type == T::Int; break;
    }
    if (!fits) {
      Error(at, fmt::format("mode \"{}\" does not fit the {} parameter \"{}\"", found->name, TypeName(p.type), p.name));
      return std::nullopt;
    }
    // Optional, staying 0 when absent. A malformed one fails the condition even for "if" and
    // "ifNot".
    if (auto t = cj.find("threshold"); t != cj.end()) {
      if (!IsFiniteNumber(*t)) {
        Error(at, "has a \"threshold\" that is not a number");
        return std::nullopt;
      }
      c.threshold = t->get<float>();
    }
    return c;
  }

  void ReadTransition(const nlohmann::json& tj, AnimatorLayer& layer, const std::string& at) {
    if (!tj.is_object()) {
      Error(at, "must be an object; dropped");
      return;
    }
    CheckFields(tj, {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "offset", "canTransitionToSelf"}, at);
    // Filled locally and registered only after every check has passed, so a dropped transition
    // leaves no index behind in any list.
    AnimatorTransition t;
    auto from = tj.find("from");
    auto to = tj.find("to");
    if (from == tj.end() || !from->is_string()) {
      Error(at, "needs a \"from\" state name (or \"any state\"); dropped");
      return;
    }
    if (to == tj.end() || !to->is_string()) {
      Error(at, "needs a \"to\" state name; dropped");
      return;
    }
    const std::string& fromName = from->get_ref<const std::string&>();
    // Must be tested before the search: kAnyState is -1, the same value FindStateIn gives for an
    // unknown name. For that reason a failed search has to return, or a misspelt source would be
    // stored as any state.
    if (IsAnyState(fromName)) {
      t.from = AnimatorTransition::kAnyState;
    } else if ((t.from = FindStateIn(layer, fromName)) < 0) {
      Error(at, fmt::format("names unknown state \"{}\"", fromName));
      return;
    }
    // "any state" is not a destination; no state can carry that name, so it is reported as
    // unknown.
    if ((t.to = FindStateIn(layer, to->get_ref<const std::string&>())) < 0) {
      Error(at, fmt::format("names unknown state \"{}\"", to->get_ref<const std::string&>()));
      return;
    }
    if (auto conditions = tj.find("conditions"); conditions != tj.end()) {
      if (!conditions->is_array()) {
        Error(at, "\"conditions\" must be an array; dropped");
        return;
      }
      for (std::size_t i = 0; i < conditions->size(); ++i) {
        auto c = ReadCondition((*conditions)[i], fmt::format("{} condition {}", at, i));
        if (!c) {
          // A transition missing one of its conditions would fire when it should not.
          Error(at, "is dropped with its bad condition");
          return;
        }
        t.conditions.push_back(*c);
      }
    }
    struct Number {
      const char* name;
      float* out;
      float min;
    };
    // The table points into the local `t`, so the values must be written before `t` is moved away
    // at the end.
    const Number numbers[] = {{"exitTime", &t.exitTime, 0.0f}, {"duration", &t.duration, 0.0f}, {"offset", &t.offset, 0.0f}};
    for (const Number& n : numbers) {
      auto v = tj.find(n.name);
      if (v == tj.end()) continue;
      // The finite check comes first because get<float> throws on a non-number. There is no upper
      // limit: an exitTime of 2.5 passes, while -0.1 costs the whole transition.
      if (!IsFiniteNumber(*v) || v->get<float>() < n.min) {
        Error(at, fmt::format("\"{}\" must be a number of at least {}; dropped", n.name, n.min));
        return;
      }
      *n.out = v->get<float>();
    }
    struct Flag {
      const char* name;
      bool* out;
    };
    const Flag flags[] = {{"hasExitTime", &t.hasExitTime}, {"canTransitionToSelf", &t.canTransitionToSelf}};
    for (const Flag& f : flags) {
      auto v = tj.find(f.name);
      if (v == tj.end()) continue;
      if (!v->is_boolean()) {
        Error(at, fmt::format("\"{}\" must be true or false; dropped", f.name));
        return;
      }
      *f.out = v->get<bool>();
    }
    // Something has to decide when the transition fires. From a named state an exit time alone is
    // enough; from any state it is not, so that case is dropped even with "hasExitTime": true.
    if (t.conditions.empty() && (!t.hasExitTime || t.from == AnimatorTransition::kAnyState)) {
      Error(at, t.from == AnimatorTransition::kAnyState ? "from any state needs conditions; dropped"
                                                        : "needs conditions or an exit time; dropped");
      return;
    }
    // Taken before the push_back below, so it is the slot `t` is about to fill: with two
    // transitions kept so far, it is 2. Indices stay valid when the vector reallocates, and each
    // list keeps document order.
    const int index = int(layer.transitions.size());
    if (t.from == AnimatorTransition::kAnyState) {
      layer.anyStateTransitions.push_back(index);
    } else {
      layer.states[t.from].transitions.push_back(index);
    }
    layer.transitions.push_back(std::move(t));
  }

  // Gives each distinct path one number, in order of first appearance. If one clip keys hips and
  // spine and the next spine and arm, the list is hips, spine, arm and the second clip's bones get
  // 1 and 2.
  void BindBones() {
    for (AnimationClip& clip : c_.clips_) {
      for (BoneCurves& bone : clip.bones) {
        auto it = std::find(c_.bonePaths_.begin(), c_.bonePaths_.end(), bone.path);
        // For a new path `it` is the end, so the difference equals the current size, the slot
        // push_back fills next. It must be computed first, since push_back invalidates `it`.
        bone.bone = int(it - c_.bonePaths_.begin());
        if (it == c_.bonePaths_.end()) c_.bonePaths_.push_back(bone.path);
      }
    }
  }

  AnimatorController& c_;
  std::string prefix_;
};

std::shared_ptr<const AnimatorController> AnimatorController::Load(const nlohmann::json& json,
                                                                   std::string_view sourceName) {
  auto controller = std::make_shared<AnimatorController>();
  // The controller is named after its source; the document's own "name" is accepted but not used
  // here.
  controller->name_ = std::string(sourceName);
  AnimatorControllerLoader loader(*controller, sourceName);
  if (!loader.Run(json)) return nullptr;
  return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::LoadFile(const std::string& path, FileSystem* files) {
  // An explicit file system wins, then the current World's; no World, or one without a file
  // system, leads to the disk.
  if (!files) {
    World* world = World::Current();
    files = (world && world->settings().fileSystem) ? world->settings().fileSystem : &FileSystem::Disk();
  }
  std::optional<std::string> text = files->ReadFile(path);
  if (!text) {
    Log::Error(fmt::format("Animator controller '{}': the file is missing or unreadable", path));
    return nullptr;
  }
  base::JsonParseResult parsed = base::ParseJson(*text);
  // Tested before the missing value, so that excessive nesting is reported in its own words and
  // not as invalid JSON.
  if (parsed.problem == base::JsonParseResult::Problem::TooDeep) {
    Log::Error(fmt::format("Animator controller '{}': the file is {}", path, parsed.error));
    return nullptr;
  }
  if (!parsed.value) {
    Log::Error(fmt::format("Animator controller '{}': the file is not valid JSON", path));
    return nullptr;
  }
  return Load(*parsed.value, path);
}

int AnimatorController::FindParameter(std::string_view name) const {
  // Binary search through the sorted indices; its comparison must match the one used for sorting
  // in ReadParameters. With speed, Jab, Number stored in that order, "Number" is found through 1,
  // 2, 0 and gives 2.
  auto it = std::lower_bound(parameterOrder_.begin(), parameterOrder_.end(), name,
                             [&](int index, std::string_view n) { return std::string_view(parameters_[index].name) < n; });
  // lower_bound gives the first name not less than the wanted one, so a miss can land on a
  // neighbour: "Kick" lands on "Number" and only the name check turns it into -1. The end test
  // must precede the dereference.
  if (it == parameterOrder_.end() || parameters_[*it].name != name) return -1;
  return *it;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
  // An index outside the stored layers gives the same -1 as an unknown name.
  if (layer < 0 || layer >= int(layers_.size())) return -1;
  const auto& states = layers_[layer].states;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return int(i);
  }
  return -1;
}

int AnimatorController::FindClip(std::string_view name) const {
  // AddClip refuses repeated names, so the first match is the only one.
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i].name == name) return int(i);
  }
  return -1;
}

}  // namespace engine
