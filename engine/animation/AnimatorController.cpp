/*
 * Builds state-machine controllers, either in code through the Add functions or from JSON through
 * FromJson, and validates them for playback. Both routes store references as names: a transition
 * names its destination state, a condition its parameter, a layer its default state. Compile then
 * resolves those names into indices, so it has to run after the last structural change. Problems
 * go to a DataReader along with the path of the offending field, and checking continues past most
 * of them, so one run can report several. FromJson calls the same Compile once the data has been
 * read without errors.
 */
#include "engine/animation/AnimatorController.h"

#include <fmt/format.h>

#include "engine/core/Resources.h"

namespace engine {

// Returns the transition itself so that calls can be chained. The parameter index starts at -1
// because the name is looked up only in Compile, which lets a condition be written before its
// parameter is added.
AnimatorStateTransition& AnimatorStateTransition::AddCondition(AnimatorConditionMode mode, std::string parameter,
                                                               float threshold) {
    conditions.push_back({mode, std::move(parameter), threshold, -1});
    return *this;
}

// The destination is stored as a name, so states may refer to each other in any order, including
// to ones added later. Set the remaining fields through the returned reference, and finish with it
// before adding another transition, as growing the list may move its elements.
AnimatorStateTransition& AnimatorState::AddTransition(std::string destination) {
    AnimatorStateTransition& t = transitions.emplace_back();
    t.destination = std::move(destination);
    return t;
}

AnimatorState& AnimatorControllerLayer::AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip) {
    AnimatorState& s = states.emplace_back();
    s.name = std::move(stateName);
    // Read the loop flag before the clip pointer is moved away on the next line. A state without a
    // clip does not loop.
    s.loop = clip && clip->isLooping();
    s.motion = std::move(clip);
    return s;
}

// Same pattern as AnimatorState::AddTransition, but the transition belongs to the layer instead of
// to one source state.
AnimatorStateTransition& AnimatorControllerLayer::AddAnyStateTransition(std::string destination) {
    AnimatorStateTransition& t = anyStateTransitions.emplace_back();
    t.destination = std::move(destination);
    return t;
}

// Linear search by exact, case-sensitive name, giving the first match or -1. Compile rejects
// duplicates within a layer, so in a compiled layer the match is the only one.
int AnimatorControllerLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Null when the layer has no such state. The pointer refers to the element inside the layer's
// list, so look it up again after adding states.
AnimatorState* AnimatorControllerLayer::GetState(std::string_view stateName) {
    const int i = FindState(stateName);
    return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}

AnimatorControllerParameter& AnimatorController::AddParameter(std::string paramName,
                                                              AnimatorControllerParameterType type) {
    // Adding a parameter or layer drops the compiled mark. Edits made through the returned
    // references, such as AddState or AddCondition, do not reach this flag, so complete them
    // before calling Compile.
    compiled_ = false;
    AnimatorControllerParameter& p = parameters.emplace_back();
    p.name = std::move(paramName);
    p.type = type;
    return p;
}

AnimatorControllerLayer& AnimatorController::AddLayer(std::string layerName) {
    compiled_ = false;
    AnimatorControllerLayer& l = layers.emplace_back();
    l.name = std::move(layerName);
    // The new layer is already counted here, so size 1 means it is the first. Only that layer gets
    // the IK pass by default, matching the default in FromJson.
    l.ikPass = layers.size() == 1;
    return l;
}

int AnimatorController::FindParameter(std::string_view paramName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName) return static_cast<int>(i);
    return -1;
}

namespace {

const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float: return "float";
        case AnimatorControllerParameterType::Int: return "int";
        case AnimatorControllerParameterType::Bool: return "bool";
        case AnimatorControllerParameterType::Trigger: return "trigger";
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "?";
}

// Decides which tests a parameter type allows. Note the narrow cases: IfNot does not accept a
// trigger, and Equals and NotEqual accept int but not float, so a float can only be compared with
// Greater or Less.
bool ModeFits(AnimatorConditionMode mode, AnimatorControllerParameterType type) {
    using M = AnimatorConditionMode;
    using T = AnimatorControllerParameterType;
    switch (mode) {
        case M::If: return type == T::Bool || type == T::Trigger;
        case M::IfNot: return type == T::Bool;
        case M::Greater:
        case M::Less: return type == T::Int || type == T::Float;
        case M::Equals:
        case M::NotEqual: return type == T::Int;
    }
    return false;
}

}  // namespace

