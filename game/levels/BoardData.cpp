/*
 * Turns the JSON description of a hoop board into data and builds the scene objects from it.
 * FromJson reads the values and checks them against each other; BuildLevelBoard then assembles a
 * visible board with colliders, rim, net, highlight and scoring trigger, and beside it a ghost
 * that carries the aim points. Both receive the same animation controller, so they can run the
 * same motion. The controllers for the shake, the net and the highlight are made in code, once,
 * and shared between boards. Their clips address child objects by name, so those names must agree
 * with the ones the builders give.
 */
#include "game/levels/BoardData.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/levels/LevelBoard.h"
#include "game/levels/World.h"

namespace Korvane::Zintaro {

using engine::DataReader;
using engine::Vector3;

// The rim is read before the target because the target's checks use the rim's radius and centre. A
// section for which the reader returns null is skipped, and its fields keep the values BoardData
// starts with.
BoardData BoardData::FromJson(const nlohmann::json& json, DataReader& reader) {
    BoardData b;
    b.position = reader.Vec3(json, "", "position");
    const PartRules scenery = PartRules::Scenery();
    if (const nlohmann::json* back = reader.Object(json, "", "backboard"))
        b.backboard = PartData::FromJson(*back, reader, "backboard", scenery);
    // The presence test has to come first: on a const JSON object, operator[] with a missing key
    // is undefined behaviour.
    if (json.is_object() && json.contains("decor"))
        b.decor = PartData::ArrayFromJson(json["decor"], reader, "decor", scenery);
    if (const nlohmann::json* rim = reader.Object(json, "", "rim")) {
        b.rimCenter = reader.Vec3(*rim, "rim", "center");
        b.rimRadius = reader.Float(*rim, "rim", "radius", 0.75f, 0.2f, 3.0f);
        b.rimThickness = reader.Float(*rim, "rim", "thickness", 0.05f, 0.01f, 0.5f);
        // BuildRim divides by this count, and NetMesh divides by the net's columns and rows read
        // below, so none of the three may be 0.
        b.rimSegments = reader.Int(*rim, "rim", "segments", 16, 6, 64);
        b.rimColor = reader.ColorHex(*rim, "rim", "color");
    }
    if (const nlohmann::json* net = reader.Object(json, "", "net")) {
        b.netLength = reader.Float(*net, "net", "length", 0.7f, 0.05f, 3.0f);
        b.netColor = reader.ColorHex(*net, "net", "color");
        b.netColumns = reader.Int(*net, "net", "columns", 12, 4, 48);
        b.netRows = reader.Int(*net, "net", "rows", 4, 1, 16);
        b.netCord = reader.Float(*net, "net", "cord", 0.014f, 0.002f, 0.1f);
        b.netNarrowing = reader.Float(*net, "net", "narrowing", 0.6f, 0.1f, 1.0f);
    }
    if (const nlohmann::json* target = reader.Object(json, "", "target")) {
        b.targetCenter = reader.Vec3(*target, "target", "center");
        b.targetSize = reader.Vec3(*target, "target", "size");
        // Half of each horizontal size is compared with the radius by itself. With a radius of
        // 0.75, a size of 1.4 passes (0.7) and 1.5 is refused (0.75), since touching the ring
        // already counts as too big.
        if (b.targetSize.x * 0.5f >= b.rimRadius || b.targetSize.z * 0.5f >= b.rimRadius)
            reader.Fail("target.size", "expected a scoring trigger that fits inside the rim");
        // A trigger centred exactly at the rim's height is refused too.
        if (b.targetCenter.y >= b.rimCenter.y)
            reader.Fail("target.center", "expected the scoring trigger below the rim");
    }
    b.aimPoint = reader.Vec3(json, "", "aimPoint");
    if (const nlohmann::json* alts = reader.Array(json, "", "alternativeTargets", 2)) {
        if (alts->size() != 2) reader.Fail("alternativeTargets", fmt::format("expected 2 aim points, found {}", alts->size()));
        // The loop has its own bound of two, so with a longer list the surplus entries are not
        // read after the count has been reported.
        for (size_t i = 0; i < alts->size() && i < 2; ++i) {
            const nlohmann::json& v = (*alts)[i];
            if (!v.is_array() || v.size() != 3 || !DataReader::IsDesignedNumber(v[0]) || !DataReader::IsDesignedNumber(v[1]) ||
                !DataReader::IsDesignedNumber(v[2])) {
                reader.Fail(DataReader::Index("alternativeTargets", i), "expected [x, y, z]");
                continue;
            }
            // Entries are appended, so a skipped first entry would put the second at index 0. The
            // left-right check below therefore runs only when both were accepted.
            b.alternativeTargets.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        }
        // BuildLevelBoard names index 0 "AlternativeLeft" and index 1 "AlternativeRight", so the
        // order in the data carries meaning. Equal x values are refused as well.
        if (b.alternativeTargets.size() == 2 && b.alternativeTargets[0].x >= b.alternativeTargets[1].x)
            reader.Fail("alternativeTargets", "expected the left aim point (index 0) left of the right one (index 1)");
    }
    b.obstacleContainer = reader.Vec3(json, "", "obstacleContainer");
    const std::string animations = reader.String(json, "", "animations");
    // A board without an animations entry keeps an empty pointer, and BuildLevelBoard then leaves
    // both of its main animators without a controller.
    if (!animations.empty()) {
        b.animations = engine::Resources::Load<engine::AnimatorController>(animations);
        if (!b.animations) {
            reader.Fail("animations", fmt::format("the board animations {} can't be used", animations));
        } else if (!b.animations->layers.empty()) {
            // Each missing state gets its own report, so one pass over the data names all of them.
            // States are looked for on the first layer only.
            for (std::string_view name : World::BOARD_ANIMATIONS)
                if (b.animations->layers[0].FindState(name) < 0)
                    reader.Fail("animations", fmt::format("{} has no state \"{}\" on its first layer", animations, name));
        }
    }
    return b;
}

namespace {

// An unknown layer name gives a negative number; the object then keeps the layer it has.
void SetLayer(engine::GameObject* go, const char* name) {
    const int layer = engine::Layers::NameToLayer(name);
    if (layer >= 0) go->SetLayer(layer);
}

// The position is relative to the parent, which is handed over at creation, before the position is
// set.
engine::GameObject* Point(const char* name, engine::Transform* parent, const Vector3& local) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(local);
    return go;
}

// Compiles the controller in place and returns the same pointer. The callers do this last, once
// all layers, states and transitions have been added.
std::shared_ptr<engine::AnimatorController> Compiled(std::shared_ptr<engine::AnimatorController> c) {
    c->Compile();
    return c;
}

// The backboard's shake when a ball scores.
std::shared_ptr<const engine::AnimatorController> HitController() {
    // Built on the first call and kept for the life of the program; later boards get the same
    // controller, handed out as const.
    static auto controller = [] {
        auto clip = std::make_shared<engine::AnimationClip>("Hit");
        // The keys start and end at zero rotation. That suits the panel this plays on, because
        // BuildLevelBoard leaves the backboard's designed tilt on the panel's parent; on the
        // parent itself the shake would overwrite the tilt.
        clip->AddEulerKey("", 0.0f, Vector3(0.0f));
        clip->AddEulerKey("", 0.06f, Vector3(-4.0f, 0.0f, 1.5f));
        clip->AddEulerKey("", 0.16f, Vector3(2.5f, 0.0f, -1.0f));
        clip->AddEulerKey("", 0.3f, Vector3(0.0f));
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "BoardHit";
        auto& layer = c->AddLayer("Base");
        layer.AddState("Idle");
        auto& back = layer.AddState("Hit", clip).AddTransition("Idle");
        // The way back to Idle has no condition, so the exit time alone ends the shake.
        back.hasExitTime = true;
        back.exitTime = 1.0f;
        layer.defaultState = "Idle";
        return std::shared_ptr<const engine::AnimatorController>(Compiled(c));
    }();
    return controller;
}

// The net: "Throw" swishes it; the trigger "Burn" sets it on fire until "Restart".
std::shared_ptr<const engine::AnimatorController> NetController() {
    static auto controller = [] {
        auto swish = std::make_shared<engine::AnimationClip>("Throw");
        // "Mesh" and "Fire" are the children made by BuildNet, and renaming them there would leave
        // these keys without a target. The mesh is centred on its own middle, so the stretch goes
        // both ways: a net 0.7 long reaches 0.945 at the peak, 0.1225 more at each end.
        swish->AddScaleKey("Mesh", 0.0f, Vector3(1.0f));
        swish->AddScaleKey("Mesh", 0.1f, Vector3(0.85f, 1.35f, 0.85f));
        swish->AddScaleKey("Mesh", 0.35f, Vector3(1.0f));
        auto idle = std::make_shared<engine::AnimationClip>("Idle");
        // Idle sets both children explicitly, so going back to it after Burn puts the fire out.
        idle->AddActiveKey("Mesh", 0.0f, true);
        idle->AddActiveKey("Fire", 0.0f, false);
        auto burn = std::make_shared<engine::AnimationClip>("Burn");
        // The first and last scale keys are equal, so the loop repeats every 0.4 seconds without a
        // jump.
        burn->SetWrapMode(engine::WrapMode::Loop);
        burn->AddActiveKey("Fire", 0.0f, true);
        burn->AddScaleKey("Fire", 0.0f, Vector3(1.0f, 1.0f, 1.0f));
        burn->AddScaleKey("Fire", 0.2f, Vector3(1.1f, 1.3f, 1.1f));
        burn->AddScaleKey("Fire", 0.4f, Vector3(1.0f, 1.0f, 1.0f));
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "Net";
        c->AddParameter("Burn", engine::AnimatorControllerParameterType::Trigger);
        c->AddParameter("Restart", engine::AnimatorControllerParameterType::Trigger);
        auto& layer = c->AddLayer("Base");
        layer.AddState("Idle", idle);
        auto& back = layer.AddState("Throw", swish).AddTransition("Idle");
        back.hasExitTime = true;
        back.exitTime = 1.0f;
        layer.AddState("Burn", burn);
        // Both triggers work from whichever state is playing, so the net can catch fire in the
        // middle of a swish. Burn has no timed way out, unlike Throw; of the transitions here,
        // Restart is the one that leads from it to Idle.
        layer.AddAnyStateTransition("Burn").AddCondition(engine::AnimatorConditionMode::If, "Burn");
        layer.AddAnyStateTransition("Idle").AddCondition(engine::AnimatorConditionMode::If, "Restart");
        layer.defaultState = "Idle";
        return std::shared_ptr<const engine::AnimatorController>(Compiled(c));
    }();
    return controller;
}

// A coloured flash around the backboard for the competitor who scored.
std::shared_ptr<const engine::AnimatorController> HighlightController() {
    static auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "BoardHighlight";
        auto& layer = c->AddLayer("Base");
        auto idle = std::make_shared<engine::AnimationClip>("Idle");
        // The names serve as state names and as paths to the children made by BuildHighlight, and
        // they equal the texts of PlayerTypeName. All three places must change together. Idle
        // hides all three flashes.
        for (const char* who : {"User", "BotA", "BotB"}) idle->AddActiveKey(who, 0.0f, false);
        layer.AddState("Idle", idle);
        for (const char* who : {"User", "BotA", "BotB"}) {
            auto clip = std::make_shared<engine::AnimationClip>(who);
            clip->AddActiveKey(who, 0.0f, true);
            clip->AddScaleKey(who, 0.0f, Vector3(0.9f));
            clip->AddScaleKey(who, 0.2f, Vector3(1.08f));
            clip->AddScaleKey(who, 0.5f, Vector3(1.0f));
            // The flash switches itself off at the clip's last key, at 0.5 seconds, and does not
            // depend on Idle for that.
            clip->AddActiveKey(who, 0.5f, false);
            auto& back = layer.AddState(who, clip).AddTransition("Idle");
            back.hasExitTime = true;
            back.exitTime = 1.0f;
        }
        layer.defaultState = "Idle";
        return std::shared_ptr<const engine::AnimatorController>(Compiled(c));
    }();
    return controller;
}

