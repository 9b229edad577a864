/*
 * Runs the layered state machine of one game object and poses its bones. Each frame Evaluate
 * advances every layer's states, fires clip events, ends fades and starts transitions, then
 * samples the clips over the bind pose and writes the transforms. Step has to come first, because
 * events, exit times and root motion all read the interval from prevTime to time. Culling
 * postpones the pose but not the state machine; poseOwed_ records that, and methods that replace
 * states or weights call UpdatePose before they do. A change of generation_ tells a running
 * evaluation that a handler has replaced what was playing.
 */
#include "engine/animator.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/animator_system.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/transform.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

// A frame of several seconds on a clip of a few milliseconds would otherwise walk thousands of
// passes; past this many the earliest ones are skipped.
constexpr long kMaxPassesPerStep = 256;

// Where in the clip a state's time falls: wrapped for loops, held at the ends otherwise.
float SampleTime(double time, float length, bool loop) {
  // A zero, negative or NaN length has one pose only, and would break the division below.
  if (!(length > 0)) return 0.0f;
  if (loop) {
    const double span = length;
    if (time >= 0 && time < span * 0x1p29) {
      // fmod's exact answer without its cost. For a whole number of passes n below 2^29, n x span
      // is exact (24 bits of a float times 29), and so is time - n x span when n is the pass time
      // falls in (Sterbenz); the quotient's rounding leaves n at most one off, which the sign of
      // the remainder shows.
      double n = double(int64_t(time / span));
      // The cast rounds down because time is not negative here. A time of 1.25 on a span of 0.5
      // gives n = 2 and t = 0.25.
      double t = time - n * span;
      if (t < 0) {
        n -= 1;
        t = time - n * span;
      } else if (t >= span) {
        n += 1;
        t = time - n * span;
      }
      return float(t);
    }
    // Negative or very large times come here. fmod keeps the sign of the time, so -0.25 on a
    // length of 1 stays -0.25 and is moved up to 0.75.
    double t = std::fmod(time, double(length));
    if (t < 0) t += length;
    return float(t);
  }
  return float(std::clamp(time, 0.0, double(length)));
}

// Spherical interpolation along the shorter arc, from `from` (a = 0) to `to` (a = 1). Every bone
// of a cross-fading model pays for it each frame, so it takes one arc cosine and one sine-cosine
// pair (sin((1-a)θ) expanded) where the textbook form takes an arc cosine and three sines.
glm::quat Slerp(glm::quat from, glm::quat to, float a) {
  float c = glm::dot(from, to);
  // A quaternion and its negative are the same rotation, so flipping one of them picks the shorter
  // way round.
  if (c < 0) {
    to = -to;
    c = -c;
  }
  // Near c = 1 the sine goes to zero and the division below would blow up. The straight blend is
  // slightly shorter than unit length, hence the normalize.
  if (c > 0.9999f) return glm::normalize(from * (1.0f - a) + to * a);  // a straight line is as good here
  const float theta = std::acos(c);
  const float inverseSin = 1.0f / std::sqrt(1.0f - c * c);
  const float sa = std::sin(a * theta);
  const float ca = std::cos(a * theta);
  // The factor of `from` is sin((1-a)θ)/sinθ written as cos(aθ) - cosθ sin(aθ)/sinθ. At a = 0 the
  // factors are 1 and 0; at a = 1 they are c - c = 0 and 1.
  return from * ((ca - c * sa * inverseSin)) + to * (sa * inverseSin);
}

// A layer's value laid over what lies below it at `weight` (0 to 1); the base layer weighs 1.
glm::vec3 Over(glm::vec3 below, glm::vec3 value, float weight) {
  return weight >= 1.0f ? value : glm::mix(below, value, weight);
}
glm::quat Over(glm::quat below, glm::quat value, float weight) {
  // Full weight skips the interpolation, so the base layer pays no trigonometry here.
  return weight >= 1.0f ? value : Slerp(below, value, weight);
}

// Search hints kept per bone of a clip: three position axes and four rotation curves.
constexpr std::size_t kHintsPerBone = 7;

// Index of the lowest set bit: a mask of 6 gives 1. An empty mask also gives 3, so callers need a
// mask with something in it.
int FirstBit(uint8_t mask) { return mask & 1u ? 0 : mask & 2u ? 1 : mask & 4u ? 2 : 3; }

// Transform::FromEuler (y, then x, then z, degrees) multiplied out: the three half-angle sines
// and cosines and no quaternion products, since every Euler-keyed bone pays for it every frame.
glm::quat QuatFromEuler(glm::vec3 degrees) {
  const glm::vec3 half = glm::radians(degrees) * 0.5f;
  const float sx = std::sin(half.x), cx = std::cos(half.x);
  const float sy = std::sin(half.y), cy = std::cos(half.y);
  const float sz = std::sin(half.z), cz = std::cos(half.z);
  return glm::quat(cx * cy * cz + sx * sy * sz,   // w
                   cy * sx * cz + sy * cx * sz,   // x
                   sy * cx * cz - cy * sx * sz,   // y
                   cy * cx * sz - sy * sx * cz);  // z
}

float FadeFraction(float elapsed, float duration) {
  // A fade without a positive duration counts as finished. 0.1 s into a fade of 0.4 s gives 0.25.
  return duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
}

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

bool AnimatorStateInfo::IsName(std::string_view stateName) const {
  // A default info, as returned for a missing layer or state, has no name and must match nothing,
  // not even an empty string.
  if (name.empty()) return false;
  if (stateName == name) return true;
  const std::size_t n = layerName.size();
  // Compares "Layer.State" piece by piece without building the joined string. The length test
  // comes first, so index n is known to exist.
  return stateName.size() == n + 1 + name.size() && stateName.substr(0, n) == layerName && stateName[n] == '.' &&
         stateName.substr(n + 1) == name;
}

Animator::~Animator() {
  if (system_) system_->Remove(this);
}

// ---- controller and binding ----------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // An owed pose can only be computed from the old controller's clips, so it is written before
  // they are let go.
  UpdatePose();
  controller_ = std::move(controller);
  // Tells a FireEvents loop further up the stack, when a handler called this, that its run no
  // longer exists.
  ++generation_;
  ResetRuntime();
  // The bones are looked up at the next Evaluate, whereas Rebind looks them up at once.
  bound_ = false;
  renderersGathered_ = false;
}