// Validates the whole controller and fills in the default state, destination and parameter
// indices. The indices are positions in the lists, so they hold only while the order of states and
// parameters stays as it was.
bool AnimatorController::Compile(DataReader& r) {
    // The reader may already hold errors from earlier work. Comparing counts judges this run
    // alone: with 2 errors before and 2 after, the controller passes.
    const size_t before = r.errors().size();
    for (size_t i = 0; i < parameters.size(); ++i) {
        // Each entry is compared with the earlier ones, so the later duplicate is the one
        // reported. Three equal names give three messages: one for the second entry and two for
        // the third.
        for (size_t j = 0; j < i; ++j)
            if (parameters[j].name == parameters[i].name)
                r.Fail(fmt::format("parameters[{}].name", i), fmt::format("\"{}\" is declared twice", parameters[i].name));
    }
    if (layers.empty()) r.Fail("layers", "expected at least 1 layer");
    for (size_t li = 0; li < layers.size(); ++li) {
        AnimatorControllerLayer& layer = layers[li];
        const std::string lw = fmt::format("layers[{}]", li);
        if (layer.states.empty()) {
            r.Fail(lw + ".states", "expected at least 1 state");
            // With no states, neither the default state nor a destination could be resolved, so
            // the layer's other checks are skipped to avoid follow-on errors.
            continue;
        }
        for (size_t si = 0; si < layer.states.size(); ++si)
            for (size_t sj = 0; sj < si; ++sj)
                if (layer.states[sj].name == layer.states[si].name)
                    r.Fail(fmt::format("{}.states[{}].name", lw, si),
                           fmt::format("\"{}\" is declared twice in layer \"{}\"", layer.states[si].name, layer.name));
        // An unnamed default means the first state, which exists because empty layers were skipped
        // above.
        if (layer.defaultState.empty()) {
            layer.defaultStateIndex = 0;
        } else {
            layer.defaultStateIndex = layer.FindState(layer.defaultState);
            if (layer.defaultStateIndex < 0)
                r.Fail(lw + ".defaultState",
                       fmt::format("no state named \"{}\" in layer \"{}\"", layer.defaultState, layer.name));
        }
        // Shared by state and any-state transitions. Destinations are searched in the layer being
        // checked, so a transition cannot lead into another layer.
        auto check = [&](AnimatorStateTransition& t, const std::string& tw) {
            t.destinationIndex = layer.FindState(t.destination);
            if (t.destinationIndex < 0)
                r.Fail(tw + ".to", fmt::format("no state named \"{}\" in layer \"{}\"", t.destination, layer.name));
            // With neither a condition nor an exit time, nothing would say when the transition is
            // due. An exit time alone is enough, and so is a single condition.
            if (!t.hasExitTime && t.conditions.empty())
                r.Fail(tw, "a transition needs a condition or an exit time");
            if (t.duration < 0.0f) r.Fail(tw + ".duration", "expected a duration of 0 or more");
            for (size_t ci = 0; ci < t.conditions.size(); ++ci) {
                AnimatorCondition& c = t.conditions[ci];
                const std::string cw = fmt::format("{}.conditions[{}]", tw, ci);
                c.parameterIndex = FindParameter(c.parameter);
                if (c.parameterIndex < 0) {
                    r.Fail(cw + ".param", fmt::format("no parameter named \"{}\"", c.parameter));
                    // The index is -1 here and must not be used to look up the parameter's type
                    // below.
                    continue;
                }
                const auto type = parameters[static_cast<size_t>(c.parameterIndex)].type;
                if (!ModeFits(c.mode, type))
                    r.Fail(cw + ".mode", fmt::format("does not fit the {} parameter \"{}\"", TypeName(type), c.parameter));
            }
        };
        for (size_t si = 0; si < layer.states.size(); ++si) {
            AnimatorState& s = layer.states[si];
            for (size_t ti = 0; ti < s.transitions.size(); ++ti)
                check(s.transitions[ti], fmt::format("{}.states[{}].transitions[{}]", lw, si, ti));
        }
        for (size_t ti = 0; ti < layer.anyStateTransitions.size(); ++ti)
            check(layer.anyStateTransitions[ti], fmt::format("{}.anyState[{}]", lw, ti));
    }
    // Assigned in both cases, so a failed run also clears the mark left by an earlier successful
    // one.
    compiled_ = r.errors().size() == before;
    return compiled_;
}