engine::ParticleSystem* MakeGemBurst(engine::Transform* parent, const Vector3& local) {
    engine::GameObject* go = Point("BonusGems", parent, local);
    auto* fx = go->AddComponent<engine::ParticleSystem>();
    fx->playOnAwake = false;
    fx->looping = false;
    fx->duration = 1.0f;
    // With no steady rate, the particles come from the burst entry alone. Neither waking nor
    // looping starts the effect, so it has to be played from outside.
    fx->rateOverTime = 0.0f;
    fx->bursts.push_back({0.0f, 1});
    fx->startLifetime = {0.8f, 1.2f};
    fx->startSpeed = {2.0f, 4.0f};
    fx->startSize = {0.15f, 0.25f};
    fx->startColor = engine::Color(0.35f, 0.9f, 1.0f, 1.0f);
    fx->gravityModifier = 0.6f;
    fx->shape = engine::ParticleShape::Cone;
    // Particles already released stay on their own path in the world while the board they came
    // from moves on.
    fx->worldSpace = true;
    return fx;
}

void BuildRim(const BoardData& data, engine::Transform* visual) {
    engine::GameObject* rim = Point("Rim", visual, data.rimCenter);
    SetLayer(rim, "Hoop");
    auto material = engine::Material::Create(data.rimColor, engine::ShadingMode::Smooth);
    // The torus is for the eye only; balls meet the capsules made below, whose radius is the same
    // thickness.
    rim->AddComponent<engine::MeshRenderer>(engine::Mesh::Torus(data.rimRadius, data.rimThickness, 32, 8), material);
    // The ring is a chain of short capsules laid along the circle.
    const int n = data.rimSegments;
    // The straight distance between two neighbouring points of n on the circle. With a radius of
    // 0.75 and 16 segments it is 1.5 * sin(11.25°), about 0.293.
    const float chord = 2.0f * data.rimRadius * std::sin(engine::Mathf::PI / static_cast<float>(n));
    for (int i = 0; i < n; ++i) {
        // The half step puts each capsule in the middle of its arc: with 16 segments the first
        // sits at 11.25 degrees and the next at 33.75.
        const float angle = 360.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        const float rad = angle * engine::Mathf::Deg2Rad;
        engine::GameObject* seg = Point("RingSegment", rim->transform(),
                                        Vector3(std::cos(rad), 0.0f, std::sin(rad)) * data.rimRadius);
        seg->SetTag("Ring Collider");
        SetLayer(seg, "Hoop");
        // Local x along the tangent: turned about y so that x follows the circle.
        seg->transform()->SetLocalEulerAngles(Vector3(0.0f, -angle - 90.0f, 0.0f));
        auto* capsule = seg->AddComponent<engine::CapsuleCollider>();
        // Direction 0 is the local x axis, the one the turn above lays along the circle.
        capsule->SetDirection(0);
        capsule->SetRadius(data.rimThickness);
        // One radius is added at each end for the round caps, so neighbouring capsules overlap and
        // leave no gap in the ring. With the numbers above and a thickness of 0.05, the height is
        // about 0.393.
        capsule->SetHeight(chord + 2.0f * data.rimThickness);
        engine::PhysicMaterial bounce;
        bounce.bounciness = 0.45f;
        bounce.friction = 0.3f;
        capsule->SetMaterial(bounce);
    }
}

