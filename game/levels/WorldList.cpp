/*
 * Reads the decoration library and the ordered list of worlds, and turns each listed world into a
 * prefab that can build its scene objects on demand. AbTestScriptable::FromJson loads the library
 * and every world file, cross-checks the decoration names and passes the data to MakeWorldPrefab.
 * That fills in the info readable without building and stores a build function, which calls
 * BuildWorld with a parent transform. BuildWorld then creates the ground, the slots, the
 * decorations and the sky glow, and fills the World component. The endless stages have to be read
 * before the worlds, since each prefab takes its own copy of them.
 */
#include "game/levels/WorldList.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/levels/ObstacleData.h"
#include "game/match/PlayerSlot.h"
#include "game/levels/WorldData.h"
#include "game/match/Ball.h"

namespace Korvane::Zintaro {

using engine::DataReader;
using engine::Vector3;

DecorationLibrary DecorationLibrary::FromJson(const nlohmann::json& json, DataReader& reader) {
    DecorationLibrary lib;
    const nlohmann::json* models = reader.Object(json, "", "models");
    // Without a usable "models" object the library is empty, and each decoration that names a
    // model then counts as unknown.
    if (!models) return lib;
    for (auto it = models->begin(); it != models->end(); ++it) {
        const std::string where = DataReader::Member("models", it.key());
        Model m;
        // A model needs at least one part. If the list is faulty the model is still entered, with
        // no parts, so its name remains known to the checks.
        if (const nlohmann::json* parts = reader.Array(it.value(), where, "parts", 1))
            m.parts = PartData::ArrayFromJson(*parts, reader, DataReader::Member(where, "parts"), PartRules::Scenery());
        m.bouncy = reader.OptBool(it.value(), where, "bouncy", false);
        lib.models.emplace(it.key(), std::move(m));
    }
    return lib;
}

AbTestScriptable AbTestScriptable::FromJson(const nlohmann::json& json, DataReader& reader) {
    AbTestScriptable list;
    // A missing library is reported but does not stop the reading: the worlds are still loaded and
    // listed, only the check of their model names is skipped.
    auto library = engine::Resources::Load<DecorationLibrary>(DecorationLibrary::DATA_PATH);
    if (!library) reader.Fail("", "the decoration library worlds/Decorations can't be used");
    // This must stay ahead of the loop over the worlds: MakeWorldPrefab receives
    // list.endlessStages by value, so stages added later would not reach prefabs already made.
    if (json.is_object() && json.contains("endlessStages"))
        if (const nlohmann::json* stages = reader.Array(json, "", "endlessStages"))
            for (size_t i = 0; i < stages->size(); ++i)
                list.endlessStages.push_back(
                    StageData::FromJson((*stages)[i], reader, DataReader::Index("endlessStages", i)));
    const nlohmann::json* names = reader.Array(json, "", "availableWorldPrefabs", 1);
    if (!names) return list;
    int normalWorlds = 0;
    for (size_t i = 0; i < names->size(); ++i) {
        const std::string where = DataReader::Index("availableWorldPrefabs", i);
        if (!(*names)[i].is_string()) {
            reader.Fail(where, "expected the name of a world file in worlds/");
            continue;
        }
        const std::string name = (*names)[i].get<std::string>();
        // A world that can't be loaded is reported and skipped, so positions in
        // availableWorldPrefabs can differ from those in the JSON list: with the second of three
        // names unusable, the third world gets index 1.
        auto data = engine::Resources::Load<WorldData>("worlds/" + name);
        if (!data) {
            reader.Fail(where, fmt::format("the world \"{}\" can't be used (worlds/{}.json)", name, name));
            continue;
        }
        if (library) {
            // Decorations with inline parts have an empty model and pass unchecked. The fault is
            // placed at the world's entry in the list, so the message itself names the world and
            // the kind of decoration.
            auto check = [&](const std::vector<DecorationData>& decos, const std::string& at) {
                for (const auto& d : decos)
                    if (!d.model.empty() && !library->models.count(d.model))
                        reader.Fail(where, fmt::format("{} of world \"{}\" names no model of worlds/Decorations: \"{}\"",
                                                       at, name, d.model));
            };
            check(data->decorations, "a decoration");
            for (const auto& slot : data->path) check(slot.deco, "a slot decoration");
        }
        // Counted only after the world has loaded, so an unusable normal world does not satisfy
        // the check below. Two bonus worlds and one unusable normal world count as 0 and are
        // reported.
        if (!data->isBonusWorld) ++normalWorlds;
        list.availableWorldPrefabs.push_back(MakeWorldPrefab(data, library, list.endlessStages));
    }
    if (normalWorlds == 0) reader.Fail("availableWorldPrefabs", "expected at least one world that is not a bonus world");
    return list;
}

namespace {

constexpr float kGroundDepth = 0.2f;
// Wide enough that no side edge shows in a landscape window, nor from the menu's turned pose.
constexpr float kGroundWidth = 200.0f;

std::shared_ptr<const engine::AnimatorController> SkyHighlightController() {
    // Built once on first use and shared by the sky of every world, which is why it is handed out
    // as const.
    static std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto clip = std::make_shared<engine::AnimationClip>("HighLight");
        // "Glow" is the name of the child object that BuildWorld creates under the animated one;
        // the two must stay the same. The glow swells from 0.6 to 1.15, settles at 1.0 and is
        // switched off at 0.7.
        clip->AddActiveKey("Glow", 0.0f, true);
        clip->AddScaleKey("Glow", 0.0f, Vector3(0.6f));
        clip->AddScaleKey("Glow", 0.25f, Vector3(1.15f));
        clip->AddScaleKey("Glow", 0.7f, Vector3(1.0f));
        clip->AddActiveKey("Glow", 0.7f, false);
        auto idle = std::make_shared<engine::AnimationClip>("Idle");
        idle->AddActiveKey("Glow", 0.0f, false);
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "SkyHighlight";
        auto& layer = c->AddLayer("Base");
        layer.AddState("Idle", idle);
        // Nothing in this controller leads into HighLight, so it has to be started from outside.
        // The way back to Idle has no condition and depends on the exit time alone.
        auto& t = layer.AddState("HighLight", clip).AddTransition("Idle");
        t.hasExitTime = true;
        t.exitTime = 1.0f;
        layer.defaultState = "Idle";
        c->Compile();
        return std::shared_ptr<const engine::AnimatorController>(std::move(c));
    }();
    return controller;
}

std::shared_ptr<const engine::AnimatorController> BounceController() {
    static std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto clip = std::make_shared<engine::AnimationClip>("Hit");
        // The empty path addresses the animated object itself, so the whole decoration is squashed
        // flat and wide, stretched a little and brought back to rest.
        clip->AddScaleKey("", 0.0f, Vector3(1.0f));
        clip->AddScaleKey("", 0.1f, Vector3(1.12f, 0.85f, 1.12f));
        clip->AddScaleKey("", 0.22f, Vector3(0.94f, 1.08f, 0.94f));
        clip->AddScaleKey("", 0.35f, Vector3(1.0f));
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "DecorationBounce";
        c->AddParameter("Hit", engine::AnimatorControllerParameterType::Trigger);
        auto& layer = c->AddLayer("Base");
        layer.AddState("Idle");
        auto& back = layer.AddState("Hit", clip).AddTransition("Idle");
        back.hasExitTime = true;
        back.exitTime = 1.0f;
        // The trigger, the state and the clip are all called "Hit"; here the first argument is the
        // target state and the last one the trigger.
        layer.AddAnyStateTransition("Hit").AddCondition(engine::AnimatorConditionMode::If, "Hit");
        layer.defaultState = "Idle";
        c->Compile();
        return std::shared_ptr<const engine::AnimatorController>(std::move(c));
    }();
    return controller;
}

