#pragma once
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AvatarIK.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class IAnimatable;
class Transform;

enum class AnimatorUpdateMode {
    Normal,        // the game clock (Time::deltaTime)
    UnscaledTime,  // real time: runs on while the game's time scale is 0 (the UI)
};

// Where a layer's state stands.
struct AnimatorStateInfo {
    std::string name;           // the state's name ("" when none)
    std::string layerName;
    float normalizedTime = 0.0f;  // 0 at the start, 1 at the end; grows past 1 as the state loops or waits at its end
    float length = 0.0f;          // seconds of one pass at the state's speed
    float speed = 1.0f;           // the state's speed
    bool loop = false;
    // Matches "State" and "Layer.State".
    bool IsName(std::string_view stateName) const;
};

// Plays an AnimatorController on its object's tree. Run each frame by the
// AnimationSystem, or stepped by hand with Update(dt). A frame advances the
// state machine of every layer, samples the clips into one pose (cross-fades
// and layer weights blended), writes it to the bound objects, runs the IK pass,
// and last calls the animation events that the frame passed.
//
// Events: an event fires once each time its state's time passes it, also when
// one frame jumps over it, and once per loop in a looping state (at most 64
// loops in one frame). An event exactly where a state is entered (its start,
// or wherever Play put it) fires on the next frame, so one at the very end of
// a clip fires once when the state reaches its end, also after Play(state, layer, 1).
// Events fire only while time runs forwards; a transition's source and
// destination both fire theirs. Handlers run after every pose and IK pass of
// the frame and may play, enable or destroy Animators.
//
// Bindings: clip paths are resolved when the Animator first runs after being
// enabled or given a controller; call Rebind() after changing the object tree.
class Animator : public Behaviour {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator() = default;
    ~Animator() override;

    float speed = 1.0f;  // multiplies every state's speed
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Unless set, enabling the Animator (or activating its object) starts every
    // layer over in its default state with the parameters at their defaults.
    bool keepAnimatorStateOnDisable = false;

    // A controller that Compile() has accepted (designer data is compiled when read).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // Compiles the controller first when it has not been.
    void SetController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // The limbs the IK goals drive.
    void SetHumanoid(HumanoidDescription humanoid);
    const HumanoidDescription& humanoid() const { return humanoid_; }

    // Switches at once to the state. layer -1: the first layer that has such a
    // state. normalizedTime kKeepTime: from the start, or where it is when the
    // state is already playing. Events between the old and the new time do not fire.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    // Blends from the current pose into the state over `normalizedTransitionDuration`
    // times the current state's length. Nothing happens when the state is already
    // current and no offset is given.
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = kKeepTime);
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1,
                              float normalizedTimeOffset = kKeepTime);

    // A trigger stays set until a transition that tests it is taken (which resets it) or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    bool GetBool(std::string_view name) const;  // also reads a trigger
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The destination of the running transition (empty when there is none).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view layerName) const;
    std::string GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // IK goals in world space, blended with the animated pose by their weights
    // (0..1). They keep their values until changed. Limb bones that no clip
    // animates return to their bound pose every frame before the IK pass, so
    // a weight blends from the animated pose, not from last frame's solution.
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return ik_[Index(goal)].position; }
    Quaternion GetIKRotation(AvatarIKGoal goal) const { return ik_[Index(goal)].rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return ik_[Index(goal)].positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return ik_[Index(goal)].rotationWeight; }
    // The middle joint bends towards the hint by its weight; without one it keeps the animated bend.
    void SetIKHintPosition(AvatarIKHint hint, const Vector3& position);
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    // The bone at the end of the goal's limb, or none.
    Transform* GetIKGoalTransform(AvatarIKGoal goal) const;

    // Binds the clips' paths again (after the object tree changed) and starts
    // the layers over in their default states.
    void Rebind();

    using Behaviour::Update;
    // One frame by hand: Evaluate, RunIKPass, DispatchEvents.
    void Update(float deltaTime);
    // The phases of a frame. The AnimationSystem evaluates every Animator before
    // any IK pass, so IK goals may follow objects that other Animators move.
    void Evaluate(float deltaTime);
    void RunIKPass();
    void DispatchEvents();

    void OnEnable() override;
    void OnDisable() override;

    // Every enabled Animator of the process, in the order they were enabled.
    static const std::vector<Animator*>& EnabledAnimators();