// The net as a lattice of cords hanging from the rim: each knot of a row sits
// half a column round from the ones above, and each is tied to the two above
// it, so the cords cross in diamonds down to the narrower bottom. Centred on
// its own middle, top up.
std::shared_ptr<engine::Mesh> NetMesh(const BoardData& data) {
    constexpr int CORD_SIDES = 5;
    constexpr float TOP_WIDTH = 0.96f;  // of the rim's radius: the knots sit just inside the ring
    const auto cord = engine::Mesh::Cylinder(1.0f, 1.0f, CORD_SIDES);
    const int columns = data.netColumns, rows = data.netRows;
    // Row 0 is the top. With a rim radius of 0.75 and a narrowing of 0.6, the radius goes from
    // 0.72 at the top to 0.432 at the bottom. With 12 columns a column spans 30 degrees, so each
    // row is turned 15 degrees further than the one above.
    const auto knot = [&](int column, int row) {
        const float t = static_cast<float>(row) / static_cast<float>(rows);
        const float radius = data.rimRadius * TOP_WIDTH * (1.0f + (data.netNarrowing - 1.0f) * t);
        const float angle = (static_cast<float>(column) + 0.5f * static_cast<float>(row)) /
                            static_cast<float>(columns) * 2.0f * engine::Mathf::PI;
        return Vector3(std::cos(angle) * radius, data.netLength * (0.5f - t), std::sin(angle) * radius);
    };
    std::vector<engine::CombineInstance> cords;
    // Lays one cord between two knots. The points must differ, because the direction is divided by
    // its length; knots of successive rows do, as long as the net's length is above 0.
    const auto tie = [&](const Vector3& a, const Vector3& b) {
        const Vector3 d = b - a;
        const float length = glm::length(d);
        const glm::quat turn = glm::rotation(Vector3(0.0f, 1.0f, 0.0f), d / length);
        engine::CombineInstance c;
        c.mesh = cord;
        // Read from right to left: the cylinder is scaled along its own y axis, turned towards b,
        // then moved to the midpoint. The extra cord width in the length makes each cord run half
        // of it past both knots, so cords meet without a notch.
        c.transform = glm::translate(glm::mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(turn) *
                      glm::scale(glm::mat4(1.0f), Vector3(data.netCord, length + data.netCord, data.netCord));
        cords.push_back(c);
    };
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // The knot below sits halfway between columns c and c + 1 of this row, so it is tied
            // to those two. The remainder leads the last column back to the first and closes the
            // net. 12 columns and 4 rows make 96 cords, merged into one mesh at the end.
            const Vector3 below = knot(column, row + 1);
            tie(knot(column, row), below);
            tie(knot((column + 1) % columns, row), below);
        }
    return engine::Mesh::Combine(cords);
}