engine::GameObject* BuildDecoration(const DecorationData& d, const DecorationLibrary* library, engine::Transform* parent) {
    // Points either into the decoration or into the library, so it is valid only as long as both
    // live; it is not kept beyond this call.
    const std::vector<PartData>* parts = &d.parts;
    bool bouncy = d.bouncy;
    if (!d.model.empty() && library) {
        auto it = library->models.find(d.model);
        // An unknown model gives null before any object is created, so callers that store the
        // result have to test it.
        if (it == library->models.end()) return nullptr;
        parts = &it->second.parts;
        // Either side can turn bouncing on; a placement can't turn it off for a model that is
        // bouncy.
        bouncy = bouncy || it->second.bouncy;
    }
    engine::GameObject* go = engine::GameObject::Create(d.model.empty() ? "Decoration" : d.model, parent);
    go->transform()->SetLocalPosition(d.position);
    go->transform()->SetLocalEulerAngles(d.rotation);
    go->transform()->SetLocalScale(Vector3(d.scale));
    BuildParts(*parts, go->transform());
    if (bouncy) {
        // One box around the parts is enough for a ball to bounce off.
        Vector3 lo(1e9f), hi(-1e9f);
        // The limits start inside out, so the first part replaces both. Parts of width 1 at x = -1
        // and x = 1 give -1.5 to 1.5, hence a box of width 3 centred at 0. Turns of single parts
        // are not looked at here.
        for (const PartData& p : *parts) {
            const Vector3 half = p.Extent() * 0.5f;
            lo = glm::min(lo, p.position - half);
            hi = glm::max(hi, p.position + half);
        }
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(hi - lo);
        box->SetCenter((hi + lo) * 0.5f);
        go->AddComponent<engine::Animator>()->SetController(BounceController());
        go->AddComponent<CactusBouncy>();
    }
    return go;
}

