/*
 * Plays the states of a controller on an object tree and writes the result to transforms, active
 * flags and named floats. Evaluate steps the playback of each layer, samples the clips into one
 * slot per animated property, blends the layers in order and applies the pose. RunIKPass then
 * works on that pose, and DispatchEvents calls what was collected while stepping, so the three run
 * in this order. ResetToDefaults fills the parameters and playback positions and Bind resolves
 * track paths to slots; Evaluate does both on demand. The controller's indices are used directly
 * on these arrays, so they have to be rebuilt for a new controller.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/animation/IAnimatable.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Holds the enabled Animators of all worlds in the order they were enabled. As a function-local
// static it is made on first use, whatever the order in which other statics are initialised.
std::vector<Animator*>& Registry() {
    static std::vector<Animator*> animators;
    return animators;
}

// A state without a clip (or with an empty one) lasts one second.
constexpr double kEmptyStateSeconds = 1.0;
// Loops of one state counted for events in one frame at most; a longer jump
// fires the events of the last loops only.
constexpr long kMaxLoopsPerFrame = 64;

// Mixes two slot values. For rotations b is first turned to a's side, since q and -q are the same
// rotation, and the straight mix is brought back to unit length. Active flags take the linear way:
// halfway between off (0) and on (1) gives 0.5, which ApplyPose counts as on.
Vector4 Blend(AnimatedProperty property, const Vector4& a, const Vector4& b, float w) {
    if (w <= 0.0f) return a;
    if (w >= 1.0f) return b;
    if (property == AnimatedProperty::LocalRotation) {
        const Vector4 bb = glm::dot(a, b) < 0.0f ? -b : b;
        const Vector4 v = a + (bb - a) * w;
        const float len = glm::length(v);
        return len > Mathf::Epsilon ? v / len : a;
    }
    return a + (b - a) * w;
}

// Clip seconds shown at normalised time `n`. A looping state exactly at the end
// of a pass shows the end pose, so Play at 1 shows the last frame for every clip.
double ClipTime(double n, double len, WrapMode wrap) {
    switch (wrap) {
        case WrapMode::Once:
            return std::clamp(n, 0.0, 1.0) * len;
        case WrapMode::Loop: {
            double f = n - std::floor(n);
            // At n = 2 the fraction is 0, which would show the first frame; it is read as 1, the
            // end of the second pass. At n = 0 the start is still shown.
            if (f == 0.0 && n > 0.0) f = 1.0;
            return f * len;
        }
        case WrapMode::PingPong: {
            // A cycle is two passes, out and back: n = 1.25 gives c = 1.25 and shows the clip at
            // 0.75 of its length, running back.
            double c = n - 2.0 * std::floor(n / 2.0);
            if (c == 0.0 && n > 0.0) c = 2.0;
            return (c <= 1.0 ? c : 2.0 - c) * len;
        }
    }
    return 0.0;
}

// The state alone decides whether it loops; the clip's mode only picks the kind of loop. A Once
// clip in a looping state starts over, and a PingPong clip in a state that does not loop plays
// once and holds its end.
WrapMode StateWrap(const AnimatorState& s) {
    if (!s.loop) return WrapMode::Once;
    return s.motion && s.motion->wrapMode() == WrapMode::PingPong ? WrapMode::PingPong : WrapMode::Loop;
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    // An info without a name matches nothing, not even an empty query.
    if (name.empty()) return false;
    if (stateName == name) return true;
    // The size is compared first, so the dot's index is in range when it is read. The pieces are
    // compared in place, without building the joined name.
    return stateName.size() == layerName.size() + 1 + name.size() && stateName.substr(0, layerName.size()) == layerName &&
           stateName[layerName.size()] == '.' && stateName.substr(layerName.size() + 1) == name;
}

Animator::~Animator() {
    // Covers destruction without OnDisable before it, which would leave a dangling pointer in the
    // registry.
    if (registered_) std::erase(Registry(), this);
}

const std::vector<Animator*>& Animator::EnabledAnimators() { return Registry(); }

void Animator::OnEnable() {
    // The flag keeps an Animator from being listed twice, which would make it run twice in a
    // frame.
    if (!registered_) {
        Registry().push_back(this);
        registered_ = true;
    }
    // Playback and parameters start afresh unless they are to be kept and have been set up before.
    // Without a controller the call does nothing and initialized_ stays false.
    if (!keepAnimatorStateOnDisable || !initialized_) ResetToDefaults();
    // The next Evaluate looks up the paths again, and the values it then finds on the objects
    // become the defaults.
    bound_ = false;
}

void Animator::OnDisable() {
    if (registered_) {
        std::erase(Registry(), this);
        registered_ = false;
    }
}

// ------------------------------------------------------------------ set-up

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    // Compiles on demand, which the const overload cannot do. After a failed compile null is
    // passed on, so the controller used before is dropped as well.
    if (controller && !controller->compiled() && !controller->Compile()) {
        Log::Error("Animator on '{}': controller \"{}\" has faults and is not used", transform()->Path(),
                   controller->name);
        controller.reset();
    }
    // The cast to a pointer to const selects the other overload; without it this one would call
    // itself.
    SetController(std::shared_ptr<const AnimatorController>(std::move(controller)));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (controller && !controller->compiled()) {
        Log::Error("Animator on '{}': controller \"{}\" was not compiled and is not used", transform()->Path(),
                   controller->name);
        controller.reset();
    }
    // Old parameters and layers are dropped with the controller whose indices they follow. With a
    // null controller ResetToDefaults returns at once and both stay empty.
    controller_ = std::move(controller);
    params_.clear();
    layers_.clear();
    initialized_ = false;
    bound_ = false;
    ResetToDefaults();
}

void Animator::SetHumanoid(HumanoidDescription humanoid) {
    humanoid_ = std::move(humanoid);
    // Limb bones are looked up in Bind, so the new description takes effect at the next Evaluate.
    bound_ = false;
}

void Animator::Rebind() {
    bound_ = false;
    ResetToDefaults();
    // Binding here and not at the next Evaluate makes the values on the objects at the moment of
    // the call the new defaults.
    Bind();
}

void Animator::ResetToDefaults() {
    if (!controller_) return;
    const auto& c = *controller_;
    // assign replaces every entry, so parameters set since, triggers among them, go back to the
    // controller's defaults.
    params_.assign(c.parameters.size(), {});
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        params_[i].f = c.parameters[i].defaultFloat;
        params_[i].i = c.parameters[i].defaultInt;
        params_[i].b = c.parameters[i].defaultBool;
    }
    layers_.assign(c.layers.size(), {});
    for (size_t i = 0; i < c.layers.size(); ++i) {
        // State, normalised time and startInclusive. The last is true so that an event or exit
        // time exactly at 0 counts in the first step. The fresh Layer also drops a running
        // transition and its snapshot.
        layers_[i].current = {c.layers[i].defaultStateIndex, 0.0, true};
        layers_[i].weight = c.layers[i].defaultWeight;
    }
    initialized_ = true;
}

// Gives each distinct object, property and name one slot, shared by every state and layer that
// animates it. If two clips move "Panel", both tracks map to the same slot, so their values can be
// blended there. The value found on the object now becomes the slot's default, which stands in
// wherever a clip has no track for it.
void Animator::Bind() {
    bound_ = true;
    slots_.clear();
    trackSlots_.clear();
    if (!controller_ || !gameObject()) return;
    Transform* root = transform();
    std::map<std::tuple<Transform*, AnimatedProperty, std::string>, int> index;
    const auto& c = *controller_;
    trackSlots_.resize(c.layers.size());
    for (size_t li = 0; li < c.layers.size(); ++li) {
        const auto& layer = c.layers[li];
        trackSlots_[li].resize(layer.states.size());
        for (size_t si = 0; si < layer.states.size(); ++si) {
            const auto& clip = layer.states[si].motion;
            if (!clip) continue;
            auto& map = trackSlots_[li][si];
            // A track stays at -1 if its object is not found; Sample skips it.
            map.assign(clip->tracks().size(), -1);
            for (size_t ti = 0; ti < clip->tracks().size(); ++ti) {
                const AnimationTrack& track = clip->tracks()[ti];
                Transform* t = track.path.empty() ? root : root->Find(track.path);
                if (!t) {
                    const std::string key = "path:" + track.path;
                    // warned_ is not cleared by binding again, so a missing path is logged once,
                    // however many clips name it.
                    if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
                        warned_.push_back(key);
                        Log::Warning("Animator on '{}': clip \"{}\" animates \"{}\", which does not exist",
                                     root->Path(), clip->name(), track.path);
                    }
                    continue;
                }
                auto k = std::make_tuple(t, track.property, track.propertyName);
                // A known combination reuses its slot and keeps the default read when the slot was
                // made.
                auto it = index.find(k);
                if (it != index.end()) {
                    map[ti] = it->second;
                    continue;
                }
                Slot slot;
                slot.property = track.property;
                slot.transform = Ref<Transform>(t);
                slot.propertyName = track.propertyName;
                switch (track.property) {
                    case AnimatedProperty::LocalPosition: slot.defaultValue = Vector4(t->localPosition(), 0.0f); break;
                    case AnimatedProperty::LocalRotation: slot.defaultValue = ToVec4(t->localRotation()); break;
                    case AnimatedProperty::LocalScale: slot.defaultValue = Vector4(t->localScale(), 0.0f); break;
                    case AnimatedProperty::Active:
                        slot.defaultValue = Vector4(t->gameObject()->activeSelf() ? 1.0f : 0.0f);
                        break;
                    case AnimatedProperty::Float: {
                        bool haveDefault = false;
                        for (const auto& comp : t->gameObject()->components()) {
                            auto* a = dynamic_cast<IAnimatable*>(comp.get());
                            if (!a) continue;
                            // The interface pointer says nothing about its lifetime, so a Ref to
                            // the component is kept beside it and checked before each use. All
                            // IAnimatable components become targets; the first that knows the name
                            // supplies the default.
                            slot.targets.emplace_back(Ref<Component>(comp.get()), a);
                            float v = 0.0f;
                            if (!haveDefault && a->GetAnimatedFloat(track.propertyName, v)) {
                                slot.defaultValue = Vector4(v);
                                haveDefault = true;
                            }
                        }
                        break;
                    }
                }
                // Taken before push_back, so the size is the index the new slot will get.
                const int s = static_cast<int>(slots_.size());
                slots_.push_back(std::move(slot));
                index.emplace(std::move(k), s);
                map[ti] = s;
            }
        }
    }
    const size_t n = slots_.size();
    pose_.assign(n, Vector4(0.0f));
    bufA_.assign(n, Vector4(0.0f));
    bufB_.assign(n, Vector4(0.0f));
    // A buffered value counts only if its stamp matches the one in use, so nothing is cleared
    // between frames. EvaluatePose raises stamp_ before using it, so the zeros here mean "not
    // written".
    poseStamp_.assign(n, 0);
    stampA_.assign(n, 0);
    stampB_.assign(n, 0);
    stamp_ = 0;
    // Snapshots and last outputs hold slot numbers of the old binding, which may now mean other
    // slots or none. A fade that ran from a snapshot goes on from the clip of its current state.
    for (auto& l : layers_) {
        l.snapshot.clear();
        l.lastOutput.clear();
        l.fromSnapshot = false;
    }

    for (int g = 0; g < kAvatarIKGoalCount; ++g) {
        const HumanoidLimb& limb = humanoid_.Limb(static_cast<AvatarIKGoal>(g));
        Goal& goal = ik_[static_cast<size_t>(g)];
        // Cleared first, so a limb that fails a check below is left without bones and is passed
        // over by RestoreUnanimatedLimbs and RunIKPass.
        goal.upper = goal.middle = goal.end = nullptr;
        if (!limb.configured()) continue;
        Transform* u = root->Find(limb.upper);
        Transform* m = root->Find(limb.middle);
        Transform* e = root->Find(limb.end);
        if (!u || !m || !e || m->parent() != u || e->parent() != m) {
            Log::Warning("Animator on '{}': IK limb {} needs three bones, each the child of the one before "
                         "(\"{}\", \"{}\", \"{}\")",
                         root->Path(), g, limb.upper, limb.middle, limb.end);
            continue;
        }
        goal.upper = u;
        goal.middle = m;
        goal.end = e;
        const Transform* bones[3] = {u, m, e};
        for (int k = 0; k < 3; ++k) {
            // The rotation at binding time is what the bone returns to in frames where no clip
            // turns it.
            goal.rest[static_cast<size_t>(k)] = bones[k]->localRotation();
            auto it = index.find(std::make_tuple(const_cast<Transform*>(bones[k]), AnimatedProperty::LocalRotation,
                                                 std::string()));
            goal.slots[static_cast<size_t>(k)] = it == index.end() ? -1 : it->second;
        }
    }
}

// ------------------------------------------------------------------ lookups

const AnimatorState* Animator::State(int layer, int state) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size())) return nullptr;
    const auto& states = controller_->layers[static_cast<size_t>(layer)].states;
    if (state < 0 || state >= static_cast<int>(states.size())) return nullptr;
    return &states[static_cast<size_t>(state)];
}

// The result is above zero in every case, so Advance can divide by it.
double Animator::StateSeconds(int layer, int state) const {
    const AnimatorState* s = State(layer, state);
    if (!s || !s->motion) return kEmptyStateSeconds;
    const double len = s->motion->length();
    return len > 1e-6 ? len : kEmptyStateSeconds;
}

AnimatorStateInfo Animator::Info(int layer, const Playback& p) const {
    AnimatorStateInfo info;
    const AnimatorState* s = State(layer, p.state);
    if (!s) return info;
    info.name = s->name;
    info.layerName = controller_->layers[static_cast<size_t>(layer)].name;
    info.normalizedTime = static_cast<float>(p.time);
    const double seconds = StateSeconds(layer, p.state);
    // The length as played at the state's own speed: a clip of 2 seconds reports 1 at speed 2 or
    // -2. The Animator's overall speed is left out, and at speed 0 the plain clip length stands,
    // as there is nothing to divide by.
    info.length = static_cast<float>(s->speed != 0.0f ? seconds / std::fabs(s->speed) : seconds);
    info.speed = s->speed;
    info.loop = s->loop;
    return info;
}

bool Animator::FindState(std::string_view stateName, int layer, int& outLayer, int& outState) const {
    if (!controller_) return false;
    const auto& layers = controller_->layers;
    // A negative layer means all of them, and the first layer with a match wins. Without layers
    // `last` is -1 and the loop does not run. The outputs are written only on success.
    const int first = layer < 0 ? 0 : layer;
    const int last = layer < 0 ? static_cast<int>(layers.size()) - 1 : layer;
    if (layer >= static_cast<int>(layers.size())) return false;
    for (int l = first; l <= last; ++l) {
        const auto& L = layers[static_cast<size_t>(l)];
        // The plain name is tried first, so a state with a dot in its own name is found before the
        // text is split into layer and state.
        int s = L.FindState(stateName);
        // "Layer.State" names a state of that layer.
        if (s < 0 && stateName.size() > L.name.size() + 1 && stateName.substr(0, L.name.size()) == L.name &&
            stateName[L.name.size()] == '.')
            s = L.FindState(stateName.substr(L.name.size() + 1));
        if (s >= 0) {
            outLayer = l;
            outState = s;
            return true;
        }
    }
    return false;
}

// Returns the index into params_, or -1 if the name is unknown or the type differs; setters then
// change nothing and getters return false or 0. Without a controller this is silent.
int Animator::Param(std::string_view paramName, AnimatorControllerParameterType type, const char* op) const {
    if (!controller_) return -1;
    const int i = controller_->FindParameter(paramName);
    const bool fits = i >= 0 && controller_->parameters[static_cast<size_t>(i)].type == type;
    if (fits && static_cast<size_t>(i) < params_.size()) return i;
    std::string key = std::string(op) + ":" + std::string(paramName);
    // The key joins operation and name, so a wrong name is reported once for SetBool and once more
    // for GetBool, but not every frame.
    if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
        warned_.push_back(std::move(key));
        if (i < 0)
            Log::Warning("Animator on '{}': {}: parameter '{}' does not exist", transform()->Path(), op, paramName);
        else
            Log::Warning("Animator on '{}': {}: parameter '{}' has another type", transform()->Path(), op, paramName);
    }
    return -1;
}

// ------------------------------------------------------------------ parameters

using PT = AnimatorControllerParameterType;

void Animator::SetTrigger(std::string_view n) {
    // Stays set until Take consumes it, ResetTrigger clears it or the defaults are restored.
    // Setting it twice before that counts as once.
    if (int i = Param(n, PT::Trigger, "SetTrigger"); i >= 0) params_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view n) {
    if (int i = Param(n, PT::Trigger, "ResetTrigger"); i >= 0) params_[static_cast<size_t>(i)].b = false;
}
void Animator::SetBool(std::string_view n, bool v) {
    if (int i = Param(n, PT::Bool, "SetBool"); i >= 0) params_[static_cast<size_t>(i)].b = v;
}
void Animator::SetInteger(std::string_view n, int v) {
    if (int i = Param(n, PT::Int, "SetInteger"); i >= 0) params_[static_cast<size_t>(i)].i = v;
}
void Animator::SetFloat(std::string_view n, float v) {
    if (int i = Param(n, PT::Float, "SetFloat"); i >= 0) params_[static_cast<size_t>(i)].f = v;
}
bool Animator::GetBool(std::string_view n) const {
    // Triggers read as bools too: set until consumed.
    const int t = controller_ ? controller_->FindParameter(n) : -1;
    // The type is looked up beforehand so that Param does not warn about a trigger read as a bool.
    // An unknown name is passed on as a bool and gets the usual warning.
    const bool trigger = t >= 0 && controller_->parameters[static_cast<size_t>(t)].type == PT::Trigger;
    const int i = Param(n, trigger ? PT::Trigger : PT::Bool, "GetBool");
    return i >= 0 && params_[static_cast<size_t>(i)].b;
}
int Animator::GetInteger(std::string_view n) const {
    const int i = Param(n, PT::Int, "GetInteger");
    return i >= 0 ? params_[static_cast<size_t>(i)].i : 0;
}
float Animator::GetFloat(std::string_view n) const {
    const int i = Param(n, PT::Float, "GetFloat");
    return i >= 0 ? params_[static_cast<size_t>(i)].f : 0.0f;
}
// Asks for the name alone, whatever its type, and logs nothing if it is missing.
bool Animator::HasParameter(std::string_view n) const { return controller_ && controller_->FindParameter(n) >= 0; }

// ------------------------------------------------------------------ layers and state queries

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return Info(layer, layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    // Outside a transition the next state is negative, and Info returns an empty result for it.
    return Info(layer, layers_[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    // next.state doubles as the transition flag: StartTransition sets it, and the end of the fade
    // or a call to Play clears it.
    return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].next.state >= 0;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    if (!controller_) return -1;
    for (size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

std::string Animator::GetLayerName(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return {};
    return controller_->layers[static_cast<size_t>(layer)].name;
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Layer 0 stores a weight as well, but EvaluatePose blends that layer in full regardless.
    if (layer >= 0 && layer < layerCount()) layers_[static_cast<size_t>(layer)].weight = Mathf::Clamp01(weight);
}

// ------------------------------------------------------------------ playing states

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int l = -1, s = -1;
    if (!FindState(stateName, layer, l, s)) {
        Log::Warning("Animator on '{}': Play: no state named \"{}\"", transform()->Path(), stateName);
        return;
    }
    // FindState succeeds only with a controller, and layers_ has one entry for each of its layers,
    // so the index is valid.
    Layer& L = layers_[static_cast<size_t>(l)];
    // Negative infinity means that no time was given: a state already playing keeps its time, one
    // being faded to takes over with the time it has reached, and any other starts at 0. With a
    // given time even the playing state jumps there.
    if (std::isinf(normalizedTime) && normalizedTime < 0.0f) {
        if (L.current.state == s) {
            // already playing: keep its time
        } else if (L.next.state == s) {
            L.current = L.next;
        } else {
            L.current = {s, 0.0, true};
        }
    } else {
        L.current = {s, static_cast<double>(normalizedTime), true};
    }
    // The switch is immediate, so a running fade is dropped together with its snapshot.
    L.next = {};
    L.fromSnapshot = false;
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    int l = -1, s = -1;
    if (!FindState(stateName, layer, l, s)) {
        Log::Warning("Animator on '{}': CrossFade: no state named \"{}\"", transform()->Path(), stateName);
        return;
    }
    const Layer& L = layers_[static_cast<size_t>(l)];
    const AnimatorStateInfo source = Info(l, L.current);
    // The duration is a share of the current state's length: 0.25 of a state lasting 2 seconds
    // fades for 0.5 seconds. The layer found is passed on, so the second lookup searches just that
    // one.
    CrossFadeInFixedTime(stateName, std::max(0.0f, normalizedTransitionDuration) * source.length, l,
                         normalizedTimeOffset);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float normalizedTimeOffset) {
    int l = -1, s = -1;
    if (!FindState(stateName, layer, l, s)) {
        Log::Warning("Animator on '{}': CrossFade: no state named \"{}\"", transform()->Path(), stateName);
        return;
    }
    Layer& L = layers_[static_cast<size_t>(l)];
    const bool keep = std::isinf(normalizedTimeOffset) && normalizedTimeOffset < 0.0f;
    const bool transitioning = L.next.state >= 0;
    // Without an offset, asking again for the state that plays or is being faded to changes
    // nothing, so a call in every frame does not restart the fade. During a fade from A to B, a
    // request for A does start a fade back.
    if (keep && ((!transitioning && L.current.state == s) || (transitioning && L.next.state == s))) return;
    if (seconds <= 0.0f || L.current.state < 0) {
        // A missing offset goes on as 0, since Play would read negative infinity as a wish to keep
        // the time of a state it finds playing.
        Play(stateName, l, keep ? 0.0f : normalizedTimeOffset);
        return;
    }
    StartTransition(l, s, keep ? 0.0 : normalizedTimeOffset, seconds);
}

void Animator::StartTransition(int layer, int state, double offset, float seconds) {
    Layer& L = layers_[static_cast<size_t>(layer)];
    if (L.next.state >= 0) {
        // Interrupted: blend on from the pose the layer showed last.
        L.snapshot = L.lastOutput;
        L.fromSnapshot = true;
        // The target reached halfway becomes the current state, so its time runs on and queries
        // report it, while the snapshot supplies the pose to fade from. StepLayer tests no
        // transitions during a fade, so interruptions come from the CrossFade calls.
        L.current = L.next;
    }
    L.next = {state, offset, true};
    // Starts at 0 for an interrupting fade too, which gets its full duration.
    L.elapsed = 0.0f;
    L.duration = seconds;
}

// ------------------------------------------------------------------ the frame

void Animator::Update(float deltaTime) {
    // The whole frame for one Animator. AnimationSystem calls the same three steps itself,
    // finishing each for its whole batch before the next.
    Evaluate(deltaTime);
    RunIKPass();
    DispatchEvents();
}

void Animator::Evaluate(float deltaTime) {
    if (!controller_) return;
    if (!initialized_) ResetToDefaults();
    if (!bound_) Bind();
    // Layers step in order, and a trigger consumed by one is already cleared for the layers after
    // it.
    for (int l = 0; l < layerCount(); ++l) StepLayer(l, deltaTime);
    EvaluatePose();
    ApplyPose();
    // Has to follow EvaluatePose, whose stamps tell which bones were written this frame, and come
    // before the IK pass.
    RestoreUnanimatedLimbs();
}

// IK turns the limb bones in place. A bone that no clip wrote this frame would keep the last
// solved rotation, and the next solve would build on it, so it gets its rest rotation back. This
// happens even with the IK weights at zero, so a rotation set on such a bone by other code does
// not last.
void Animator::RestoreUnanimatedLimbs() {
    for (Goal& g : ik_) {
        Transform* bones[3] = {g.upper.get(), g.middle.get(), g.end.get()};
        for (size_t k = 0; k < 3; ++k) {
            if (!bones[k]) continue;
            const int slot = g.slots[k];
            if (slot < 0 || poseStamp_[static_cast<size_t>(slot)] != frameStamp_) bones[k]->SetLocalRotation(g.rest[k]);
        }
    }
}

void Animator::Advance(int layer, Playback& p, float dt, bool collectEvents) {
    const AnimatorState* s = State(layer, p.state);
    if (!s) return;
    const double from = p.time;
    // Time counts passes of the clip and is not wrapped: 0.5 seconds at state speed 2 on a clip of
    // 4 seconds add 0.25, and 2.25 is a quarter into the third pass. Exit times and events need
    // the whole passes to tell loops apart.
    p.time += static_cast<double>(dt) * speed * s->speed / StateSeconds(layer, p.state);
    if (collectEvents && s->motion && !s->motion->events().empty()) CollectEvents(*s, from, p.time, p.startInclusive);
}

void Animator::StepLayer(int layer, float dt) {
    Layer& L = layers_[static_cast<size_t>(layer)];
    const AnimatorState* state = State(layer, L.current.state);
    if (!state) return;
    // The time and flag from before the step are kept, because Eligible needs the stretch this
    // step covered.
    const double from = L.current.time;
    const bool inclusive = L.current.startInclusive;
    // After an interrupted fade the pose comes from the snapshot and not from this state's clip,
    // so its events stay silent.
    Advance(layer, L.current, dt, !L.fromSnapshot);
    L.current.startInclusive = false;

    if (L.next.state >= 0) {
        // During a fade both states advance and both can fire events; no transition is tested
        // until the fade is over.
        Advance(layer, L.next, dt, true);
        L.next.startInclusive = false;
        // The absolute value lets a fade finish when playing backwards too. A speed of 0 freezes
        // it together with the states.
        L.elapsed += std::fabs(dt * speed);
        if (L.elapsed >= L.duration) {
            // The target takes over with the time it has reached, so its motion runs on without a
            // jump.
            L.current = L.next;
            L.next = {};
            L.fromSnapshot = false;
            L.snapshot.clear();
        }
        return;
    }

    const auto& cl = controller_->layers[static_cast<size_t>(layer)];
    // Any-state transitions come before the state's own, and in each list the first eligible one
    // wins. A layer takes at most one per step.
    for (const auto& t : cl.anyStateTransitions) {
        // Without this test a condition that stays true would restart the state again and again.
        if (t.destinationIndex == L.current.state && !t.canTransitionToSelf) continue;
        if (Eligible(t, *state, from, L.current.time, inclusive)) {
            Take(layer, t);
            return;
        }
    }
    for (const auto& t : state->transitions) {
        if (Eligible(t, *state, from, L.current.time, inclusive)) {
            Take(layer, t);
            return;
        }
    }
}

bool Animator::Eligible(const AnimatorStateTransition& t, const AnimatorState& source, double from, double to,
                        bool inclusive) const {
    // A transition without a destination, or with a condition on an unknown parameter, is never
    // eligible.
    if (t.destinationIndex < 0) return false;
    for (const auto& c : t.conditions) {
        if (c.parameterIndex < 0) return false;
        const ParamValue& v = params_[static_cast<size_t>(c.parameterIndex)];
        const auto type = controller_->parameters[static_cast<size_t>(c.parameterIndex)].type;
        // Greater and Less compare as floats for both number types; Equals and NotEqual below use
        // the int value and cut the threshold to a whole number, so 2.7 counts as 2.
        const float x = type == PT::Float ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = x > c.threshold; break;
            case AnimatorConditionMode::Less: ok = x < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = v.i == static_cast<int>(c.threshold); break;
            case AnimatorConditionMode::NotEqual: ok = v.i != static_cast<int>(c.threshold); break;
        }
        if (!ok) return false;
    }
    // With neither conditions nor an exit time, the transition is taken at the first step that
    // tests it.
    if (!t.hasExitTime) return true;
    const double e = t.exitTime;
    // Time keeps growing past the end, so a condition that comes true after the exit time still
    // lets the transition through.
    if (!source.loop) return to >= e;
    // A looping source reaches the exit time once in every pass: at e, e + 1, ...
    double k = inclusive ? std::ceil(from - e) : std::floor(from - e) + 1.0;
    // With e = 0.75 and from = 1.5, k is floor(0.75) + 1 = 1, so the point 1.75 must lie within
    // the step: to = 1.8 passes, 1.7 does not. The conditions have to hold in that very step. The
    // clamp serves exit times above 1: with e = 1.5 and from = 0.2, k would be -1, and the point
    // 0.5 would count too early.
    if (k < 0.0) k = 0.0;
    return e + k <= to;
}

void Animator::Take(int layer, const AnimatorStateTransition& t) {
    // Triggers are consumed only by a transition that is taken, and only those among its own
    // conditions; the others stay set.
    for (const auto& c : t.conditions)
        if (controller_->parameters[static_cast<size_t>(c.parameterIndex)].type == PT::Trigger)
            params_[static_cast<size_t>(c.parameterIndex)].b = false;
    Layer& L = layers_[static_cast<size_t>(layer)];
    // The duration is in seconds, or a share of the current state's length at its own speed.
    const float seconds =
        t.hasFixedDuration ? t.duration : t.duration * Info(layer, L.current).length;
    if (seconds <= 0.0f) {
        // The new state is shown at its offset in this frame and starts moving in the next step;
        // its flag lets an event exactly at the offset fire then.
        L.current = {t.destinationIndex, t.offset, true};
        L.next = {};
        return;
    }
    StartTransition(layer, t.destinationIndex, t.offset, seconds);
}

void Animator::CollectEvents(const AnimatorState& state, double from, double to, bool inclusive) {
    if (to < from) return;  // played backwards: events fire going forwards only
    const AnimationClip& clip = *state.motion;
    const double len = clip.length();
    const auto& events = clip.events();
    const double t0 = from * len, t1 = to * len;
    // The start is left out unless the time was just set, so that steps meet without gaps or
    // repeats: with steps from 0 to 0.5 and from 0.5 to 1, an event at 0.5 fires in the first
    // only.
    auto passes = [&](double t) { return (inclusive ? t >= t0 : t > t0) && t <= t1; };
    const WrapMode wrap = StateWrap(state);
    // A state that plays once compares its unwrapped time directly, so nothing more fires after
    // the end. A length near zero goes this way too, as it could not serve as a divisor below.
    if (wrap == WrapMode::Once || len <= 1e-9) {
        for (const auto& e : events)
            if (passes(e.time)) pendingEvents_.push_back(e.functionName);
        return;
    }
    const double cycle = wrap == WrapMode::PingPong ? 2.0 * len : len;
    // Finds the cycles the step touches. At length 1, a step from 0.9 to 2.1 gives k0 = 0 and k1 =
    // 2; passes() then rejects what lies outside the step.
    long k0 = static_cast<long>(std::floor(t0 / cycle));
    const long k1 = static_cast<long>(std::floor(t1 / cycle));
    // Keeps the newest cycles: k0 = 0 and k1 = 99 become 36 to 99, which is 64.
    if (k1 - k0 >= kMaxLoopsPerFrame) k0 = k1 - kMaxLoopsPerFrame + 1;
    for (long k = std::max(0L, k0); k <= k1; ++k) {
        const double base = static_cast<double>(k) * cycle;
        if (wrap == WrapMode::Loop) {
            for (const auto& e : events)
                if (passes(base + e.time)) pendingEvents_.push_back(e.functionName);
            continue;
        }
        // Ping-pong: each event once on the way out, once on the way back.
        for (const auto& e : events)
            if (passes(base + e.time)) pendingEvents_.push_back(e.functionName);
        // On the way back an event is met at twice the length minus its time, so the list is
        // walked in reverse. At length 2, an event at 0.5 fires at 0.5 and 3.5 of the cycle. One
        // exactly at the end is met once, at the turn, and is left out here.
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->time < len && passes(base + 2.0 * len - it->time)) pendingEvents_.push_back(it->functionName);
    }
}

void Animator::Sample(int layer, const Playback& p, std::vector<Vector4>& buf, std::vector<uint32_t>& stamps,
                      uint32_t stamp, std::vector<int>& touched) {
    // Cleared before the early return, so a state without a clip yields an empty list and not the
    // previous one.
    touched.clear();
    const AnimatorState* s = State(layer, p.state);
    if (!s || !s->motion) return;
    const AnimationClip& clip = *s->motion;
    const float t = static_cast<float>(ClipTime(p.time, clip.length(), StateWrap(*s)));
    const auto& map = trackSlots_[static_cast<size_t>(layer)][static_cast<size_t>(p.state)];
    const auto& tracks = clip.tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        const int slot = map[i];
        if (slot < 0) continue;
        buf[static_cast<size_t>(slot)] = tracks[i].curve.Evaluate(t);
        // Slots without a track in this clip keep an older stamp, which is how EvaluatePose tells
        // that this side does not animate them.
        stamps[static_cast<size_t>(slot)] = stamp;
        touched.push_back(slot);
    }
}

void Animator::EvaluatePose() {
    touched_.clear();
    // Each use of a buffer gets a new number: `frame` marks pose values written in this frame, sa
    // and sb the two sides of the current layer's fade. Older numbers count as unwritten.
    const uint32_t frame = ++stamp_;
    frameStamp_ = frame;
    for (int l = 0; l < layerCount(); ++l) {
        Layer& L = layers_[static_cast<size_t>(l)];
        const uint32_t sa = ++stamp_;
        if (L.fromSnapshot) {
            // The frozen pose takes the place of the current state's sample, in the same buffer
            // and with the same stamp, so the blending below does not have to tell them apart.
            listA_.clear();
            for (const auto& [slot, v] : L.snapshot) {
                bufA_[static_cast<size_t>(slot)] = v;
                stampA_[static_cast<size_t>(slot)] = sa;
                listA_.push_back(slot);
            }
        } else {
            Sample(l, L.current, bufA_, stampA_, sa, listA_);
        }
        const bool blending = L.next.state >= 0;
        const uint32_t sb = ++stamp_;
        listB_.clear();
        float w = 0.0f;
        if (blending) {
            Sample(l, L.next, bufB_, stampB_, sb, listB_);
            w = L.duration > 0.0f ? Mathf::Clamp01(L.elapsed / L.duration) : 1.0f;
        }
        // The lowest layer has nothing below it to mix with, so it always counts in full.
        const float layerWeight = l == 0 ? 1.0f : L.weight;
        L.lastOutput.clear();
        auto blendSlot = [&](int s) {
            const size_t i = static_cast<size_t>(s);
            const AnimatedProperty prop = slots_[i].property;
            // What the layers below made of the slot in this frame, or its default. It stands in
            // for a side without a track: fading from a clip that holds x at 4 to one without that
            // track, with a default of 0, gives 3 at w = 0.25.
            const Vector4 base = poseStamp_[i] == frame ? pose_[i] : slots_[i].defaultValue;
            const Vector4 a = stampA_[i] == sa ? bufA_[i] : base;
            const Vector4 v = blending ? Blend(prop, a, stampB_[i] == sb ? bufB_[i] : base, w) : a;
            // Recorded before the layer weight is applied, and for a weight of 0 too, because an
            // interrupted fade goes on from the layer's own pose.
            L.lastOutput.emplace_back(s, v);
            if (layerWeight <= 0.0f) return;
            pose_[i] = layerWeight >= 1.0f ? v : Blend(prop, base, v, layerWeight);
            // The first layer to write the slot lists it, so ApplyPose handles it once, with the
            // final value.
            if (poseStamp_[i] != frame) {
                poseStamp_[i] = frame;
                touched_.push_back(s);
            }
        };
        for (int s : listA_) blendSlot(s);
        // Slots animated on both sides were already blended in the first loop; a second run would
        // take that result as its base.
        for (int s : listB_)
            if (stampA_[static_cast<size_t>(s)] != sa) blendSlot(s);
    }
}

void Animator::ApplyPose() {
    activeChanges_.clear();
    for (int s : touched_) {
        Slot& slot = slots_[static_cast<size_t>(s)];
        Transform* t = slot.transform.get();
        // The object may have been destroyed since Bind; its slot is then skipped.
        if (!t) continue;
        const Vector4& v = pose_[static_cast<size_t>(s)];
        switch (slot.property) {
            case AnimatedProperty::LocalPosition: t->SetLocalPosition(Vector3(v)); break;
            case AnimatedProperty::LocalRotation: t->SetLocalRotation(ToQuat(v)); break;
            case AnimatedProperty::LocalScale: t->SetLocalScale(Vector3(v)); break;
            case AnimatedProperty::Active: {
                const bool on = v.x >= 0.5f;
                // Only real changes are noted, so an unchanged flag causes no activation call.
                if (t->gameObject()->activeSelf() != on) activeChanges_.emplace_back(t->gameObject(), on);
                break;
            }
            case AnimatedProperty::Float: {
                bool taken = false;
                // The call stands to the left of ||, so every live target gets the value even
                // after another has taken it.
                for (auto& [life, target] : slot.targets)
                    if (life) taken = target->SetAnimatedFloat(slot.propertyName, v.x) || taken;
                // The flag lives in the slot, so the warning comes once per binding.
                if (!taken && !slot.warned) {
                    slot.warned = true;
                    Log::Warning("Animator on '{}': nothing on '{}' takes the animated property \"{}\"",
                                 transform()->Path(), t->Path(), slot.propertyName);
                }
                break;
            }
        }
    }
    // Activation runs other behaviours' hooks: only once the pose is written.
    std::vector<std::pair<GameObject*, bool>> changes;
    // Moved to a local list first: a hook run by SetActive may lead back into this function, which
    // clears activeChanges_ and would upset the loop.
    changes.swap(activeChanges_);
    for (auto& [go, on] : changes) {
        if (Ref<GameObject>(go)) go->SetActive(on);
    }
    changes.clear();
    // Hands the emptied buffer back for the next frame, unless a nested call has filled the member
    // meanwhile.
    if (activeChanges_.empty()) activeChanges_.swap(changes);
}

// ------------------------------------------------------------------ IK

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) { ik_[Index(goal)].position = position; }
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    // Callers may pass a quaternion that is not quite of unit length. Goals and their weights stay
    // until set again; neither Bind nor RunIKPass resets them.
    ik_[Index(goal)].rotation = glm::normalize(rotation);
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    ik_[Index(goal)].positionWeight = Mathf::Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    ik_[Index(goal)].rotationWeight = Mathf::Clamp01(weight);
}
void Animator::SetIKHintPosition(AvatarIKHint hint, const Vector3& position) {
    // Hints share the array of the goals, so the value of a hint must equal that of the goal on
    // the same limb.
    ik_[static_cast<size_t>(hint)].hint = position;
}
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float weight) {
    ik_[static_cast<size_t>(hint)].hintWeight = Mathf::Clamp01(weight);
}
// Null before the first Bind, and for a limb that is not configured or failed the check there.
Transform* Animator::GetIKGoalTransform(AvatarIKGoal goal) const { return ik_[Index(goal)].end.get(); }

void Animator::RunIKPass() {
    if (!controller_ || !gameObject()) return;
    const auto& components = gameObject()->components();
    // Looking for receivers takes a cast per component, so the list is cached. It is rebuilt when
    // the number of components or the last one changes, or when a cached receiver has died.
    bool rescan = components.size() != receiverScanSize_ ||
                  (components.empty() ? nullptr : components.back().get()) != receiverScanBack_;
    for (const auto& [life, r] : receivers_) rescan = rescan || !life;
    if (rescan) {
        receivers_.clear();
        for (const auto& c : components) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || !b->IsAlive()) continue;
            if (auto* r = dynamic_cast<AnimatorIKReceiver*>(b)) receivers_.emplace_back(Ref<Behaviour>(b), r);
        }
        receiverScanSize_ = components.size();
        receiverScanBack_ = components.empty() ? nullptr : components.back().get();
    }
    if (!receivers_.empty()) {
        // All receivers run for all layers with an IK pass before any limb is solved, so the last
        // values they set are the ones used below.
        for (int l = 0; l < layerCount(); ++l) {
            if (!controller_->layers[static_cast<size_t>(l)].ikPass) continue;
            // By index, checking each receiver: a receiver may disable or destroy another.
            for (size_t i = 0; i < receivers_.size(); ++i) {
                Behaviour* b = receivers_[i].first.get();
                if (b && b->enabled()) receivers_[i].second->OnAnimatorIK(l);
            }
        }
    }
    TwoBoneIK::ParentChain chain;  // the limbs share the bones above them
    for (Goal& g : ik_) {
        // With both weights at 0 the limb keeps the pose that Evaluate left.
        if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) continue;
        Transform* u = g.upper.get();
        Transform* m = g.middle.get();
        Transform* e = g.end.get();
        if (!u || !m || !e) continue;
        TwoBoneIK::LimbGoal goal;
        goal.position = g.position;
        goal.positionWeight = g.positionWeight;
        goal.rotation = g.rotation;
        goal.rotationWeight = g.rotationWeight;
        goal.hint = g.hint;
        goal.hintWeight = g.hintWeight;
        TwoBoneIK::Solve(u, m, e, goal, chain);
    }
}

// ------------------------------------------------------------------ events

void Animator::DispatchEvents() {
    // Without an object there is nobody to call, and the events stay queued.
    if (pendingEvents_.empty() || !gameObject()) return;
    std::vector<std::string> events;
    // A handler may step this Animator again; events collected then wait in pendingEvents_ for
    // another dispatch and do not disturb this loop.
    events.swap(pendingEvents_);
    Ref<GameObject> self(gameObject());
    for (const std::string& name : events) {
        // An earlier handler may have destroyed the object; the remaining events are then dropped.
        if (!self) break;
        if (!self->SendMessage(name)) {
            // An event without a receiver is logged once per name, so a looping clip does not fill
            // the log.
            const std::string key = "event:" + name;
            if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
                warned_.push_back(key);
                Log::Warning("Animator on '{}': animation event '{}' has no receiver", transform()->Path(), name);
            }
        }
    }
    events.clear();
    if (pendingEvents_.empty()) pendingEvents_.swap(events);  // keep the buffer
}

}  // namespace engine