void Animator::Rebind() {
  UpdatePose();
  ++generation_;
  ResetRuntime();
  renderersGathered_ = false;
  if (controller_) BindBones();
}

void Animator::ResetRuntime() {
  // The values are about to be replaced wholesale, so a scan made against the old ones must not
  // count as current.
  ChangedParameter();
  values_.clear();
  layers_.clear();
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters()) {
    // Slots line up with the controller's parameter indices, which conditions and handles use
    // directly. A trigger always starts unset, whatever its default says.
    values_.push_back({p.defaultFloat, p.defaultInt, p.type == AnimatorParameterType::Bool && p.defaultBool});
  }
  const auto& layers = controller_->layers();
  for (std::size_t i = 0; i < layers.size(); ++i) {
    LayerRun run;
    run.current = RunOf(int(i), layers[i].defaultState);
    run.weight = layers[i].weight;
    layers_.push_back(run);
  }
}

void Animator::BindBones() {
  const auto& paths = controller_->bonePaths();
  // The old bindings are kept until the loop below has looked for bind poses to carry over.
  std::vector<BoundBone> previous = std::move(bones_);
  bones_.assign(paths.size(), BoundBone{});
  for (std::size_t i = 0; i < paths.size(); ++i) {
    Transform* t = &transform();
    std::string_view rest = paths[i];
    // Walks one path part at a time: "Hips/Spine" finds Hips, then Spine below it. An empty path
    // binds the animator's own transform, and a part that is not found ends the walk with null.
    while (t && !rest.empty()) {
      const std::size_t slash = rest.find('/');
      t = t->Find(rest.substr(0, slash));
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    BoundBone& bone = bones_[i];
    if (!t) {
      // The entry stays in place with a null raw, so the clips' bone indices remain right while
      // sampling and writing skip it.
      Log::Warning(fmt::format("Animator '{}': bone \"{}\" not found", gameObject().name(), paths[i]), this);
      continue;
    }
    bone.transform = t;
    // raw serves as a cheap test for a bound bone and as an address to compare; only
    // transform.Get() tells whether the object still lives.
    bone.raw = t;
    // A bone bound before keeps the pose it had then, not the animated pose it has now.
    auto same = std::find_if(previous.begin(), previous.end(),
                             [t](const BoundBone& b) { return b.raw == t && b.transform.Get() == t; });
    if (same != previous.end()) {
      bone.bindPosition = same->bindPosition;
      bone.bindRotation = same->bindRotation;
      bone.bindEuler = same->bindEuler;
    } else {
      bone.bindPosition = t->localPosition();
      bone.bindRotation = t->localRotation();
      bone.bindEuler = t->localEulerAngles();
    }
  }
  for (const AnimationClip& clip : controller_->clips()) {
    for (const BoneCurves& curves : clip.bones) {
      // Collected over all clips, not just the playing one: a bone keyed by any clip is written
      // every time, so it returns to its bind pose when the current clip leaves it alone.
      bones_[curves.bone].writesPosition |= curves.positionMask != 0;
      bones_[curves.bone].writesRotation |= curves.rotationMask != 0;
    }
  }
  const std::size_t n = bones_.size();
  pose_.assign(n, glm::vec3(0.0f));
  poseRotation_.assign(n, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  fromPose_.assign(n, glm::vec3(0.0f));
  fromRotation_.assign(n, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  fromPositionStamp_.assign(n, 0);
  fromRotationStamp_.assign(n, 0);
  toPositionStamp_.assign(n, 0);
  toRotationStamp_.assign(n, 0);
  // Stamps and counter both start at 0, and ApplyLayer raises the counter before using it, so a
  // fresh entry never looks sampled.
  stamp_ = 0;
  clipHints_.clear();
  std::size_t hints = 0;
  for (const AnimationClip& clip : controller_->clips()) {
    // Each clip gets the offset of its first hint in one shared array. Clips with 10 and 4 bone
    // entries start at 0 and 70, and the array holds 98.
    clipHints_.push_back(uint32_t(hints));
    hints += clip.bones.size() * kHintsPerBone;
  }
  hints_.assign(hints, 0u);
  renderersGathered_ = false;
  bound_ = true;
}

// Here boneCurves is the position in clip.bones, not the bone's index. The pointer leads into
// hints_ and lasts until BindBones assigns that array again.
uint32_t* Animator::HintsOf(int clip, std::size_t boneCurves) {
  return hints_.data() + clipHints_[std::size_t(clip)] + boneCurves * kHintsPerBone;
}

// ---- culling -------------------------------------------------------------------------------

void Animator::GatherRenderers() const {
  // Collects the mesh renderers of the whole hierarchy below this object with an explicit stack,
  // then finds each one's place in the World's list, so culled can check an entry with one indexed
  // read.
  renderers_.clear();
  std::vector<MeshRenderer*> found;
  std::vector<const Transform*> pending{&transform()};
  while (!pending.empty()) {
    const Transform* t = pending.back();
    pending.pop_back();
    found.clear();
    t->gameObject().GetComponents(found);
    for (MeshRenderer* r : found) renderers_.push_back({r, 0, r->id()});
    for (const Transform* child : t->children()) pending.push_back(child);
  }
  allRenderers_ = &MeshRenderer::instances(world());
  // culled compares this with the current size as the first sign that the list has changed.
  renderersSeen_ = allRenderers_->size();
  // Their places in the World's list: one pass over it, looking each up among ours by address.
  auto byAddress = [](const GatheredRenderer& a, const GatheredRenderer& b) { return a.renderer < b.renderer; };
  // Sorted by address for the binary search, so finding all places takes one pass over the World's
  // list instead of one pass per renderer.
  std::sort(renderers_.begin(), renderers_.end(), byAddress);
  const std::vector<MeshRenderer*>& all = *allRenderers_;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const GatheredRenderer key{all[i], 0, {}};
    auto it = std::lower_bound(renderers_.begin(), renderers_.end(), key, byAddress);
    if (it != renderers_.end() && it->renderer == all[i]) it->index = i;
  }
  // In the World's order, so the test reads its list front to back.
  std::sort(renderers_.begin(), renderers_.end(),
            [](const GatheredRenderer& a, const GatheredRenderer& b) { return a.index < b.index; });
  renderersGathered_ = true;
}

// True when the mode allows culling and no renderer below this object is drawn. An object without
// any renderers therefore counts as culled in that mode.
bool Animator::culled() const {
  if (cullingMode != AnimatorCullingMode::CullUpdateTransforms) return false;
  // A World nobody draws (headless) has no drawn renderer: no need to look at ours.
  if (anyDrawn_ && !*anyDrawn_) return true;
  // After this the sizes agree, which keeps the stored indices inside the list even if renderers
  // were swapped since.
  if (!renderersGathered_ || allRenderers_->size() != renderersSeen_) GatherRenderers();
  // A stale entry causes a new gather, and the second pass then tests the fresh list; the bound
  // keeps it from repeating further.
  for (int pass = 0; pass < 2; ++pass) {
    const MeshRenderer* const* all = allRenderers_->data();
    bool stale = false;
    for (const GatheredRenderer& g : renderers_) {
      if (all[g.index] != g.renderer) {
        stale = true;  // renderers were made and destroyed since the gather
        break;
      }
      // A drawn renderer at a reused address may be somebody else's; an undrawn one counts the
      // same whoever it is, so the id (another cache line) is only read for a drawn one.
      if (g.renderer->isVisible()) {
        if (g.renderer->id() == g.id) return false;
        stale = true;
        break;
      }
    }
    if (!stale) break;
    GatherRenderers();
  }
  return true;
}

// ---- parameters ----------------------------------------------------------------------------

bool Animator::FirstWarning(char kind, std::string_view name) {
  // One warning per kind and name, so a wrong call made every frame logs once. ResetRuntime leaves
  // the list alone, so changing the controller does not repeat old warnings.
  for (const auto& w : warned_) {
    if (w.first == kind && w.second == name) return false;
  }
  warned_.emplace_back(kind, std::string(name));
  return true;
}

// Gives the index into values_, or -1 after a warning, for which setters do nothing and getters
// answer false or zero. With boolOrTrigger, bools and triggers are interchangeable; SetTrigger and
// ResetTrigger insist on a real trigger.
int Animator::ResolveParameter(std::string_view name, AnimatorParameterType type, bool boolOrTrigger) {
  const int index = controller_ ? controller_->FindParameter(name) : -1;
  if (index < 0) {
    if (FirstWarning('p', name)) {
      Log::Warning(fmt::format("Animator '{}': parameter \"{}\" does not exist", gameObject().name(), name), this);
    }
    return -1;
  }
  const AnimatorParameterType actual = controller_->parameters()[index].type;
  const bool fits = actual == type || (boolOrTrigger && (actual == AnimatorParameterType::Bool ||
                                                         actual == AnimatorParameterType::Trigger));
  if (!fits) {
    if (FirstWarning('p', name)) {
      Log::Warning(fmt::format("Animator '{}': parameter \"{}\" is a {}, not a {}", gameObject().name(), name,
                               TypeName(actual), TypeName(type)),
                   this);
    }
    return -1;
  }
  return index;
}

namespace {
// Stores `value`; true when that changed what a condition can read (NaN always counts as a change).
template <class T>
bool Assign(T& slot, T value) {
  // Writing the value already there must not count: game code that sets the same speed every frame
  // would otherwise force a full transition scan each time.
  const bool changed = !(slot == value);
  slot = value;
  return changed;
}
}  // namespace

void Animator::SetTrigger(std::string_view name) {
  // The flag stays up until a transition that asks for it begins or something resets it, so a
  // trigger set during a fade waits for the fade to end.
  if (int i = ResolveParameter(name, AnimatorParameterType::Trigger, false); i >= 0 && Assign(values_[i].b, true)) {
    ChangedParameter();
  }
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = ResolveParameter(name, AnimatorParameterType::Trigger, false); i >= 0 && Assign(values_[i].b, false)) {
    ChangedParameter();
  }
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = ResolveParameter(name, AnimatorParameterType::Bool, true); i >= 0 && Assign(values_[i].b, value)) {
    ChangedParameter();
  }
}
bool Animator::GetBool(std::string_view name) {
  const int i = ResolveParameter(name, AnimatorParameterType::Bool, true);
  return i >= 0 && values_[i].b;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = ResolveParameter(name, AnimatorParameterType::Int, false); i >= 0 && Assign(values_[i].i, value)) {
    ChangedParameter();
  }
}
int Animator::GetInteger(std::string_view name) {
  const int i = ResolveParameter(name, AnimatorParameterType::Int, false);
  return i >= 0 ? values_[i].i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = ResolveParameter(name, AnimatorParameterType::Float, false); i >= 0 && Assign(values_[i].f, value)) {
    ChangedParameter();
  }
}
float Animator::GetFloat(std::string_view name) {
  const int i = ResolveParameter(name, AnimatorParameterType::Float, false);
  return i >= 0 ? values_[i].f : 0.0f;
}