// For controllers built in code, where no reader exists: uses its own, labelled with the
// controller's name, and logs what it collected on failure.
bool AnimatorController::Compile() {
    DataReader reader(fmt::format("controller \"{}\"", name));
    if (Compile(reader)) return true;
    reader.LogErrors();
    return false;
}

// ------------------------------------------------------------------ designer data

namespace {

using json = nlohmann::json;

// Several spellings map to one mode: "true" and "trigger" mean the same as "if", and "false" the
// same as "ifNot". On an unknown word it returns false and leaves `out` unchanged.
bool ParseMode(const std::string& text, AnimatorConditionMode& out) {
    using M = AnimatorConditionMode;
    if (text == "if" || text == "true" || text == "trigger") out = M::If;
    else if (text == "ifNot" || text == "false") out = M::IfNot;
    else if (text == "greater") out = M::Greater;
    else if (text == "less") out = M::Less;
    else if (text == "equals") out = M::Equals;
    else if (text == "notEqual") out = M::NotEqual;
    else return false;
    return true;
}

// Reads one transition without resolving its names. `w` is the path of this entry, used to label
// errors.
AnimatorStateTransition ReadTransition(const json& j, DataReader& r, const std::string& w, bool fromAnyState) {
    AnimatorStateTransition t;
    t.destination = r.String(j, w, "to");
    // The presence of the key is what enables the exit time, so an explicit 0 differs from leaving
    // it out.
    if (j.is_object() && j.contains("exitTime")) {
        t.hasExitTime = true;
        t.exitTime = r.Float(j, w, "exitTime", 0.0f, 0.0f);
    }
    t.duration = r.OptFloat(j, w, "duration", 0.0f);
    t.hasFixedDuration = r.OptBool(j, w, "fixedDuration", false);
    t.offset = r.OptFloat(j, w, "offset", 0.0f);
    if (fromAnyState) {
        t.canTransitionToSelf = r.OptBool(j, w, "canTransitionToSelf", false);
    } else if (j.is_object() && j.contains("canTransitionToSelf")) {
        // Reported instead of ignored, so a setting that would have no effect on a state's own
        // transition does not go unnoticed.
        r.Fail(DataReader::Member(w, "canTransitionToSelf"), "only read on any-state transitions");
    }
    if (j.is_object() && j.contains("conditions")) {
        if (const json* conds = r.Array(j, w, "conditions")) {
            for (size_t i = 0; i < conds->size(); ++i) {
                const json& c = (*conds)[i];
                const std::string cw = DataReader::Index(DataReader::Member(w, "conditions"), i);
                AnimatorCondition cond;
                cond.parameter = r.String(c, cw, "param");
                const std::string mode = r.String(c, cw, "mode");
                if (!mode.empty() && !ParseMode(mode, cond.mode))
                    r.Fail(DataReader::Member(cw, "mode"),
                           fmt::format("expected \"if\", \"ifNot\", \"greater\", \"less\", \"equals\" or "
                                       "\"notEqual\", found \"{}\"",
                                       mode));
                using M = AnimatorConditionMode;
                // Only comparing modes need a number. For "if" and "ifNot" the "value" key is not
                // read.
                if (cond.mode == M::Greater || cond.mode == M::Less || cond.mode == M::Equals ||
                    cond.mode == M::NotEqual)
                    cond.threshold = r.Float(c, cw, "value");
                t.conditions.push_back(std::move(cond));
            }
        }
    }
    return t;
}

}  // namespace

