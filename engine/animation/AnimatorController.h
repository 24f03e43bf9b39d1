#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/core/DataReader.h"

namespace engine {

enum class AnimatorControllerParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode : uint8_t {
    If,        // bool true, or trigger set
    IfNot,     // bool false
    Greater,   // int or float
    Less,      // int or float
    Equals,    // int
    NotEqual,  // int
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
    int parameterIndex = -1;  // set by Compile
};

// A transition out of a state (or out of any state). It is taken when every
// condition holds and, when it has an exit time, once the source's normalised
// time reaches the exit time (for a looping source: each time it passes the
// exit time's place in a loop). The triggers among its conditions are then reset.
struct AnimatorStateTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.0f;          // normalised time of the source
    float duration = 0.0f;          // blend length: share of the source state's length, or seconds
    bool hasFixedDuration = false;  // `duration` in seconds
    float offset = 0.0f;            // normalised time the destination starts at
    bool canTransitionToSelf = false;  // any-state transitions only
    int destinationIndex = -1;      // set by Compile

    AnimatorStateTransition& AddCondition(AnimatorConditionMode mode, std::string parameter, float threshold = 0.0f);
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> motion;  // none: an empty state of 1 second
    float speed = 1.0f;
    bool loop = false;  // set from the clip when the state is made; may be changed after
    std::vector<AnimatorStateTransition> transitions;

    AnimatorStateTransition& AddTransition(std::string destination);
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1.0f;  // the first layer always counts fully
    bool ikPass = false;         // OnAnimatorIK is called for this layer
    std::string defaultState;    // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    int defaultStateIndex = -1;  // set by Compile

    AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr);
    AnimatorStateTransition& AddAnyStateTransition(std::string destination);
    int FindState(std::string_view name) const;
    AnimatorState* GetState(std::string_view name);
};

// The state machine of an Animator as data: parameters and layers of states
// joined by transitions. Shared by every Animator that uses it; the running
// state lives in the Animator.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    AnimatorControllerParameter& AddParameter(std::string name, AnimatorControllerParameterType type);
    AnimatorControllerLayer& AddLayer(std::string name);

    // Resolves state and parameter names to indices and checks the machine
    // (unknown states or parameters, conditions that do not fit their
    // parameter's type, transitions that could never end). Faults go to the
    // reader. Must succeed before an Animator uses the controller.
    bool Compile(DataReader& reader);
    // The same, logging the faults under the controller's name.
    bool Compile();
    bool compiled() const { return compiled_; }

    int FindParameter(std::string_view name) const;

    // Reads a controller:
    //   { "name": "Board",
    //     "parameters": [ { "name": "Burn", "type": "trigger" },
    //                     { "name": "Win", "type": "bool", "default": false },
    //                     { "name": "State", "type": "int" }, { "name": "Blend", "type": "float" } ],
    //     "layers": [ { "name": "Base", "weight": 1, "ikPass": true, "defaultState": "Idle",
    //       "states": [ { "name": "Idle", "clip": "Animations/Clips/Idle", "speed": 1, "loop": true,
    //                     "transitions": [ { "to": "Win", "conditions": [ { "param": "Win", "mode": "if" } ],
    //                                        "exitTime": 0.5, "duration": 0.25, "fixedDuration": false,
    //                                        "offset": 0 } ] },
    //                   { "name": "Win", "clip": { ...an inline clip... } } ],
    //       "anyState": [ { "to": "Idle", "conditions": [ { "param": "Burn", "mode": "trigger" } ],
    //                       "canTransitionToSelf": false } ] } ] }
    // A "clip" text is a resource path of a clip file. Condition modes: "if" (also
    // "true" and "trigger"), "ifNot" ("false"), "greater", "less", "equals",
    // "notEqual", the last four with a "value". "ikPass" defaults to true on the
    // first layer only.
    static AnimatorController FromJson(const nlohmann::json& json, DataReader& reader);

private:
    bool compiled_ = false;
};

}  // namespace engine