// Does the name search once, for callers that set the parameter often. The handle pairs the index
// with the controller it came from, because an index means nothing in another one. The type is
// checked at each use, not here.
Animator::ParameterHandle Animator::FindParameter(std::string_view name) {
  const int index = controller_ ? controller_->FindParameter(name) : -1;
  if (index < 0) {
    if (FirstWarning('p', name)) {
      Log::Warning(fmt::format("Animator '{}': parameter \"{}\" does not exist", gameObject().name(), name), this);
    }
    return {controller_.get(), -1};
  }
  return {controller_.get(), index};
}

// Silent where ResolveParameter warns: an unknown name was reported when the handle was made, and
// a handle of the wrong type is simply ignored.
int Animator::ResolveHandle(const ParameterHandle& p, AnimatorParameterType type, bool boolOrTrigger) const {
  if (p.index < 0 || !HandleFits(p)) return -1;
  const AnimatorParameterType actual = controller_->parameters()[std::size_t(p.index)].type;
  const bool fits = actual == type || (boolOrTrigger && (actual == AnimatorParameterType::Bool ||
                                                         actual == AnimatorParameterType::Trigger));
  return fits ? p.index : -1;
}

void Animator::SetBool(ParameterHandle p, bool value) {
  if (int i = ResolveHandle(p, AnimatorParameterType::Bool, true); i >= 0 && Assign(values_[i].b, value)) {
    ChangedParameter();
  }
}
void Animator::SetInteger(ParameterHandle p, int value) {
  if (int i = ResolveHandle(p, AnimatorParameterType::Int, false); i >= 0 && Assign(values_[i].i, value)) {
    ChangedParameter();
  }
}
void Animator::SetFloat(ParameterHandle p, float value) {
  if (int i = ResolveHandle(p, AnimatorParameterType::Float, false); i >= 0 && Assign(values_[i].f, value)) {
    ChangedParameter();
  }
}