engine::Animator* BuildNet(const BoardData& data, engine::Transform* visual) {
    // The mesh spans half its length above and below its origin, so the net is lowered by that
    // half for its top to meet the rim.
    const Vector3 top = data.rimCenter - Vector3(0.0f, data.netLength * 0.5f, 0.0f);
    engine::GameObject* net = Point("Net", visual, top);
    engine::GameObject* mesh = Point("Mesh", net->transform(), Vector3(0.0f));
    mesh->AddComponent<engine::MeshRenderer>(NetMesh(data), engine::Material::Create(data.netColor));
    engine::GameObject* fire = Point("Fire", net->transform(), Vector3(0.0f));
    auto fireMaterial = engine::Material::Create(engine::Color(1.0f, 0.45f, 0.05f, 0.85f));
    fireMaterial->emission = engine::Color(1.0f, 0.35f, 0.0f);
    fire->AddComponent<engine::MeshRenderer>(engine::Mesh::Cone(data.rimRadius * 0.9f, data.netLength * 1.4f, 10),
                                             fireMaterial);
    // Hidden from the start, so no fire shows before the animator first applies its Idle clip.
    fire->SetActive(false);
    auto* animator = net->AddComponent<engine::Animator>();
    animator->SetController(NetController());
    return animator;
}