// Reads on after an error so that further ones are found in the same pass. The controller is
// returned even when reading failed, so the caller has to check the reader's errors before using
// it.
AnimatorController AnimatorController::FromJson(const json& j, DataReader& r) {
    AnimatorController c;
    c.name = r.OptString(j, "", "name", "");
    if (j.is_object() && j.contains("parameters")) {
        if (const json* params = r.Array(j, "", "parameters")) {
            for (size_t i = 0; i < params->size(); ++i) {
                const json& p = (*params)[i];
                const std::string pw = DataReader::Index("parameters", i);
                AnimatorControllerParameter param;
                param.name = r.String(p, pw, "name");
                const std::string type = r.String(p, pw, "type");
                using T = AnimatorControllerParameterType;
                if (type == "bool") {
                    param.type = T::Bool;
                    param.defaultBool = r.OptBool(p, pw, "default", false);
                } else if (type == "int") {
                    param.type = T::Int;
                    param.defaultInt = r.OptInt(p, pw, "default", 0);
                } else if (type == "float") {
                    param.type = T::Float;
                    param.defaultFloat = r.OptFloat(p, pw, "default", 0.0f);
                } else if (type == "trigger") {
                    param.type = T::Trigger;
                } else if (!type.empty()) {
                    // An empty type is not reported at this point; this branch handles only words
                    // that were read but are unknown.
                    r.Fail(DataReader::Member(pw, "type"),
                           fmt::format("expected \"bool\", \"int\", \"float\" or \"trigger\", found \"{}\"", type));
                }
                c.parameters.push_back(std::move(param));
            }
        }
    }
    const json* layers = r.Array(j, "", "layers", 1);
    if (layers) {
        for (size_t li = 0; li < layers->size(); ++li) {
            const json& lj = (*layers)[li];
            const std::string lw = DataReader::Index("layers", li);
            AnimatorControllerLayer layer;
            // The default name uses the zero-based position: the first layer is "Base Layer" and
            // the second "Layer 1".
            layer.name = r.OptString(lj, lw, "name", li == 0 ? "Base Layer" : fmt::format("Layer {}", li));
            layer.defaultWeight = r.OptFloat(lj, lw, "weight", 1.0f);
            if (layer.defaultWeight < 0.0f || layer.defaultWeight > 1.0f)
                r.Fail(DataReader::Member(lw, "weight"), "expected a weight in 0..1");
            layer.ikPass = r.OptBool(lj, lw, "ikPass", li == 0);
            layer.defaultState = r.OptString(lj, lw, "defaultState", "");
            if (const json* states = r.Array(lj, lw, "states", 1)) {
                for (size_t si = 0; si < states->size(); ++si) {
                    const json& sj = (*states)[si];
                    const std::string sw = DataReader::Index(DataReader::Member(lw, "states"), si);
                    AnimatorState state;
                    state.name = r.String(sj, sw, "name");
                    if (sj.is_object() && sj.contains("clip")) {
                        // The contains test above is required: indexing a const json object with a
                        // missing key is undefined behaviour in nlohmann::json.
                        const json& clip = sj["clip"];
                        if (clip.is_string()) {
                            const std::string path = clip.get<std::string>();
                            state.motion = Resources::Load<AnimationClip>(path);
                            if (!state.motion)
                                r.Fail(DataReader::Member(sw, "clip"),
                                       fmt::format("no usable clip at the resource path \"{}\"", path));
                        } else if (clip.is_object()) {
                            // A clip written in place belongs to this state alone. It takes the
                            // state's name if it has none, which must happen before it is moved
                            // into a pointer to const.
                            AnimationClip inlineClip = AnimationClip::FromJson(clip, r, DataReader::Member(sw, "clip"));
                            if (inlineClip.name().empty()) inlineClip.SetName(state.name);
                            state.motion = std::make_shared<const AnimationClip>(std::move(inlineClip));
                        } else {
                            r.Fail(DataReader::Member(sw, "clip"),
                                   fmt::format("expected a resource path or a clip object, found {}", clip.dump()));
                        }
                    }
                    state.speed = r.OptFloat(sj, sw, "speed", 1.0f);
                    // Must follow the loading of the clip, whose own loop flag is the default. An
                    // explicit "loop": false makes a state with a looping clip play without
                    // looping.
                    state.loop = r.OptBool(sj, sw, "loop", state.motion && state.motion->isLooping());
                    if (sj.is_object() && sj.contains("transitions")) {
                        if (const json* ts = r.Array(sj, sw, "transitions")) {
                            for (size_t ti = 0; ti < ts->size(); ++ti)
                                state.transitions.push_back(ReadTransition(
                                    (*ts)[ti], r, DataReader::Index(DataReader::Member(sw, "transitions"), ti), false));
                        }
                    }
                    layer.states.push_back(std::move(state));
                }
            }
            if (lj.is_object() && lj.contains("anyState")) {
                if (const json* ts = r.Array(lj, lw, "anyState")) {
                    for (size_t ti = 0; ti < ts->size(); ++ti)
                        layer.anyStateTransitions.push_back(ReadTransition(
                            (*ts)[ti], r, DataReader::Index(DataReader::Member(lw, "anyState"), ti), true));
                }
            }
            c.layers.push_back(std::move(layer));
        }
    }
    // Compiling half-read data would add misleading errors, such as an unknown destination for a
    // name that failed to parse. Any earlier error in the reader therefore skips this step.
    if (r.ok()) c.Compile(r);
    return c;
}

}  // namespace engine