// ---- playing states by hand ----------------------------------------------------------------

bool Animator::StartState(std::string_view stateName, int layer, float normalizedTime, float fadeSeconds,
                          const char* caller) {
  // Each failed check returns before anything is changed, so the layer goes on with what it was
  // playing.
  if (!controller_) {
    if (FirstWarning('s', stateName)) {
      Log::Warning(fmt::format("Animator '{}': {}(\"{}\") without a controller", gameObject().name(), caller, stateName),
                   this);
    }
    return false;
  }
  if (layer < 0 || layer >= int(layers_.size())) {
    if (FirstWarning('l', stateName)) {
      Log::Warning(fmt::format("Animator '{}': {}(\"{}\") names layer {}, which does not exist", gameObject().name(),
                               caller, stateName, layer),
                   this);
    }
    return false;
  }
  const int state = controller_->FindState(layer, stateName);
  if (state < 0) {
    if (FirstWarning('s', stateName)) {
      Log::Warning(fmt::format("Animator '{}': state \"{}\" does not exist in layer {}", gameObject().name(),
                               stateName, layer),
                   this);
    }
    return false;
  }
  UpdatePose();  // what a drawn animator showed until now stays on the bones
  // If an event handler made this call, the run whose events are being fired is about to be
  // overwritten; the new number makes that loop stop.
  ++generation_;
  LayerRun& L = layers_[layer];
  StateRun run = RunOf(layer, state);
  const float length = run.data->length;
  // The start is a fraction of the state's length: 0.5 of a 2 s state starts at 1 s. prevTime
  // moves along, so the skipped part fires no events and adds no root motion.
  run.time = run.prevTime = std::isfinite(normalizedTime) ? double(normalizedTime) * length : 0.0;
  // A fade needs something to fade from; a layer with no current state cuts to the new one.
  if (fadeSeconds > 0 && L.current.state >= 0) {
    // Interrupting a fade: fade out of whichever side shows more now.
    if (L.inTransition && FadeFraction(L.fadeElapsed, L.fadeDuration) >= 0.5f) L.current = L.next;
    L.next = run;
    L.inTransition = true;
    L.fadeElapsed = 0;
    L.fadeDuration = fadeSeconds;
  } else {
    L.current = run;
    L.inTransition = false;
  }
  return true;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  StartState(stateName, layer, normalizedTime, 0.0f, "Play");
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer) {
  // With 0 as the first argument, std::max turns a NaN duration into 0 as well as a negative one,
  // which makes it a cut.
  StartState(stateName, layer, 0.0f, std::max(0.0f, seconds), "CrossFadeInFixedTime");
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer) {
  // The duration is a fraction of the current state's length: 0.25 during a 2 s state fades for
  // 0.5 s. For a bad layer the length stays 0 and StartState reports the problem.
  float length = 0;
  if (controller_ && layer >= 0 && layer < int(layers_.size()) && layers_[layer].current.state >= 0) {
    length = StateOf(layer, layers_[layer].current).length;
  }
  StartState(stateName, layer, 0.0f, std::max(0.0f, normalizedDuration * length), "CrossFade");
}

// ---- queries -------------------------------------------------------------------------------

Animator::StateRun Animator::RunOf(int layer, int state) const {
  StateRun run;
  // The pointers set below lead into the controller's arrays, so a run must not outlive that
  // controller. A negative state leaves them null.
  run.state = state;
  if (state >= 0) {
    run.data = &controller_->layers()[std::size_t(layer)].states[std::size_t(state)];
    if (run.data->clip >= 0) run.clip = &controller_->clips()[std::size_t(run.data->clip)];
    run.speed = run.data->speed;
    run.speedParameter = run.data->speedParameter;
    run.hasEvents = run.clip && !run.clip->events.empty();
  }
  return run;
}

// Needs a run with a state, since data is null otherwise; ClipOf, by contrast, may answer null for
// a state without a clip.
const AnimatorState& Animator::StateOf(int, const StateRun& run) const { return *run.data; }

const AnimationClip* Animator::ClipOf(int, const StateRun& run) const { return run.clip; }

AnimatorStateInfo Animator::InfoOf(int layer, const StateRun& run) const {
  AnimatorStateInfo info;
  if (!controller_ || layer < 0 || layer >= int(layers_.size()) || run.state < 0) return info;
  const AnimatorState& state = StateOf(layer, run);
  info.name = state.name;
  info.layerName = controller_->layers()[layer].name;
  info.length = state.length;
  // Time is never wrapped in the run, so a looping state counts passes: 2.5 means halfway through
  // the third.
  info.normalizedTime = float(run.time / double(state.length));
  info.speed = state.speed;
  info.loop = state.loop;
  return info;
}