private:
    struct Playback {
        int state = -1;
        double time = 0.0;    // normalised
        bool startInclusive = true;  // an event exactly at `time` still fires
    };
    struct Layer {
        Playback current;
        Playback next;  // state >= 0 while a transition runs
        float elapsed = 0.0f;
        float duration = 0.0f;
        bool fromSnapshot = false;  // the transition blends from a frozen pose
        float weight = 1.0f;
        std::vector<std::pair<int, Vector4>> snapshot;
        std::vector<std::pair<int, Vector4>> lastOutput;
    };
    struct Slot {
        AnimatedProperty property = AnimatedProperty::LocalPosition;
        Ref<Transform> transform;
        std::string propertyName;
        std::vector<std::pair<Ref<Component>, IAnimatable*>> targets;
        Vector4 defaultValue{0.0f};
        bool warned = false;
    };
    struct Goal {
        Vector3 position{0.0f};
        Quaternion rotation{1, 0, 0, 0};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
        Vector3 hint{0.0f};
        float hintWeight = 0.0f;
        Ref<Transform> upper, middle, end;
        // The bones' local rotations when bound, and the pose slots that animate them (-1: none).
        std::array<Quaternion, 3> rest{};
        std::array<int, 3> slots{-1, -1, -1};
    };

    static int Index(AvatarIKGoal g) { return static_cast<int>(g); }
    const AnimatorState* State(int layer, int state) const;
    double StateSeconds(int layer, int state) const;  // one pass at speed 1
    AnimatorStateInfo Info(int layer, const Playback& p) const;
    void ResetToDefaults();
    void Bind();
    bool FindState(std::string_view name, int layer, int& outLayer, int& outState) const;
    int Param(std::string_view name, AnimatorControllerParameterType type, const char* op) const;
    void StepLayer(int layer, float dt);
    void Advance(int layer, Playback& p, float dt, bool collectEvents);
    void CollectEvents(const AnimatorState& state, double from, double to, bool inclusive);
    bool Eligible(const AnimatorStateTransition& t, const AnimatorState& source, double from, double to,
                  bool inclusive) const;
    void Take(int layer, const AnimatorStateTransition& t);
    void StartTransition(int layer, int state, double offset, float seconds);
    void EvaluatePose();
    void Sample(int layer, const Playback& p, std::vector<Vector4>& buf, std::vector<uint32_t>& stamps,
                uint32_t stamp, std::vector<int>& touched);
    void ApplyPose();
    void RestoreUnanimatedLimbs();

    std::shared_ptr<const AnimatorController> controller_;
    HumanoidDescription humanoid_;
    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    std::vector<ParamValue> params_;
    std::vector<Layer> layers_;
    bool initialized_ = false;
    bool bound_ = false;

    std::vector<Slot> slots_;
    std::vector<std::vector<std::vector<int>>> trackSlots_;  // [layer][state][track] -> slot, -1 unbound
    std::vector<Vector4> pose_, bufA_, bufB_;
    std::vector<uint32_t> poseStamp_, stampA_, stampB_;
    std::vector<int> touched_, listA_, listB_;
    uint32_t stamp_ = 0;
    uint32_t frameStamp_ = 0;
    std::vector<std::pair<GameObject*, bool>> activeChanges_;

    std::array<Goal, kAvatarIKGoalCount> ik_{};
    // The IK receivers on the object, found again when its components change.
    std::vector<std::pair<Ref<Behaviour>, AnimatorIKReceiver*>> receivers_;
    size_t receiverScanSize_ = static_cast<size_t>(-1);
    const Component* receiverScanBack_ = nullptr;

    std::vector<std::string> pendingEvents_;
    mutable std::vector<std::string> warned_;
    bool registered_ = false;
};

}  // namespace engine
