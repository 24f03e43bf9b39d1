/*
 * Reads and checks obstacle templates, then builds game objects from them. LoadObstaclePrefab
 * fetches the data by name, and MakeObstaclePrefab copies what a stage may read into `info` and
 * wraps BuildObstacle in a closure over the data. Each build makes a root with the Obstacle and
 * its movement Animator, one child per piece with collider and body, and a "Visual" child below
 * that. Part names hold it together: clip tracks address the pieces by name, so FromJson reads the
 * parts before the animations and checks the track paths against them.
 */
#include "game/levels/ObstacleData.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/levels/ObstacleParts.h"
#include "game/levels/World.h"

namespace Korvane::Zintaro {

using engine::DataReader;
using engine::Vector3;

// Follows the order of the clips. BuildObstacle names its animator states after the same clips, so
// each name returned here matches a state of the built obstacle.
std::vector<std::string> ObstacleData::AnimationNames() const {
    std::vector<std::string> names;
    for (const auto& clip : animations) names.push_back(clip->name());
    return names;
}

// Faults are reported to the reader without stopping, so the returned data can hold default or
// faulty entries; the reader is what tells whether the read succeeded.
ObstacleData ObstacleData::FromJson(const nlohmann::json& json, DataReader& reader) {
    ObstacleData o;
    o.name = reader.String(json, "", "name");
    std::set<std::string> partNames;
    if (const nlohmann::json* parts = reader.Array(json, "", "parts", 1)) {
        for (size_t i = 0; i < parts->size(); ++i) {
            const std::string where = DataReader::Index("parts", i);
            const nlohmann::json& entry = (*parts)[i];
            ObstaclePieceData piece;
            // A missing kind means solid. An unknown kind is reported and the piece keeps its
            // default, which is solid as well.
            const std::string kind = reader.String(entry, where, "kind", "solid");
            if (kind == "breakable") {
                piece.kind = ObstaclePieceData::Kind::Breakable;
            } else if (kind == "solid") {
                piece.kind = ObstaclePieceData::Kind::Solid;
            } else if (kind == "loose") {
                piece.kind = ObstaclePieceData::Kind::Loose;
            } else {
                reader.Fail(DataReader::Member(where, "kind"),
                            fmt::format("expected breakable, solid or loose, found \"{}\"", kind));
            }
            piece.part = PartData::FromJson(entry, reader, where, PartRules::Scenery());
            // An unnamed part is called after its index, so the third one becomes "Part2" and
            // clips can address it. This must come before the duplicate check, which then also
            // catches a designer's own "Part2" earlier in the list.
            if (!entry.is_object() || !entry.contains("name")) piece.part.name = fmt::format("Part{}", i);
            // insert() returns false in `second` when the name is already in the set. Two pieces
            // of one name would leave a track path ambiguous.
            if (!partNames.insert(piece.part.name).second)
                reader.Fail(DataReader::Member(where, "name"), fmt::format("\"{}\" names another part too", piece.part.name));
            piece.mass = reader.OptFloat(entry, where, "mass", 1.0f);
            if (entry.is_object() && entry.contains("spin")) piece.spin = reader.Vec3(entry, where, "spin");
            o.pieces.push_back(std::move(piece));
        }
    }
    if (const nlohmann::json* clips = reader.Array(json, "", "animations", MIN_ANIMATIONS)) {
        std::set<std::string> clipNames;
        for (size_t i = 0; i < clips->size(); ++i) {
            const std::string where = DataReader::Index("animations", i);
            auto clip = std::make_shared<engine::AnimationClip>(engine::AnimationClip::FromJson((*clips)[i], reader, where));
            if (clip->name().empty()) reader.Fail(DataReader::Member(where, "name"), "expected the movement's name");
            if (!clipNames.insert(clip->name()).second)
                reader.Fail(DataReader::Member(where, "name"), fmt::format("\"{}\" names another movement too", clip->name()));
            for (const auto& track : clip->tracks()) {
                // Takes the path up to the first slash: "Brick/Visual" gives "Brick", and a path
                // without a slash is taken whole because substr accepts npos as its length. Only
                // this first step is checked. An empty path means the root and passes.
                const std::string first = track.path.substr(0, track.path.find('/'));
                if (!track.path.empty() && !partNames.count(first))
                    reader.Fail(where, fmt::format("a curve animates \"{}\", which is not a part of the obstacle", track.path));
            }
            const nlohmann::json& entry = (*clips)[i];
            if (entry.is_object() && entry.contains("notWithBoards")) {
                const std::string listWhere = DataReader::Member(where, "notWithBoards");
                if (const nlohmann::json* boards = reader.Array(entry, where, "notWithBoards")) {
                    // Creates the entry even if the list turns out empty, which AnimationsFitting
                    // treats the same as no entry: the movement fits every board.
                    auto& unfit = o.notWithBoards[clip->name()];
                    for (size_t b = 0; b < boards->size(); ++b) {
                        const nlohmann::json& name = (*boards)[b];
                        // is_string() has to be tested first, since get<std::string>() throws on
                        // any other JSON type. A name that is not known is reported and left out
                        // of the list.
                        const bool known = name.is_string() && std::find(World::BOARD_ANIMATIONS.begin(),
                                                                         World::BOARD_ANIMATIONS.end(),
                                                                         name.get<std::string>()) != World::BOARD_ANIMATIONS.end();
                        if (!known) {
                            reader.Fail(DataReader::Index(listWhere, b),
                                        fmt::format("expected one of the board's 13 animations, found {}", name.dump()));
                            continue;
                        }
                        unfit.push_back(name.get<std::string>());
                    }
                }
            }
            o.animations.push_back(std::move(clip));
        }
    }
    return o;
}

namespace {

// A short bounce of a solid part's visual when a ball hits it.
std::shared_ptr<const engine::AnimatorController> HitController() {
    // Built on first use and then shared by the Animators of all solid parts, which is why it is
    // handed out as const.
    static std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto clip = std::make_shared<engine::AnimationClip>("Hit");
        // The empty path addresses the object that carries the Animator, here the "Visual" child.
        // It widens to 1.18 and flattens to 0.86 within 0.08 s, then returns to full size at 0.25
        // s. The collider sits on the parent object, so the bounce does not resize it.
        clip->AddScaleKey("", 0.0f, Vector3(1.0f));
        clip->AddScaleKey("", 0.08f, Vector3(1.18f, 0.86f, 1.18f));
        clip->AddScaleKey("", 0.25f, Vector3(1.0f));
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "ObstaclePartHit";
        auto& layer = c->AddLayer("Base");
        layer.AddState("Idle");
        // Idle has no clip and only waits. Hit returns to it by exit time, and the 1.0 set on the
        // next line lets the whole clip play out first.
        layer.AddState("Hit", clip).AddTransition("Idle").hasExitTime = true;
        layer.GetState("Hit")->transitions.back().exitTime = 1.0f;
        layer.defaultState = "Idle";
        c->Compile();
        return std::shared_ptr<const engine::AnimatorController>(std::move(c));
    }();
    return controller;
}

// Debris of a breakable part.
engine::ParticleSystem* MakeBreakFx(engine::Transform* parent, const engine::Color& color) {
    // The effect hangs below the piece and not below its visual, and stays silent until
    // ObstaclePart::DestroyObstacle plays it.
    engine::GameObject* go = engine::GameObject::Create("BreakFx", parent);
    auto* fx = go->AddComponent<engine::ParticleSystem>();
    fx->playOnAwake = false;
    fx->looping = false;
    fx->duration = 0.5f;
    // With no continuous rate, the debris is the single burst of 14 particles at time 0.
    fx->rateOverTime = 0.0f;
    fx->bursts.push_back({0.0f, 14});
    fx->startLifetime = {0.4f, 0.8f};
    fx->startSpeed = {2.0f, 5.0f};
    fx->startSize = {0.08f, 0.18f};
    fx->startColor = color;
    fx->gravityModifier = 1.0f;
    fx->shape = engine::ParticleShape::Sphere;
    fx->shapeRadius = 0.2f;
    // World space leaves the debris where it burst, even when a movement carries the piece
    // onwards.
    fx->worldSpace = true;
    return fx;
}

// A collider around the scaled part; a scaled round part gets the round
// collider that holds it.
void AddCollider(engine::GameObject* go, const PartData& part) {
    const Vector3 extent = part.Extent();
    switch (part.shape) {
        case PartShape::Sphere:
            // Half of the longest side, so an extent of 1 by 2 by 1 gets radius 1.0 and the sphere
            // reaches beyond the visual along the shorter axes.
            go->AddComponent<engine::SphereCollider>()->SetRadius(0.5f * std::max({extent.x, extent.y, extent.z}));
            break;
        case PartShape::Capsule:
        case PartShape::Cylinder: {
            auto* c = go->AddComponent<engine::CapsuleCollider>();
            // The wider of the two horizontal sides sets the radius, and the height is the full
            // vertical extent.
            c->SetRadius(0.5f * std::max(extent.x, extent.z));
            c->SetHeight(extent.y);
            break;
        }
        default: go->AddComponent<engine::BoxCollider>()->SetSize(extent); break;
    }
}

// Runs once per build and only reads `data`, so any number of obstacles can come from one
// template.
Obstacle* BuildObstacle(const ObstacleData& data, engine::Transform* parent) {
    const int obstacleLayer = engine::Layers::NameToLayer("Obstacle");
    engine::GameObject* root = engine::GameObject::Create(data.name, parent);
    auto* obstacle = root->AddComponent<Obstacle>();
    obstacle->availableAnimations = data.AnimationNames();
    for (const ObstaclePieceData& piece : data.pieces) {
        engine::GameObject* go = engine::GameObject::Create(piece.part.name, root->transform());
        // A negative index means that the layer was not found; the piece then keeps the layer it
        // was created with.
        if (obstacleLayer >= 0) go->SetLayer(obstacleLayer);
        go->transform()->SetLocalPosition(piece.part.position);
        go->transform()->SetLocalEulerAngles(piece.part.rotation);
        // The piece object already carries the position and rotation, so the copy for the visual
        // must be cleared. Otherwise they would apply twice: a piece at height 2 would be drawn at
        // height 4, away from its collider.
        PartData visualPart = piece.part;
        visualPart.name = "Visual";
        visualPart.position = Vector3(0.0f);
        visualPart.rotation = Vector3(0.0f);
        engine::GameObject* visual = BuildPart(visualPart, go->transform());
        AddCollider(go, piece.part);
        // Pieces with zero spin get no Rotate component, which saves them a pointless update each
        // frame.
        if (glm::length(piece.spin) > 0.0f) {
            auto* rotate = go->AddComponent<Rotate>();
            rotate->eulerAngles = piece.spin;
        }
        // A loose piece gets a dynamic body and a LevelObstacle, then skips the rest of the loop.
        // It has no ObstaclePart, so it is pushed about but never breaks.
        if (piece.kind == ObstaclePieceData::Kind::Loose) {
            auto* rb = go->AddComponent<engine::Rigidbody>();
            rb->SetMass(piece.mass);
            // Loose pieces float in place until a ball or a fever blast moves them.
            rb->SetUseGravity(false);
            rb->SetDrag(0.5f);
            go->AddComponent<LevelObstacle>();
            continue;
        }
        // Each piece moves by animation on its own: a kinematic body follows it.
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        auto* part = go->AddComponent<ObstaclePart>();
        // ObstaclePart hides this renderer when it breaks, and looks for the "Hit" Animator on the
        // same object.
        part->visual = visual->GetComponent<engine::MeshRenderer>();
        part->destructable = piece.kind == ObstaclePieceData::Kind::Breakable;
        // Matches the two branches of ObstaclePart::OnCollisionEnter: a breakable piece needs
        // debris, a solid one needs an Animator with a "Hit" state.
        if (part->destructable) {
            part->fx = MakeBreakFx(go->transform(), piece.part.color);
        } else {
            visual->AddComponent<engine::Animator>()->SetController(HitController());
        }
    }
    // Made anew for each build, while the clips themselves are shared with the data. State names
    // equal movement names, which is what lets Obstacle::PlayAnimation pass its argument straight
    // to the Animator. Compile() comes after the last state has been added.
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = data.name;
    auto& layer = controller->AddLayer("Base");
    for (const auto& clip : data.animations) layer.AddState(clip->name(), clip);
    controller->Compile();
    root->AddComponent<engine::Animator>()->SetController(std::shared_ptr<const engine::AnimatorController>(controller));
    return obstacle;
}

}  // namespace

ObstaclePrefab MakeObstaclePrefab(std::shared_ptr<const ObstacleData> data) {
    ObstaclePrefab prefab;
    // Null data gives a prefab with empty info and no build function set here, so a caller has to
    // allow for that.
    if (!data) return prefab;
    prefab.info.name = data->name;
    prefab.info.availableAnimations = data->AnimationNames();
    prefab.info.notWithBoards = data->notWithBoards;
    // Capturing the shared pointer by value keeps the template alive for as long as the prefab or
    // a copy of its build function exists.
    prefab.build = [data](engine::Transform* parent) { return BuildObstacle(*data, parent); };
    return prefab;
}

ObstaclePrefab LoadObstaclePrefab(const std::string& name) {
    return MakeObstaclePrefab(engine::Resources::Load<ObstacleData>("obstacles/" + name));
}

}  // namespace Korvane::Zintaro