std::string_view Animator::GetCurrentClipName(int layer) const {
  if (!controller_ || layer < 0 || layer >= int(layers_.size())) return {};
  const AnimationClip* clip = ClipOf(layer, layers_[layer].current);
  return clip ? std::string_view(clip->name) : std::string_view{};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= int(layers_.size())) return {};
  return InfoOf(layer, layers_[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  // The next run keeps its old contents after a fade ends, so only inTransition says whether it
  // means anything.
  if (layer < 0 || layer >= int(layers_.size()) || !layers_[layer].inTransition) return {};
  return InfoOf(layer, layers_[layer].next);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < int(layers_.size()) && layers_[layer].inTransition;
}

float Animator::GetLayerWeight(int layer) const {
  // The base layer reports 1 whatever weight was authored, matching what ApplyLayer uses.
  if (layer <= 0 || layer >= int(layers_.size())) return layer == 0 && !layers_.empty() ? 1.0f : 0.0f;
  return layers_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer <= 0 || layer >= int(layers_.size())) return;  // the base layer always weighs 1
  // A postponed pose belongs to the old weight, so it is written before the weight changes.
  UpdatePose();
  layers_[layer].weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

// ---- the frame -----------------------------------------------------------------------------

void Animator::Step(int layer, StateRun& run, float deltaTime) {
  (void)layer;
  float rate = run.speed;
  // The parameter multiplies the authored speed: 1.5 with a parameter of 2 plays at 3. Zero holds
  // the state still and a negative value runs it backwards.
  if (run.speedParameter >= 0) rate *= values_[std::size_t(run.speedParameter)].f;
  run.prevTime = run.time;
  // Only the first step of a new run counts its starting instant, so an event at time 0 fires
  // once. Later steps leave their start out, as the step before ended on it and fired it.
  run.includeStart = run.fresh;
  run.fresh = false;
  run.time += double(deltaTime) * double(rate);
}

Animator::AfterEvents Animator::FireEvents(int layer, const StateRun& run) {
  if (!run.hasEvents) return AfterEvents::Go;
  const AnimationClip* clip = ClipOf(layer, run);
  // Copied out: a handler may replace the controller or destroy this animator.
  const double lo = run.prevTime;
  const double hi = run.time;
  const bool includeStart = run.includeStart;
  if (hi < lo || (hi == lo && !includeStart)) return AfterEvents::Go;  // events fire going forwards only
  const AnimatorState& state = StateOf(layer, run);
  const double length = state.length;
  // A state that does not loop has pass 0 only, so once its time has gone by an event it does not
  // fire again.
  long first = 0;
  long last = 0;
  if (state.loop) {
    // One pass early, so an event at the very end of the previous pass is not lost to rounding.
    first = std::max(0L, long(std::floor(lo / length)) - 1);
    // For a length of 1 and a step from 0.9 to 2.1, passes 0 to 2 are walked. An event at 0.5
    // lands at 0.5, 1.5 and 2.5, and only 1.5 lies inside the step.
    last = long(std::floor(hi / length));
    first = std::max(first, last - kMaxPassesPerStep);
  }
  World& world = this->world();
  // Held in locals because after a handler has run, this object may be gone and its members
  // unreadable.
  const ObjectId self = id();
  const uint32_t generation = generation_;
  // Held while handlers run, which may replace the controller and so free `clip` and `state`;
  // taken at the first event that fires, as most frames fire none.
  std::shared_ptr<const AnimatorController> keep;
  for (long pass = first; pass <= last; ++pass) {
    const double base = double(pass) * length;
    for (const AnimationEvent& event : clip->events) {
      // Half-open (lo, hi], so frame after frame every instant belongs to exactly one step.
      const double at = base + double(event.time);
      if (at < lo || (at == lo && !includeStart)) continue;
      // Ends the pass at the first event beyond the step, which relies on the clip's events being
      // in time order.
      if (at > hi) break;
      if (!keep) keep = controller_;
      GameObject& go = gameObject();
      // Looked up again for each event, since handlers of the previous one may have changed the
      // components.
      RefreshReceivers();
      for (std::size_t k = 0; k < receivers_.size(); ++k) {
        const auto [index, receiver] = receivers_[k];
        // A destroyed component can still be in the list; it is passed over.
        if (!world.IsAlive(go.components()[index]->id())) continue;
        receiver->OnAnimationEvent(event);
        // Must come before ReceiversCurrent, which reads members of this animator.
        if (!world.IsAlive(self)) return AfterEvents::Gone;
        if (ReceiversCurrent()) continue;
        // The handler added or took away components: the rest of this event goes to the list as
        // it is now, from the next place on, and the receivers are found again for the next event.
        for (std::size_t i = index + 1; i < go.components().size(); ++i) {
          Component* c = go.components()[i].get();
          if (!world.IsAlive(c->id())) continue;
          auto* other = dynamic_cast<AnimationEventReceiver*>(c);
          if (!other) continue;
          other->OnAnimationEvent(event);
          if (!world.IsAlive(self)) return AfterEvents::Gone;
        }
        break;
      }
      // Tested only after every receiver has had this event, so a replay asked for by one does not
      // rob the others; the remaining events are dropped.
      if (generation_ != generation) return AfterEvents::Stop;
    }
  }
  return AfterEvents::Go;
}

bool Animator::ReceiversCurrent() const {
  const auto& components = gameObject().components();
  if (!receiversGathered_ || components.size() != receiverSnapshot_.size()) return false;
  for (std::size_t i = 0; i < components.size(); ++i) {
    // Ids, compared in order, also notice a component that was replaced by another at the same
    // place with the count unchanged.
    if (components[i]->id() != receiverSnapshot_[i]) return false;
  }
  return true;
}

void Animator::RefreshReceivers() {
  if (ReceiversCurrent()) return;
  const auto& components = gameObject().components();
  receiverSnapshot_.clear();
  receivers_.clear();
  for (std::size_t i = 0; i < components.size(); ++i) {
    receiverSnapshot_.push_back(components[i]->id());
    // The component index is stored with the receiver so FireEvents can check that component's id.
    // Casting happens here, when the list changed, not for every event.
    if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(components[i].get())) receivers_.emplace_back(i, receiver);
  }
  receiversGathered_ = true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, int layer, const StateRun& run) const {
  const AnimatorState& state = StateOf(layer, run);
  const double length = state.length;
  const double now = run.time / length;
  // Counted from the start of the state: an exit time of 2.5 on a looping state waits two and a
  // half passes, and stays reached from then on.
  if (!state.loop || t.exitTime >= 1.0f) return now >= t.exitTime;
  // A looping state offers an exit time below 1 once per pass: when the step crosses it.
  const double prev = run.prevTime / length;
  // The first crossing point at or after the step's start. For exit time 0.75, a step from 1.5 to
  // 1.8 gets target 1.75, which it reaches; the next, from 1.8 to 1.9, gets 2.75 and does not.
  const double target = double(t.exitTime) + std::max(0.0, std::ceil(prev - double(t.exitTime)));
  return target <= now;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  const auto& params = controller_->parameters();
  // All conditions must hold. An empty list holds as well, which leaves such a transition to its
  // exit time alone.
  for (const AnimatorCondition& c : t.conditions) {
    const ParameterValue& v = values_[c.parameter];
    const float number = params[c.parameter].type == AnimatorParameterType::Int ? float(v.i) : v.f;
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: holds = v.b; break;
      case AnimatorConditionMode::IfNot: holds = !v.b; break;
      case AnimatorConditionMode::Greater: holds = number > c.threshold; break;
      case AnimatorConditionMode::Less: holds = number < c.threshold; break;
      // Thresholds are floats, so they are rounded to the nearest whole number before the
      // comparison with the integer slot.
      case AnimatorConditionMode::Equals: holds = v.i == int(std::lround(c.threshold)); break;
      case AnimatorConditionMode::NotEqual: holds = v.i != int(std::lround(c.threshold)); break;
    }
    if (!holds) return false;
  }
  return true;
}