engine::Animator* BuildHighlight(const BoardData& data, engine::Transform* visual) {
    engine::GameObject* root = Point("Highlight", visual, data.backboard.position + Vector3(0.0f, 0.0f, 0.1f));
    const engine::Color colors[] = {{1.0f, 0.85f, 0.2f, 0.6f}, {0.3f, 0.6f, 1.0f, 0.6f}, {1.0f, 0.35f, 0.45f, 0.6f}};
    // Each name is paired with the colour at the same index, so the two arrays must keep the same
    // order and length.
    const char* names[] = {"User", "BotA", "BotB"};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* flash = Point(names[i], root->transform(), Vector3(0.0f));
        auto material = engine::Material::Create(colors[i]);
        material->unlit = true;
        // The z parts cancel out to a plate 0.02 thick whatever the backboard's depth, while x and
        // y stand out by 0.2 on each side. An extent of 1.8 x 1.2 x 0.1 gives 2.2 x 1.6 x 0.02.
        const Vector3 size = data.backboard.Extent() + Vector3(0.4f, 0.4f, -data.backboard.Extent().z + 0.02f);
        flash->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(size), material);
        flash->SetActive(false);
    }
    auto* animator = root->AddComponent<engine::Animator>();
    animator->SetController(HighlightController());
    return animator;
}

}  // namespace

