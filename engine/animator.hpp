// Animator: the component that plays an AnimatorController on a model. Game code sets its
// parameters (SetTrigger("Jab"), SetBool("Grounded", true), SetFloat("speed", 0.5f)) and reads
// which state plays; the AnimatorSystem of the World advances every enabled Animator once per frame
// in the Animation phase (after routines, before LateUpdate), on game time, so a time scale of 0
// freezes it and 0.2 plays it at a fifth of its speed.
//
// Each frame, per layer: the state time moves by deltaTime x state speed x the state's speed
// parameter x `speed`; the state's clip events that the step passed fire (once per pass of the
// clip, in order, also on the state being faded out until its fade ends); then, unless a cross-fade
// is running, the any-state transitions and then the current state's are checked in file order and
// the first whose conditions hold and whose exit time is reached starts, consuming the triggers it
// tested. Last, the pose is written to the bone objects (found by path under this object): local
// positions lerped and rotations slerped across a cross-fade, upper layers blended over the lower
// by their weight. Channels no clip of the controller keys are never written; a bone a playing clip
// does not key goes back to the pose it had when it was bound.
//
// A disabled Animator keeps its state and parameters and carries on where it stopped.
//
// With cullingMode CullUpdateTransforms an animator whose model nobody drew last frame (no
// MeshRenderer on its object or below it was drawn) plays on exactly as ever — states, parameters,
// transitions, cross-fades, events, root motion — but leaves the bones alone; the first frame one
// of its renderers is drawn again the pose is sampled and written as usual. The renderers are
// gathered under the object once, at the first such test after a bind, and gathered again when
// one of them has been destroyed, when the World's number of MeshRenderers has changed since (a
// model built or taken apart after the bind), or on Rebind. A renderer moved under the model from
// elsewhere is found at the next Rebind.
//
// The frame costs little when nothing changes: each curve's search for the time starts at the key
// segment found last frame; the transitions are checked in full only when a parameter or the state
// changed since the last check (otherwise only the exit times of the transitions whose conditions
// held are looked at again); the event receivers of the object are looked up once per change of
// its component list; a state's run carries what its step needs (speed, whether its clip has
// events), so a culled animator on a frame where nothing happens reads no controller memory, and
// the controller is held against a handler replacing it only while an event fires.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animator_controller.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ref.hpp"

namespace engine {

class AnimationEventReceiver;
class AnimatorSystem;
class MeshRenderer;
class Transform;

// What a layer is playing, as GetCurrentAnimatorStateInfo reports it.
struct AnimatorStateInfo {
  std::string_view name;       // the state's name; empty when nothing plays
  std::string_view layerName;
  float normalizedTime = 0;    // passes of the clip so far: 0.5 halfway through the first, 2.5 the third
  float length = 0;            // seconds of one pass
  float speed = 1;             // the state's speed (without the parameter and the animator's speed)
  bool loop = false;

  // True for the state's name, or "Layer.State" with its layer's name.
  bool IsName(std::string_view stateName) const;
};

// What an animator does while nobody draws its model.
enum class AnimatorCullingMode : uint8_t {
  AlwaysAnimate,         // samples and writes the pose every frame, drawn or not
  CullUpdateTransforms,  // undrawn: states, parameters, transitions and events go on as ever, but the
                         // pose is neither sampled nor written (bones keep the last pose written)
};

class Animator : public Component {
 public:
  Animator() = default;
  ~Animator() override;

  // Plays `controller` from its default states with default parameters (null: plays nothing).
  // Bones are bound at the next evaluation, so builders may add them after this call.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
  // Finds the bone objects again and resets states and parameters to their defaults.
  void Rebind();