void Animator::CheckTransitions(int layer) {
  LayerRun& L = layers_[layer];
  const StateRun& run = L.current;
  // StartState can put in another state without clearing settled, so the state is compared along
  // with the parameter version.
  if (L.settled && L.settledState == run.state && L.settledVersion == parameterVersion_) {
    // Nothing a condition reads has changed since the last full check, which found none ready:
    // only an exit time reached since can start one, and the first such in order is the answer.
    if (L.waiting.empty()) return;
    const AnimatorLayer& data = controller_->layers()[layer];
    for (int index : L.waiting) {
      const AnimatorTransition& t = data.transitions[index];
      if (!ExitTimeReached(t, layer, run)) continue;
      Begin(layer, t);
      return;
    }
    return;
  }
  const AnimatorLayer& data = controller_->layers()[layer];
  // Rebuilt by the scan below: it will hold the transitions whose conditions are met and that lack
  // only their exit time.
  L.waiting.clear();
  auto ready = [&](int index) {
    const AnimatorTransition& t = data.transitions[index];
    if (!ConditionsHold(t)) return false;
    if (t.hasExitTime && !ExitTimeReached(t, layer, run)) {
      L.waiting.push_back(index);
      return false;
    }
    Begin(layer, t);
    return true;
  };
  // These go before the state's own transitions, and within each list the first one ready wins, so
  // the order is the priority.
  for (int index : data.anyStateTransitions) {
    const AnimatorTransition& t = data.transitions[index];
    // Without this, a bool that stays true would restart the state it leads to again and again.
    if (t.to == run.state && !t.canTransitionToSelf) continue;
    if (ready(index)) return;
  }
  for (int index : data.states[run.state].transitions) {
    if (ready(index)) return;
  }
  // Reached only when nothing started, so the waiting list is complete; an early return leaves the
  // mark Begin has cleared.
  L.settled = true;
  L.settledState = run.state;
  L.settledVersion = parameterVersion_;
}

void Animator::Begin(int layer, const AnimatorTransition& t) {
  const auto& params = controller_->parameters();
  for (const AnimatorCondition& c : t.conditions) {
    // Starting a transition uses up the triggers it required, but an IfNot on a trigger leaves it
    // alone. Layers are checked in order, so a trigger consumed by a lower layer is gone for the
    // ones above.
    if (c.mode == AnimatorConditionMode::If && params[c.parameter].type == AnimatorParameterType::Trigger &&
        Assign(values_[c.parameter].b, false)) {
      ChangedParameter();
    }
  }
  LayerRun& L = layers_[layer];
  L.settled = false;
  StateRun run = RunOf(layer, t.to);
  // The offset is a fraction of the target's length: 0.25 into a 2 s state starts at 0.5 s.
  run.time = run.prevTime = double(t.offset) * run.data->length;
  if (t.duration > 0) {
    L.next = run;
    L.inTransition = true;
    L.fadeElapsed = 0;
    L.fadeDuration = t.duration;
  } else {
    L.current = run;
  }
}

// The movement between the run's last two times, taken as a difference of two samples of the
// clip's root path. Backwards play gives the opposite movement.
glm::vec3 Animator::RootMotionDelta(int layer, const StateRun& run) const {
  const AnimationClip* clip = ClipOf(layer, run);
  if (!clip || !clip->hasRootMotion()) return glm::vec3(0.0f);
  const AnimatorState& state = StateOf(layer, run);
  const double length = state.length;
  const double lo = run.prevTime;
  const double hi = run.time;
  auto sample = [&](double t) { return clip->SampleRootMotion(float(t)); };
  // Clamping makes both samples equal once the state has run out, so the object stops moving.
  if (!state.loop) return sample(std::clamp(hi, 0.0, length)) - sample(std::clamp(lo, 0.0, length));
  const double passLo = std::floor(lo / length);
  const double passHi = std::floor(hi / length);
  const glm::vec3 atLo = sample(lo - passLo * length);
  const glm::vec3 atHi = sample(hi - passHi * length);
  if (passLo == passHi) return atHi - atLo;
  // Across a wrap: to the end of this pass, whole passes, then from the start of the last.
  const glm::vec3 whole = sample(length) - sample(0.0);
  // With 2 units of travel per 1 s pass, a step from 0.75 to 2.25 gives 0.5 to the end of its
  // pass, 2 for the whole pass between and 0.5 after it: 3 in all.
  if (passHi > passLo) return (sample(length) - atLo) + float(passHi - passLo - 1) * whole + (atHi - sample(0.0));
  return (sample(0.0) - atLo) - float(passLo - passHi - 1) * whole + (atHi - sample(length));
}