// Everything hangs under one root placed at the data's position, with three branches: the visible
// board, the ghost and the obstacles. The caller's animators are filled in only when a pointer is
// given.
LevelBoard* BuildLevelBoard(const BoardData& data, engine::Transform* parent, BoardAnimators* animators) {
    engine::GameObject* root = engine::GameObject::Create("LevelBoard", parent);
    root->transform()->SetLocalPosition(data.position);
    auto* board = root->AddComponent<LevelBoard>();

    // The visible board: moved by its animator, its colliders ride on a kinematic body.
    engine::GameObject* visual = engine::GameObject::Create("Board", root->transform());
    SetLayer(visual, "Board");
    auto* body = visual->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    engine::GameObject* back = Point("Backboard", visual->transform(), data.backboard.position);
    SetLayer(back, "Board");
    back->transform()->SetLocalEulerAngles(data.backboard.rotation);
    auto* backCollider = back->AddComponent<engine::BoxCollider>();
    backCollider->SetSize(data.backboard.Extent());
    engine::PhysicMaterial boardMaterial;
    boardMaterial.bounciness = 0.35f;
    backCollider->SetMaterial(boardMaterial);
    // The looks go on a child of the collider's object, which already has the position and tilt;
    // leaving them in this copy would apply them twice. The separate child also lets the shake
    // turn the panel without moving the collider.
    PartData backVisual = data.backboard;
    backVisual.name = "Panel";
    backVisual.position = Vector3(0.0f);
    backVisual.rotation = Vector3(0.0f);
    engine::GameObject* panel = BuildPart(backVisual, back->transform());
    auto* hit = panel->AddComponent<engine::Animator>();
    hit->SetController(HitController());
    BuildParts(data.decor, visual->transform());
    BuildRim(data, visual->transform());
    engine::Animator* net = BuildNet(data, visual->transform());
    engine::Animator* highlight = BuildHighlight(data, visual->transform());
    // Hanging under the visible board, the scoring trigger follows its motion. It is told apart by
    // its tag, since the ghost's aim point below is also named "Target".
    engine::GameObject* scoring = Point("Target", visual->transform(), data.targetCenter);
    scoring->SetTag("Target");
    SetLayer(scoring, "Hoop");
    auto* trigger = scoring->AddComponent<engine::BoxCollider>();
    trigger->SetSize(data.targetSize);
    trigger->SetIsTrigger(true);
    engine::GameObject* visualTarget = Point("VisualTarget", visual->transform(), data.aimPoint);
    auto* mainAnimator = visual->AddComponent<engine::Animator>();
    if (data.animations) mainAnimator->SetController(data.animations);

    // The ghost: the same motion, no looks and no colliders; aiming moves it ahead in time.
    engine::GameObject* ghost = engine::GameObject::Create("GhostBoard", root->transform());
    // This is the point stored in board->target; visualTarget holds the same local point on the
    // visible board. They part whenever the ghost is at another time of the motion.
    engine::GameObject* target = Point("Target", ghost->transform(), data.aimPoint);
    // The list is empty when the data gives no alternatives, and then no such points are made.
    for (size_t i = 0; i < data.alternativeTargets.size(); ++i)
        board->alternativeTargets.emplace_back(
            Point(i == 0 ? "AlternativeLeft" : "AlternativeRight", ghost->transform(), data.alternativeTargets[i])->transform());
    auto* ghostAnimator = ghost->AddComponent<engine::Animator>();
    if (data.animations) ghostAnimator->SetController(data.animations);

    // Placed beside the visible board and not under it, so the board's animation does not carry
    // the obstacles along.
    engine::GameObject* obstacles = Point("Obstacles", root->transform(), data.obstacleContainer);
    board->mainAnimator = mainAnimator;
    board->ghostAnimator = ghostAnimator;
    board->target = target->transform();
    board->visualTarget = visualTarget->transform();
    board->obstacleContainer = obstacles->transform();
    board->netAnimator = net;
    board->bonusGemParticle = MakeGemBurst(visual->transform(), data.rimCenter);
    // Filled by position, so the order here must match the fields of BoardAnimators.
    if (animators) *animators = {hit, net, highlight};
    return board;
}

}  // namespace Korvane::Zintaro
