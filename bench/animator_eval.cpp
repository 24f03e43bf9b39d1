// One frame of the match's animation: three 20-bone characters whose hands
// follow their throwing rigs by two-bone IK (body graph + throw graph each) and
// three board animators moving one transform along a looping path clip.
// The target is below 20 us a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

using namespace engine;

// A row of the skeleton table. The offset becomes the bone's local position under its parent.
struct Bone {
    const char* name;
    const char* parent;  // nullptr: the character's root
    Vector3 offset;
};

// 20 bones: spine and head, two arms of shoulder, upper arm, forearm and hand, two legs.
const std::vector<Bone>& Skeleton() {
    // Parents must stand before their children, because BuildCharacter creates the bones in this
    // order and looks up each parent as it goes.
    static const std::vector<Bone> bones = {
        {"Hips", nullptr, {0, 1.0f, 0}},        {"Spine", "Hips", {0, 0.15f, 0}},
        {"Chest", "Spine", {0, 0.2f, 0}},       {"Neck", "Chest", {0, 0.2f, 0}},
        {"Head", "Neck", {0, 0.1f, 0}},         {"Hat", "Head", {0, 0.2f, 0}},
        {"ShoulderL", "Chest", {-0.1f, 0.15f, 0}}, {"UpperArmL", "ShoulderL", {-0.1f, 0, 0}},
        {"ForeArmL", "UpperArmL", {-0.25f, 0, 0}}, {"HandL", "ForeArmL", {-0.25f, 0, 0}},
        {"ShoulderR", "Chest", {0.1f, 0.15f, 0}},  {"UpperArmR", "ShoulderR", {0.1f, 0, 0}},
        {"ForeArmR", "UpperArmR", {0.25f, 0, 0}},  {"HandR", "ForeArmR", {0.25f, 0, 0}},
        {"ThighL", "Hips", {-0.1f, -0.05f, 0}},  {"ShinL", "ThighL", {0, -0.45f, 0}},
        {"FootL", "ShinL", {0, -0.45f, 0}},      {"ThighR", "Hips", {0.1f, -0.05f, 0}},
        {"ShinR", "ThighR", {0, -0.45f, 0}},     {"FootR", "ShinR", {0, -0.45f, 0}},
    };
    return bones;
}

// Builds the path from the character's root by recursing through the parents: ForeArmL gives
// Hips/Spine/Chest/ShoulderL/UpperArmL/ForeArmL. An unknown name comes back unchanged. The
// repeated scans cost nothing in the measurement, as paths are built during set-up.
std::string PathOf(const std::string& bone) {
    for (const Bone& b : Skeleton())
        if (bone == b.name) return b.parent ? PathOf(b.parent) + "/" + b.name : b.name;
    return bone;
}

// A looping idle: every bone sways with three smooth keys, the hips bob.
std::shared_ptr<AnimatorController> BodyGraph() {
    auto idle = std::make_shared<AnimationClip>("Idle");
    idle->SetWrapMode(WrapMode::Loop);
    int i = 0;
    for (const Bone& b : Skeleton()) {
        const std::string path = PathOf(b.name);
        // The sway cycles through 4, 5, 6, 7 and 8 so that neighbouring bones differ. ShoulderL,
        // with i = 6, gets 4 + 1 = 5.
        const float sway = 4.0f + static_cast<float>(i++ % 5);
        idle->AddEulerKey(path, 0.0f, Vector3(0, 0, -sway), KeyInterpolation::Smooth);
        idle->AddEulerKey(path, 0.5f, Vector3(sway, 0, sway), KeyInterpolation::Smooth);
        // Equal to the key at 0, so the loop closes without a jump.
        idle->AddEulerKey(path, 1.0f, Vector3(0, 0, -sway), KeyInterpolation::Smooth);
    }
    // Starts and ends at 1.0, the height the hips have in the skeleton table, and dips to 0.97
    // halfway.
    idle->AddPositionKey("Hips", 0.0f, Vector3(0, 1.0f, 0), KeyInterpolation::Smooth);
    idle->AddPositionKey("Hips", 0.5f, Vector3(0, 0.97f, 0), KeyInterpolation::Smooth);
    idle->AddPositionKey("Hips", 1.0f, Vector3(0, 1.0f, 0), KeyInterpolation::Smooth);
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Jump_1", AnimatorControllerParameterType::Trigger);
    c->AddLayer("Base Layer").AddState("Idle", idle);
    // Compiled last, once the parameter, layer and state are in place.
    c->Compile();
    return c;
}

// The throwing rig: both hand targets swing forward and back.
std::shared_ptr<AnimatorController> ThrowGraph() {
    auto swing = std::make_shared<AnimationClip>("Idle");
    swing->SetWrapMode(WrapMode::Loop);
    for (const char* side : {"IkTargets/R", "IkTargets/L"}) {
        // "IkTargets/" is ten characters long, so index 10 is the side's letter. The right target
        // sits at x = 0.35 and the left at -0.35.
        const float x = side[10] == 'R' ? 0.35f : -0.35f;
        swing->AddPositionKey(side, 0.0f, Vector3(x, 1.4f, 0.2f), KeyInterpolation::Smooth);
        swing->AddPositionKey(side, 0.6f, Vector3(x, 1.6f, 0.35f), KeyInterpolation::Smooth);
        // This loop lasts 1.2 s against the body's 1.0 s, so the two line up again only every 6 s
        // and the arms meet varying poses.
        swing->AddPositionKey(side, 1.2f, Vector3(x, 1.4f, 0.2f), KeyInterpolation::Smooth);
    }
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base Layer").AddState("Idle", swing);
    c->Compile();
    return c;
}