// Writes position and rotation only for channels the clip keys, so callers have to test the masks
// before using the results. It also moves the hints along for the next frame.
void Animator::SampleBone(const BoneCurves& curves, float t, uint32_t* hints, glm::vec3& position,
                          glm::quat& rotation) const {
  const BoundBone& bone = bones_[curves.bone];
  // Axes keyed at the same times share one search of the keys (hint 0); fully keyed bones (the
  // usual case) skip the per-axis mask tests as well.
  const bool shared = curves.sharedKeyTimes;
  AnimationCurve::Cursor at;
  if (shared) {
    at = (curves.positionMask ? curves.position[FirstBit(curves.positionMask)]
                              : curves.rotation[FirstBit(curves.rotationMask)])
             .Locate(t, hints[0]);
  }
  // Hints 0-2 follow the position axes, 3-6 the rotation curves.
  auto sample = [&](const AnimationCurve& c, int hint) { return shared ? c.EvaluateAt(at) : c.Evaluate(t, hints[hint]); };
  if (shared && curves.positionMask == 7) {
    position = glm::vec3(curves.position[0].EvaluateAt(at), curves.position[1].EvaluateAt(at),
                         curves.position[2].EvaluateAt(at));
  } else if (curves.positionMask) {
    // Axes without a curve keep their bind value: a mask of 2 animates y and leaves x and z as
    // bound.
    position = bone.bindPosition;
    for (int i = 0; i < 3; ++i) {
      if (curves.positionMask & (1u << i)) position[i] = sample(curves.position[i], i);
    }
  }
  if (curves.rotationMode == ClipRotation::Quaternion) {
    // glm takes w first while the curves hold it last, at index 3, hence the order 3, 0, 1, 2.
    const glm::quat q = shared ? glm::quat(curves.rotation[3].EvaluateAt(at), curves.rotation[0].EvaluateAt(at),
                                           curves.rotation[1].EvaluateAt(at), curves.rotation[2].EvaluateAt(at))
                               : glm::quat(curves.rotation[3].Evaluate(t, hints[6]), curves.rotation[0].Evaluate(t, hints[3]),
                                           curves.rotation[1].Evaluate(t, hints[4]), curves.rotation[2].Evaluate(t, hints[5]));
    const float len2 = glm::dot(q, q);
    // Interpolating four numbers separately does not keep unit length, so the result is scaled
    // back. Close to zero it has no usable direction, and the bind rotation stands in.
    rotation = len2 > 1e-12f ? q * (1.0f / std::sqrt(len2)) : bone.bindRotation;
  } else if (curves.rotationMode == ClipRotation::Euler) {
    glm::vec3 euler;
    if (shared && curves.rotationMask == 7) {
      euler = glm::vec3(curves.rotation[0].EvaluateAt(at), curves.rotation[1].EvaluateAt(at),
                        curves.rotation[2].EvaluateAt(at));
    } else {
      euler = bone.bindEuler;
      for (int i = 0; i < 3; ++i) {
        if (curves.rotationMask & (1u << i)) euler[i] = sample(curves.rotation[i], 3 + i);
      }
    }
    rotation = QuatFromEuler(euler);
  }
}

// Blends this layer into pose_ and poseRotation_, which must already hold the bind pose and the
// layers below, so layers are applied from 0 upwards.
void Animator::ApplyLayer(int layer) {
  const LayerRun& L = layers_[layer];
  const float w = layer == 0 ? 1.0f : L.weight;
  if (!(w > 0)) return;
  const AnimationClip* from = ClipOf(layer, L.current);
  uint32_t* fromHints = from ? HintsOf(StateOf(layer, L.current).clip, 0) : nullptr;
  const float fromTime = SampleTime(L.current.time, StateOf(layer, L.current).length, StateOf(layer, L.current).loop);
  glm::vec3 p(0.0f);
  glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);

  if (!L.inTransition) {
    // A state without a clip adds nothing, and the layers below show through.
    if (!from) return;
    for (std::size_t j = 0; j < from->bones.size(); ++j) {
      const BoneCurves& curves = from->bones[j];
      const int b = curves.bone;
      if (!bones_[b].raw) continue;
      SampleBone(curves, fromTime, fromHints + j * kHintsPerBone, p, r);
      if (curves.positionMask) pose_[b] = Over(pose_[b], p, w);
      if (curves.rotationMask) poseRotation_[b] = Over(poseRotation_[b], r, w);
    }
    return;
  }

  // A cross-fade: a channel only one side keys blends against what lies under this layer.
  if (++stamp_ == 0) {
    // A stamp equal to stamp_ marks a bone as sampled in this cross-fade, which saves clearing the
    // arrays every time. When the counter wraps to 0, old stamps could match again, so they are
    // cleared and counting restarts at 1.
    std::fill(fromPositionStamp_.begin(), fromPositionStamp_.end(), 0u);
    std::fill(fromRotationStamp_.begin(), fromRotationStamp_.end(), 0u);
    std::fill(toPositionStamp_.begin(), toPositionStamp_.end(), 0u);
    std::fill(toRotationStamp_.begin(), toRotationStamp_.end(), 0u);
    stamp_ = 1;
  }
  const float f = FadeFraction(L.fadeElapsed, L.fadeDuration);
  const AnimationClip* to = ClipOf(layer, L.next);
  // Both sides may play the same clip and then share hints; that costs some searching, but any
  // hint leads to the same value.
  uint32_t* toHints = to ? HintsOf(StateOf(layer, L.next).clip, 0) : nullptr;
  const float toTime = SampleTime(L.next.time, StateOf(layer, L.next).length, StateOf(layer, L.next).loop);
  if (from) {
    for (std::size_t j = 0; j < from->bones.size(); ++j) {
      const BoneCurves& curves = from->bones[j];
      const int b = curves.bone;
      if (!bones_[b].raw) continue;
      // The outgoing side goes to arrays of its own because pose_ must still hold the lower
      // layers' value when the two sides are blended.
      SampleBone(curves, fromTime, fromHints + j * kHintsPerBone, fromPose_[b], fromRotation_[b]);
      if (curves.positionMask) fromPositionStamp_[b] = stamp_;
      if (curves.rotationMask) fromRotationStamp_[b] = stamp_;
    }
  }
  if (to) {
    for (std::size_t j = 0; j < to->bones.size(); ++j) {
      const BoneCurves& curves = to->bones[j];
      const int b = curves.bone;
      if (!bones_[b].raw) continue;
      SampleBone(curves, toTime, toHints + j * kHintsPerBone, p, r);
      if (curves.positionMask) {
        const glm::vec3 a = fromPositionStamp_[b] == stamp_ ? fromPose_[b] : pose_[b];
        // The sides are mixed first and the layer weight applied after. With 0 below, 2 fading to
        // 4 at f = 0.25 gives 2.5, and a weight of 0.5 makes it 1.25.
        pose_[b] = Over(pose_[b], glm::mix(a, p, f), w);
        toPositionStamp_[b] = stamp_;
      }
      if (curves.rotationMask) {
        const glm::quat a = fromRotationStamp_[b] == stamp_ ? fromRotation_[b] : poseRotation_[b];
        poseRotation_[b] = Over(poseRotation_[b], Slerp(a, r, f), w);
        toRotationStamp_[b] = stamp_;
      }
    }
  }
  if (from) {
    for (const BoneCurves& curves : from->bones) {
      const int b = curves.bone;
      if (!bones_[b].raw) continue;
      // Bones the incoming clip keys were finished in the loop above; blending them again would
      // apply the layer twice.
      if (curves.positionMask && toPositionStamp_[b] != stamp_) {
        // Only the outgoing clip keys this bone, so it fades towards what lies below the layer.
        pose_[b] = Over(pose_[b], glm::mix(fromPose_[b], pose_[b], f), w);
      }
      if (curves.rotationMask && toRotationStamp_[b] != stamp_) {
        poseRotation_[b] = Over(poseRotation_[b], Slerp(fromRotation_[b], poseRotation_[b], f), w);
      }
    }
  }
}