  // Parameters. An unknown name (or one of another type) logs a warning once per name, then does
  // nothing and reads as 0 / false. Lookups do not allocate.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  // Bools and triggers (a set trigger reads true).
  bool GetBool(std::string_view name);
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name);
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name);

  // A parameter found once, for callers that set it every frame: the setters below skip the name
  // search. A handle belongs to the controller it was found in; under another controller (or when
  // the name was unknown, which warns as above) the setters do nothing. Resolve again after
  // SetController; HandleFits tells whether a handle still fits.
  struct ParameterHandle {
    const AnimatorController* controller = nullptr;
    int index = -1;
  };
  ParameterHandle FindParameter(std::string_view name);
  bool HandleFits(const ParameterHandle& p) const { return p.controller && p.controller == controller_.get(); }
  void SetBool(ParameterHandle p, bool value);
  void SetInteger(ParameterHandle p, int value);
  void SetFloat(ParameterHandle p, float value);

  // Jumps to `stateName` in `layer` at `normalizedTime` (0 to 1 per pass), ending any cross-fade.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
  // Cross-fades to `stateName` over `seconds`, starting it at its beginning.
  void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = 0);
  // Cross-fades over `normalizedDuration` passes of the state now playing.
  void CrossFade(std::string_view stateName, float normalizedDuration, int layer = 0);

  // The clip of the layer's current state (the source during a cross-fade); empty for none.
  std::string_view GetCurrentClipName(int layer = 0) const;
  // The layer's current state (the source during a cross-fade).
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // The destination of the layer's cross-fade; empty when none runs.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
  // True while the layer cross-fades.
  bool IsInTransition(int layer = 0) const;
  int layerCount() const { return int(layers_.size()); }
  // Weight of a layer above the base, 0 to 1.
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // Moves the animation on by `deltaTime` seconds and writes the pose. The AnimatorSystem calls it
  // in the Animation phase with the frame's game delta; tools may call it to step by hand.
  void Evaluate(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  float speed = 1.0f;            // playback rate of the whole animator
  // The base layer's root-motion curves move this object, along its own axes, by their change
  // since the last frame (blended across a cross-fade, summed across a loop's wrap).
  bool applyRootMotion = false;
  AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
  // True while the culling mode skips the pose: no MeshRenderer under this object was drawn in the
  // host's last frame (a host that draws nothing never draws one).
  bool culled() const;
  // Writes the pose of the states playing now if culling skipped it since they last changed, so
  // code that needs a culled model's bones exactly (a strike point) reads what an unculled
  // animator would have written. The pose is a function of the states alone, so the bones come
  // out the same whenever it is written; a state change by hand (Play, CrossFade, a layer weight,
  // a new controller) writes the owed pose first, as a drawn animator would have shown it.
  void UpdatePose();

 private:
  friend class AnimatorSystem;

  // Asks the memory for what the next Evaluate reads first (the AnimatorSystem calls it for the
  // next animator while it runs this one).
  void Prefetch() const {
    __builtin_prefetch(&controller_);
    __builtin_prefetch(layers_.data());
  }

  struct ParameterValue {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  // One state playing in a layer.
  struct StateRun {
    int state = -1;
    // The state's data and clip in the controller (null for no clip), kept with the run so the
    // frame reaches them without walking controller, layer and state lists.
    const AnimatorState* data = nullptr;
    const AnimationClip* clip = nullptr;
    // Copied from them for the step of a frame where nothing happens, which then reads no
    // controller memory at all.
    float speed = 1;
    int speedParameter = -1;
    bool hasEvents = false;
    double time = 0;      // clip seconds since the state started; keeps growing past the length
    double prevTime = 0;  // `time` before this frame's step
    bool fresh = true;    // not stepped yet: events at the start time still fire
    bool includeStart = false;  // the last step began on a fresh run
  };
  struct LayerRun {
    StateRun current;
    StateRun next;  // the destination while cross-fading
    bool inTransition = false;
    float fadeElapsed = 0;   // seconds
    float fadeDuration = 0;  // seconds
    float weight = 1;
    // The last full check of transitions found none for state `settledState` with the parameters
    // at version `settledVersion`; `waiting` holds the transitions (in checking order) that only
    // lacked their exit time then. Until the state or a parameter changes, they are all that can fire.
    bool settled = false;
    int settledState = -1;
    uint32_t settledVersion = 0;
    std::vector<int> waiting;
  };
  struct BoundBone {
    Ref<Transform> transform;
    Transform* raw = nullptr;  // null when the bone was not found
    glm::vec3 bindPosition{0.0f};
    glm::quat bindRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 bindEuler{0.0f};  // degrees
    bool writesPosition = false;  // some clip of the controller keys it
    bool writesRotation = false;
  };

  void ResetRuntime();
  void BindBones();
  // The search hints of `clip`'s curves (see AnimationCurve::Locate): one per bone whose axes
  // share key times, seven (three positions, four rotations) per other bone.
  uint32_t* HintsOf(int clip, std::size_t boneCurves);
  // Gathers the MeshRenderers under this object again, for the culling test.
  void GatherRenderers() const;
  // Refreshes the event receivers of this object when its component list changed.
  void RefreshReceivers();
  bool ReceiversCurrent() const;
  void ChangedParameter() { ++parameterVersion_; }
  int ResolveParameter(std::string_view name, AnimatorParameterType type, bool boolOrTrigger);
  // The handle's index when it fits this controller and its parameter has a fitting type; else -1.
  int ResolveHandle(const ParameterHandle& p, AnimatorParameterType type, bool boolOrTrigger) const;
  // True the first time `name` is warned about under `kind` ('p' parameters, 's' states, 'l' layers).
  bool FirstWarning(char kind, std::string_view name);
  // A fresh run of `state` in `layer`, its data and clip filled in.
  StateRun RunOf(int layer, int state) const;
  const AnimatorState& StateOf(int layer, const StateRun& run) const;
  const AnimationClip* ClipOf(int layer, const StateRun& run) const;
  AnimatorStateInfo InfoOf(int layer, const StateRun& run) const;
  bool StartState(std::string_view stateName, int layer, float normalizedTime, float fadeSeconds, const char* caller);

  void Step(int layer, StateRun& run, float deltaTime);
  // What the frame does after a layer's events: go on, stop (a handler replayed the animator or
  // replaced its controller), or return at once touching nothing (a handler destroyed it).
  enum class AfterEvents : uint8_t { Go, Stop, Gone };
  // Fires the events the last step of `run` passed.
  AfterEvents FireEvents(int layer, const StateRun& run);
  bool ExitTimeReached(const AnimatorTransition& t, int layer, const StateRun& run) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void CheckTransitions(int layer);
  void Begin(int layer, const AnimatorTransition& t);
  glm::vec3 RootMotionDelta(int layer, const StateRun& run) const;
  void SampleBone(const BoneCurves& curves, float t, uint32_t* hints, glm::vec3& position, glm::quat& rotation) const;
  void ApplyLayer(int layer);
  void WritePose();
  // The pose of the states playing now, from the bind pose up through the layers, written.
  void ComputeAndWritePose();

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<ParameterValue> values_;
  std::vector<LayerRun> layers_;
  std::vector<BoundBone> bones_;
  // Pose scratch, one entry per bone of the controller; sized when the controller is set.
  std::vector<glm::vec3> pose_;
  std::vector<glm::quat> poseRotation_;
  std::vector<glm::vec3> fromPose_;
  std::vector<glm::quat> fromRotation_;
  // Which bones the clips of a cross-fade keyed this frame: equal to stamp_ when they did.
  std::vector<uint32_t> fromPositionStamp_, fromRotationStamp_, toPositionStamp_, toRotationStamp_;
  uint32_t stamp_ = 0;
  // Curve search hints, all clips of the controller in a row; clipHints_[c] is where clip c starts.
  std::vector<uint32_t> hints_;
  std::vector<uint32_t> clipHints_;
  // Bumped whenever a parameter value changes (a setter, a consumed trigger, a reset).
  uint32_t parameterVersion_ = 0;
  // The MeshRenderers under this object, for the culling test, each with its place in the World's
  // list of them and its id: while the list is as long as at the gather and still holds the same
  // renderer at that place, that renderer lives (the list drops a renderer as it goes), so the
  // test reads it without looking its id up in the World; the id tells a new renderer at a reused
  // address from ours.
  struct GatheredRenderer {
    const MeshRenderer* renderer;
    std::size_t index;
    ObjectId id;
  };
  mutable std::vector<GatheredRenderer> renderers_;
  mutable const std::vector<MeshRenderer*>* allRenderers_ = nullptr;
  mutable std::size_t renderersSeen_ = 0;
  mutable bool renderersGathered_ = false;
  const bool* anyDrawn_ = nullptr;
  // MeshRenderer::anyDrawn of this World, found on enable
  bool poseOwed_ = false;  // culling skipped the pose of the states last evaluated
  // While an evaluation runs with a pose owed: the layers as that pose would have shown them,
  // for an event handler that reads bones before this frame's pose exists.
  std::vector<LayerRun> owedLayers_;
  bool owedLayersSaved_ = false;
  // The object's components (by id) when receivers_ was made, and the event receivers among them
  // with their index in the component list.
  std::vector<ObjectId> receiverSnapshot_;
  std::vector<std::pair<std::size_t, AnimationEventReceiver*>> receivers_;
  bool receiversGathered_ = false;
  std::vector<std::pair<char, std::string>> warned_;  // names already warned about, by kind
  uint32_t generation_ = 0;          // bumped by SetController, Rebind and Play
  bool bound_ = false;
  bool evaluating_ = false;
  AnimatorSystem* system_ = nullptr;
  int32_t systemIndex_ = -1;
};

}  // namespace engine