// A stage as the world hands it out; its obstacle taken from the world's own
// templates where the world lists it.
Level MakeLevel(const StageData& stage, const std::vector<ObstaclePrefab>& obstacles) {
    // The slots are left empty here; only the animations and the obstacle are filled in.
    Level level;
    level.stageAnimation = stage.stageAnimation;
    level.obstacleAnimation = stage.obstacleAnimation;
    // Reuses the templates already loaded for this world. A stage, above all an endless one shared
    // by all worlds, may name an obstacle this world does not list; that one is loaded by name
    // below.
    for (const ObstaclePrefab& o : obstacles)
        if (o.info.name == stage.obstacle) level.obstaclePrefab = o;
    if (!stage.obstacle.empty() && !level.obstaclePrefab) level.obstaclePrefab = LoadObstaclePrefab(stage.obstacle);
    return level;
}

World* BuildWorld(const WorldData& data, const DecorationLibrary* library, const std::vector<ObstaclePrefab>& obstacles,
                  const std::vector<StageData>& endlessStages, engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("World " + data.name, parent);
    // The component belongs to the object created above, so the returned pointer is not the
    // caller's to delete.
    auto* world = root->AddComponent<World>();
    world->walkingForward = data.walkingForward;
    world->IsBonusWorld = data.isBonusWorld;
    world->predefinedStageAnimations = data.stageAnimations;
    world->availableObstacles = obstacles;
    for (const StageData& stage : data.stages) world->preDesignedLevels.push_back(MakeLevel(stage, obstacles));
    for (const StageData& stage : endlessStages) world->endlessLevels.push_back(MakeLevel(stage, obstacles));

    engine::GameObject* ground = engine::GameObject::Create("Ground", root->transform());
    // Lowered by half its depth, 0.1, so that the upper face lies at height 0, where the slots are
    // measured from.
    ground->transform()->SetLocalPosition(Vector3(0.0f, -kGroundDepth * 0.5f, 12.0f));
    ground->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(Vector3(kGroundWidth, kGroundDepth, 90.0f)),
                                               engine::Material::Create(data.ground));

    engine::GameObject* path = engine::GameObject::Create("Path", root->transform());
    // Slot decorations hang under the world root and not under their slot, so their positions
    // count from the world's origin, while spots count from the slot. With a slot at z = 8, a spot
    // [1, 0, 0] stands at z = 8 but a decoration [1, 0, 0] at z = 0.
    engine::GameObject* slotDecorations = engine::GameObject::Create("SlotDecorations", root->transform());
    // Mesh and material are created once and shared by the pads of all worlds, so changing the
    // material at run time would change every pad.
    static const auto padMesh = engine::Mesh::Cylinder(0.55f, 0.06f, 16);
    static const auto padMaterial = engine::Material::Create(engine::Color(1.0f, 1.0f, 1.0f, 0.55f));
    for (size_t i = 0; i < data.path.size(); ++i) {
        const SlotData& s = data.path[i];
        engine::GameObject* slotGo = engine::GameObject::Create(fmt::format("Slot{}", i), path->transform());
        slotGo->transform()->SetLocalPosition(s.position);
        auto* slot = slotGo->AddComponent<PlayerSlot>();
        slot->ballTravelTime = s.ballTravelTime;
        // The id is the slot's index in playerSlotPath, which is filled in the same order.
        slot->slotId = std::to_string(i);
        for (size_t k = 0; k < s.spots.size(); ++k) {
            engine::GameObject* spot = engine::GameObject::Create(fmt::format("Spot{}", k), slotGo->transform());
            spot->transform()->SetLocalPosition(s.spots[k]);
            // playerSlots and debugIcons grow together, so the same index in both means the same
            // spot.
            slot->playerSlots.emplace_back(spot->transform());
            engine::GameObject* pad = engine::GameObject::Create("Pad", spot->transform());
            // Raised by half its height of 0.06, so the pad rests on the spot instead of sinking
            // into the ground.
            pad->transform()->SetLocalPosition(Vector3(0.0f, 0.03f, 0.0f));
            pad->AddComponent<engine::MeshRenderer>(padMesh, padMaterial);
            slot->debugIcons.emplace_back(pad);
        }
        for (const DecorationData& d : s.deco)
            if (engine::GameObject* deco = BuildDecoration(d, library, slotDecorations->transform()))
                slot->deco.emplace_back(deco);
        world->playerSlotPath.emplace_back(slot);
    }

    engine::GameObject* decorations = engine::GameObject::Create("Decorations", root->transform());
    for (const DecorationData& d : data.decorations) BuildDecoration(d, library, decorations->transform());

    engine::GameObject* sky = engine::GameObject::Create("SkyHighlight", root->transform());
    sky->transform()->SetLocalPosition(Vector3(0.0f, 9.0f, 40.0f));
    engine::GameObject* glow = engine::GameObject::Create("Glow", sky->transform());
    // A soft round glow behind the board: a plain quad would flash as a hard-edged pane over the sky.
    auto glowMaterial = engine::Material::Create(engine::Color(1.0f, 0.97f, 0.8f, 0.45f));
    // Each world has a glow material of its own; only the texture is shared.
    glowMaterial->unlit = true;
    static const auto glowTexture = engine::Texture::SoftDisc(128, 0.0f);
    glowMaterial->mainTexture = glowTexture;
    glow->AddComponent<engine::MeshRenderer>(engine::Mesh::Quad(26.0f, 20.0f), std::move(glowMaterial));
    // The glow starts hidden. The animator sits on the parent, which stays active, and switches
    // this child on and off through the clips.
    glow->SetActive(false);
    auto* skyAnimator = sky->AddComponent<engine::Animator>();
    skyAnimator->SetController(SkyHighlightController());
    world->skyHighlight = skyAnimator;
    return world;
}

}  // namespace