void Animator::WritePose() {
  for (std::size_t b = 0; b < bones_.size(); ++b) {
    BoundBone& bone = bones_[b];
    if (!bone.raw) continue;
    Transform* t = bone.transform.Get();
    if (!t) {
      bone.raw = nullptr;  // destroyed since it was bound
      continue;
    }
    // Channels that no clip keys are not written, so game code can move a bone that the clips only
    // rotate.
    if (bone.writesPosition && bone.writesRotation) {
      t->SetLocalPositionAndRotation(pose_[b], poseRotation_[b]);
    } else if (bone.writesPosition) {
      t->SetLocalPosition(pose_[b]);
    } else if (bone.writesRotation) {
      t->SetLocalRotation(poseRotation_[b]);
    }
  }
}

void Animator::Evaluate(float deltaTime) {
  // Also stops a handler from starting a second evaluation inside this one.
  if (!controller_ || evaluating_) return;
  if (!bound_) BindBones();
  evaluating_ = true;
  // Only a handler can ask for the pose mid-evaluation, and only clips with events run handlers.
  owedLayersSaved_ = false;
  if (poseOwed_) {
    for (const LayerRun& L : layers_) {
      if (L.current.hasEvents || (L.inTransition && L.next.hasEvents)) {
        // Taken before any state moves on, so a handler that calls Play can still have the
        // previous frame's pose written by UpdatePose.
        owedLayers_.assign(layers_.begin(), layers_.end());
        owedLayersSaved_ = true;
        break;
      }
    }
  }
  const float step = deltaTime * speed;
  glm::vec3 rootDelta(0.0f);

  for (int layer = 0; layer < int(layers_.size()); ++layer) {
    LayerRun& L = layers_[layer];
    Step(layer, L.current, step);
    if (L.inTransition) {
      Step(layer, L.next, step);
      // The fade runs on absolute time; at a negative speed it would otherwise never end.
      L.fadeElapsed += std::abs(step);
    }
    if (layer == 0 && applyRootMotion) {
      // Worked out before the events fire, as a handler may replace the runs it is read from. It
      // is applied at the end, after the pose.
      rootDelta = RootMotionDelta(layer, L.current);
      if (L.inTransition) {
        rootDelta = glm::mix(rootDelta, RootMotionDelta(layer, L.next), FadeFraction(L.fadeElapsed, L.fadeDuration));
      }
    }
    // Events come before transitions, so one at the very end of a state still fires before the
    // state is left.
    AfterEvents after = FireEvents(layer, L.current);
    if (after == AfterEvents::Go && L.inTransition) after = FireEvents(layer, L.next);
    if (after == AfterEvents::Gone) return;  // a handler destroyed us: touch nothing
    if (after == AfterEvents::Stop) break;   // a handler replayed or replaced the controller
    // During a fade no transitions are looked at. The frame that finishes one checks them at once,
    // for the state just arrived in.
    if (L.inTransition && L.fadeElapsed >= L.fadeDuration) {
      L.current = L.next;
      L.inTransition = false;
    }
    if (!L.inTransition) CheckTransitions(layer);
  }

  if (controller_) {
    // A handler may have set another controller, which unbinds the bones, or none at all, which
    // the test above catches.
    if (!bound_) BindBones();
    if (!culled()) {
      ComputeAndWritePose();
    } else {
      poseOwed_ = true;
    }
    // Applied for culled animators too, so a character keeps walking while nobody sees it.
    if (applyRootMotion && rootDelta != glm::vec3(0.0f)) transform().Translate(rootDelta, Space::Self);
  }
  owedLayersSaved_ = false;
  evaluating_ = false;
}

void Animator::ComputeAndWritePose() {
  // Every pose starts from the bind values, so nothing of the previous frame leaks into channels
  // that the current clips leave out.
  for (std::size_t b = 0; b < bones_.size(); ++b) {
    pose_[b] = bones_[b].bindPosition;
    poseRotation_[b] = bones_[b].bindRotation;
  }
  for (int layer = 0; layer < int(layers_.size()); ++layer) ApplyLayer(layer);
  WritePose();
  poseOwed_ = false;
}

// Writes the pose that culling postponed, if any. Callers use it just before they change what the
// pose depends on: controller, states or layer weights.
void Animator::UpdatePose() {
  if (!poseOwed_) return;
  // Cleared first, so the debt is dropped when there is nothing to compute it from.
  poseOwed_ = false;
  if (!controller_ || !bound_) return;
  if (!evaluating_) {
    ComputeAndWritePose();
    return;
  }
  // Mid-evaluation (an event handler): the states have moved on already, but a drawn animator's
  // bones would still show last frame's pose.
  if (!owedLayersSaved_ || owedLayers_.size() != layers_.size()) return;
  // Puts the saved layers in place just for the computation. Sampling changes bones and hints but
  // not the runs, so the second swap restores the evaluation's own state as it was.
  layers_.swap(owedLayers_);
  ComputeAndWritePose();
  layers_.swap(owedLayers_);
}

// ---- lifecycle -----------------------------------------------------------------------------

void Animator::OnEnable() {
  system_ = &world().Statics<AnimatorSystem>();
  // Keeps a pointer to the World's flag, letting culled answer without a lookup; until this has
  // run the pointer is tested for null there.
  anyDrawn_ = &MeshRenderer::anyDrawn(world());
  system_->Add(this);
}

void Animator::OnDisable() {
  // system_ stays set afterwards, so disabling, OnDestroy and the destructor can each ask for the
  // removal of the same animator.
  if (system_) system_->Remove(this);
}

void Animator::OnDestroy() {
  if (system_) system_->Remove(this);
}

}  // namespace engine