// A board's path: a loop through eight points.
std::shared_ptr<AnimatorController> BoardGraph() {
    auto path = std::make_shared<AnimationClip>("ACircleCenter");
    path->SetWrapMode(WrapMode::Loop);
    // Nine keys for eight points: k = 8 at 4.0 s falls on the place of k = 0 and closes the
    // circle. For k = 2, at 1.0 s, the angle is a quarter turn and the board is at (0, 4, 10).
    for (int k = 0; k <= 8; ++k) {
        const float a = static_cast<float>(k) * Mathf::PI / 4.0f;
        path->AddPositionKey("Board", static_cast<float>(k) * 0.5f, Vector3(std::cos(a), 3.0f + std::sin(a), 10.0f),
                             KeyInterpolation::Smooth);
    }
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base Layer").AddState("ACircleCenter", path);
    c->Compile();
    return c;
}

// Puts both hands on the rig's targets every IK pass, as the hand controller does.
class HandIk : public Behaviour, public AnimatorIKReceiver {
public:
    // BuildCharacter fills these three after adding the component. OnAnimatorIK uses them
    // unchecked, so they must be set before the first Animate.
    Transform* right = nullptr;
    Transform* left = nullptr;
    Animator* a = nullptr;
    void OnAnimatorIK(int) override {
        for (auto [goal, target] : {std::pair{AvatarIKGoal::RightHand, right}, {AvatarIKGoal::LeftHand, left}}) {
            // Full weight for position and rotation asks for the hand to follow its target
            // entirely instead of blending with the idle clip.
            a->SetIKPositionWeight(goal, 1.0f);
            a->SetIKRotationWeight(goal, 1.0f);
            a->SetIKPosition(goal, target->position());
            a->SetIKRotation(goal, target->rotation());
        }
    }
};

// Builds a character with two Animators on sibling objects: one on the throwing rig moves the hand
// targets, the other on the skin moves the bones. HandIk joins them. The object names matter, as
// the clips address their targets by path from the object that holds the Animator.
void BuildCharacter(int index, const std::shared_ptr<AnimatorController>& body,
                    const std::shared_ptr<AnimatorController>& throwGraph) {
    GameObject* competitor = GameObject::Create("Player" + std::to_string(index));
    competitor->transform()->SetPosition(Vector3(static_cast<float>(index) * 1.5f, 0, 0));
    GameObject* rig = GameObject::Create("ThrowController", competitor->transform());
    GameObject* targets = GameObject::Create("IkTargets", rig->transform());
    Transform* r = GameObject::Create("R", targets->transform())->transform();
    Transform* l = GameObject::Create("L", targets->transform())->transform();
    rig->AddComponent<Animator>()->SetController(throwGraph);

    GameObject* skin = GameObject::Create("Skin", competitor->transform());
    // Doubles the bone offsets in the world, so the hips stand at 2.0. The rig is a sibling and
    // keeps its own scale.
    skin->transform()->SetLocalScale(Vector3(2.0f));
    for (const Bone& b : Skeleton()) {
        Transform* parent = b.parent ? skin->transform()->Find(PathOf(b.parent)) : skin->transform();
        GameObject::Create(b.name, parent)->transform()->SetLocalPosition(b.offset);
    }
    Animator* animator = skin->AddComponent<Animator>();
    animator->SetController(body);
    HumanoidDescription h;
    // Each arm is listed from upper arm to hand, with paths relative to the skin, where this
    // Animator sits.
    h.rightHand = {PathOf("UpperArmR"), PathOf("ForeArmR"), PathOf("HandR")};
    h.leftHand = {PathOf("UpperArmL"), PathOf("ForeArmL"), PathOf("HandL")};
    animator->SetHumanoid(h);
    HandIk* ik = skin->AddComponent<HandIk>();
    ik->right = r;
    ik->left = l;
    ik->a = animator;
}

void BM_AnimatorFrame(benchmark::State& state) {
    Time::Reset();
    World world;
    // The graphs are built once and shared, so the characters and boards differ in their objects
    // and not in their clips.
    auto body = BodyGraph();
    auto throwGraph = ThrowGraph();
    auto board = BoardGraph();
    for (int i = 0; i < 3; ++i) BuildCharacter(i, body, throwGraph);
    for (int i = 0; i < 3; ++i) {
        GameObject* root = GameObject::Create("LevelBoard" + std::to_string(i));
        GameObject::Create("Board", root->transform());
        root->AddComponent<Animator>()->SetController(board);
    }
    AnimationSystem system(world);
    constexpr float dt = 1.0f / 60.0f;
    system.Animate(dt, dt);  // binds every Animator
    // The first Animate stays outside the timing. Each iteration advances one frame, so the idle
    // clip repeats after 60 iterations, the swing after 72 and the board's path after 240.
    for (auto _ : state) {
        system.Animate(dt, dt);
        // Makes the compiler treat memory as read here, so the writes of the animation can't be
        // optimised away.
        benchmark::ClobberMemory();
    }
    // Three characters with two Animators each and three boards make 9; another figure would mean
    // that the scene, and so the timing, is not the intended one.
    state.counters["animators"] = static_cast<double>(Animator::EnabledAnimators().size());
}
BENCHMARK(BM_AnimatorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