WorldPrefab MakeWorldPrefab(std::shared_ptr<const WorldData> data, std::shared_ptr<const DecorationLibrary> library,
                            std::vector<StageData> endlessStages) {
    WorldPrefab prefab;
    // Without data the prefab stays empty, with no build function.
    if (!data) return prefab;
    prefab.info.name = data->name;
    prefab.info.title = data->title;
    prefab.info.IsBonusWorld = data->isBonusWorld;
    prefab.info.slotCount = static_cast<int>(data->path.size());
    prefab.info.designedStages = static_cast<int>(data->stages.size());
    // Obstacle templates are loaded once here and reused by every build; those that can't be
    // loaded are left out.
    std::vector<ObstaclePrefab> obstacles;
    for (const std::string& name : data->obstacles)
        if (ObstaclePrefab o = LoadObstaclePrefab(name)) obstacles.push_back(std::move(o));
    // Everything is captured by value: the shared pointers keep the data and the library alive for
    // as long as the prefab can build. The library may be null, which BuildDecoration allows for.
    prefab.build = [data, library, obstacles, endless = std::move(endlessStages)](engine::Transform* parent) {
        return BuildWorld(*data, library.get(), obstacles, endless, parent);
    };
    return prefab;
}

}  // namespace Korvane::Zintaro
