/*
 * Builds the objects of the main scene in code and wires them together through the MainScene
 * record. The environment, competitors and cameras come first and leave their pointers in the
 * record; the managers then take those pointers, and the last two steps connect the services and
 * the presentation. Data that can't be loaded is mostly logged and left out rather than stopping
 * the build, so later steps test for what may be null.
 */
#include "game/scene/MainScene.h"

#include "engine/automation/AutomationDriver.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/levels/LevelBoard.h"
#include "game/levels/LevelManager.h"
#include "game/levels/ThemeManager.h"
#include "game/levels/WorldList.h"
#include "game/match/AbTestController.h"
#include "game/match/BotLauncher.h"
#include "game/match/DifficultyManager.h"
#include "game/match/GameManager.h"
#include "game/match/MatchLinks.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerLauncher.h"
#include "game/progression/AchievementManager.h"
#include "game/progression/PlayerSessionStats.h"
#include "game/presentation/PresentationSetup.h"
#include "game/services/ServiceLinks.h"
#include "game/shop/CustomizationManager.h"
#include "game/shop/PlainSkin.h"
#include "game/match/MatchTemplates.h"

namespace Korvane::Zintaro {

using engine::GameObject;
using engine::Vector3;

namespace {

// The position is relative to the parent; a null parent makes a root object, and the position is
// then its place in the scene.
GameObject* Child(const char* name, engine::Transform* parent, const Vector3& local = Vector3(0.0f)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(local);
    return go;
}

// Where the human stands at the start: the camera's first place.
Vector3 StartSpot() { return Vector3(0.0f); }

}  // namespace

void MainSceneAssembly::CreateEnvironment(MainScene& scene) {
    // A known "Ball" layer means the settings are already loaded, so a second build of the scene
    // skips the file. A failed load is logged and the build goes on.
    if (engine::Layers::NameToLayer("Ball") < 0 && !engine::Physics::LoadLayerSettings("physics/Layers"))
        engine::Log::Error("MainScene: the physics layers can't be loaded; every layer collides with every other");

    // The box is 1 high and centred at -0.5, which puts its top at height 0, where the competitors
    // stand.
    GameObject* ground = Child("Ground", nullptr, Vector3(0.0f, -0.5f, 10.0f));
    ground->SetTag("Ground");
    // An unknown layer is reported as a negative number, which must not be set; the ground then
    // keeps its default layer.
    if (const int layer = engine::Layers::NameToLayer("Ground"); layer >= 0) ground->SetLayer(layer);
    ground->AddComponent<engine::BoxCollider>()->SetSize(Vector3(400.0f, 1.0f, 400.0f));

    auto board = engine::Resources::Load<BoardData>("board/Board");
    if (!board) {
        // scene.board stays null from here on. AddPresentation and the scene builder test for that
        // before taking the score point.
        engine::Log::Error("MainScene: the hoop board (board/Board) can't be built");
        return;
    }
    // The board's animators are returned through the last argument, and AddPresentation passes
    // them on.
    scene.board = BuildLevelBoard(*board, nullptr, &scene.boardAnimators);
}

void MainSceneAssembly::CreateCompetitors(MainScene& scene) {
    GameObject* root = Child("Competitors", nullptr);
    // The index is both the PlayerType and the place in scene.competitors. That array holds three,
    // so another type needs a larger array as well.
    for (int i = 0; i < PLAYER_TYPE_COUNT; ++i) {
        const auto type = static_cast<PlayerType>(i);
        GameObject* go = Child(std::string(PlayerTypeName(type)).c_str(), root->transform(), StartSpot());
        GameObject* hand = Child("Hand", go->transform(), HAND);
        // CreateManagers finds this child again by its name, so the text must be the same in both
        // places.
        GameObject* skinSlot = Child("SkinSlot", go->transform());
        BaseLauncher* launcher = nullptr;
        if (type == PlayerType::User) {
            auto* human = go->AddComponent<PlayerLauncher>();
            human->minSwipeLength = MIN_SWIPE_LENGTH;
            // Nothing is made here: the launcher receives a function that builds a trail under a
            // given parent when called. It captures nothing, so it stays valid after this function
            // returns; its own go is separate from the competitor's.
            human->trailPref.build = [](engine::Transform* parent) {
                GameObject* go = GameObject::Create("ScreenTrail", parent);
                auto* line = go->AddComponent<engine::TrailRenderer>();
                line->time = 0.25f;
                line->width = 0.06f;
                line->minVertexDistance = 0.01f;
                // The trail is white throughout and fades by opacity alone, from 0.9 to fully
                // clear.
                line->startColor = engine::Color(1.0f, 1.0f, 1.0f, 0.9f);
                line->endColor = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
                return go->AddComponent<ScreenTrail>();
            };
            scene.playerLauncher = human;
            launcher = human;
        } else {
            launcher = go->AddComponent<BotLauncher>();
        }
        // Both kinds of launcher have this member through their base class, so it is set once for
        // either.
        launcher->spawnPoint = hand->transform();
        auto* pc = go->AddComponent<PlayerController>();
        pc->Type = type;
        // Only bots carry a name and flag over the head. For the human, playeName and flag are not
        // set here, so code that uses them must allow for that.
        if (type != PlayerType::User) {
            GameObject* label = Child("Name", go->transform(), NAME_LABEL);
            auto* text = label->AddComponent<engine::TextMesh>();
            text->billboard = true;
            text->characterSize = 0.26f;
            pc->playeName = text;
            // A child of the label, so it follows wherever the label is moved. Before any such
            // move it sits 2.2 + 0.36 = 2.56 above the competitor's origin.
            GameObject* flag = Child("Flag", label->transform(), Vector3(0.0f, 0.36f, 0.0f));
            auto* sprite = flag->AddComponent<engine::SpriteRenderer>();
            sprite->billboard = true;
            sprite->size = engine::Vector2(0.42f, 0.28f);
            pc->flag = sprite;
        }
        scene.competitors[static_cast<size_t>(i)] = pc;
        (void)skinSlot;
    }
}

void MainSceneAssembly::CreateCameras(MainScene& scene) {
    // The camera hangs under the rig at a fixed offset and pitch, so moving the rig alone carries
    // the view along. Its first place is 3.3 up and 6 behind the human's start.
    GameObject* rig = Child("CameraRig", nullptr, StartSpot());
    scene.cameraRig = rig->transform();
    GameObject* game = Child("GameCamera", rig->transform(), CAMERA_OFFSET);
    game->SetTag("MainCamera");
    game->transform()->SetLocalEulerAngles(Vector3(CAMERA_PITCH, 0.0f, 0.0f));
    scene.gameCamera = game->AddComponent<engine::Camera>();
    scene.gameCamera->fieldOfView = 60.0f;
    GameObject* stage = Child("ShopStage", nullptr, SHOP_STAGE);
    // Both preview spots hang under the turntable, so skin and ball turn together. The camera's
    // arm is its sibling, not its child, and therefore doesn't turn with them.
    GameObject* turntable = Child("Turntable", stage->transform());
    scene.shopTurntable = turntable->transform();
    scene.skinPreviewSpot = Child("SkinSpot", turntable->transform())->transform();
    scene.ballPreviewSpot = Child("BallSpot", turntable->transform(), BALL_PREVIEW_SPOT)->transform();
    scene.ballPreviewSpot->SetLocalScale(Vector3(BALL_PREVIEW_SCALE));
    // Neither the arm nor the camera is given a place here; both begin at the stage's origin.
    GameObject* arm = Child("Arm", stage->transform());
    GameObject* shop = Child("ShopCamera", arm->transform());
    scene.shopCamera = shop->AddComponent<engine::Camera>();
    // The stage lies 200 below the match and this range is 40, which keeps the match out of the
    // picture.
    scene.shopCamera->farClipPlane = SHOP_CAMERA_RANGE;
    scene.shopCamera->clearFlags = engine::CameraClearFlags::SolidColor;
    scene.shopCamera->backgroundColor = engine::Color(0.16f, 0.22f, 0.42f, 1.0f);
    // Two cameras exist from the start, so this one begins switched off and leaves the view to the
    // game camera.
    scene.shopCamera->SetEnabled(false);
    scene.shopCameraAnimator = stage->AddComponent<engine::Animator>();
    // If the graph can't be loaded, the animator stays in the scene without a controller, so the
    // pointer in the record is still valid.
    if (auto graph = engine::Resources::Load<engine::AnimatorController>(SHOP_CAMERA_GRAPH))
        scene.shopCameraAnimator->SetController(graph);
    else
        engine::Log::Error("MainScene: the shop camera's graph {} can't be used", SHOP_CAMERA_GRAPH);

    // The sky: two bands far behind the board, coloured by the theme.
    GameObject* sky = Child("Sky", nullptr, Vector3(0.0f, 0.0f, 90.0f));
    // Makes one band under the sky object. The low sorting order draws it behind sprites with a
    // higher one.
    auto band = [&](const char* name, float y, float height) {
        auto* sprite = Child(name, sky->transform(), Vector3(0.0f, y, 0.0f))->AddComponent<engine::SpriteRenderer>();
        sprite->size = engine::Vector2(SKY_WIDTH, height);
        sprite->sortingOrder = -100;
        return sprite;
    };
    // Measured from their centres, the top band covers heights 15 to 75 and the bottom one -10 to
    // 20. The overlap from 15 to 20 leaves no gap between them; keep it when changing either.
    engine::SpriteRenderer* top = band("TopSky", 45.0f, 60.0f);
    engine::SpriteRenderer* bottom = band("BottomSky", 5.0f, 30.0f);
    scene.skyTop = top;
    scene.skyBottom = bottom;
}

void MainSceneAssembly::CreateManagers(MainScene& scene) {
    // Survives scene loads on its own object, as the experiment flags are read once a run.
    scene.abTest = GameObject::Create("AbTestController")->AddComponent<AbTestController>();

    GameObject* managers = GameObject::Create("Managers");
    scene.managers = managers;
    // First on the managers: its links are registered before any manager wakes.
    scene.links = managers->AddComponent<MatchLinks>();
    // The theme manager gets the game camera and the sky bands from CreateCameras, which must have
    // run before.
    scene.themes = managers->AddComponent<ThemeManager>();
    scene.themes->camera = scene.gameCamera;
    if (scene.skyTop) scene.themes->topSky.emplace_back(scene.skyTop);
    if (scene.skyBottom) scene.themes->bottomSky.emplace_back(scene.skyBottom);
    // Without the list, the manager keeps the themes it was created with.
    if (auto themes = engine::Resources::Load<ThemeList>("themes/Themes")) scene.themes->themes = themes->themes;

    scene.customization = managers->AddComponent<CustomizationManager>();
    scene.customization->playerLauncher = scene.playerLauncher;
    // One skin and one ball are entered here, before AddPresentation passes this manager to the
    // presentation setup.
    scene.customization->availableSkins.push_back(PlainSkin::Template(CustomizationManager::DEFAULT_SKIN,
                                                                            engine::Color(0.2f, 0.45f, 0.95f)));
    scene.customization->availableBallls.push_back(MatchTemplates::DefaultBall());
    scene.customization->ballFeverFxPrefab = MatchTemplates::BallFeverFx();
    scene.customization->previewContainer = scene.skinPreviewSpot;
    scene.customization->ballPreviewContainer = scene.ballPreviewSpot;
    // A slot is added even for a missing competitor, as null, so that slot i still belongs to
    // competitor i.
    for (PlayerController* pc : scene.competitors) {
        engine::Transform* slot = pc ? pc->transform()->Find("SkinSlot") : nullptr;
        scene.customization->playerSlots.emplace_back(slot);
    }

    scene.levels = managers->AddComponent<LevelManager>();
    // A failed load leaves ValidatedWorlds null. The error is logged and the build goes on, so
    // users of the list must expect null.
    scene.levels->ValidatedWorlds = engine::Resources::Load<AbTestScriptable>("worlds/WorldList");
    if (!scene.levels->ValidatedWorlds) engine::Log::Error("MainScene: the world list (worlds/WorldList) can't be used");
    scene.levels->levelBoard = scene.board;
    // These two outlets can be set now because their managers already exist. The others wait for
    // LinkSubsystems, as their targets are added later.
    scene.links->stage.Reset(scene.levels);
    scene.links->outfitter.Reset(scene.customization);

    scene.difficulty = managers->AddComponent<DifficultyManager>();

    scene.game = managers->AddComponent<GameManager>();
    // Added in PlayerType order, like the slots above.
    for (PlayerController* pc : scene.competitors) scene.game->players.emplace_back(pc);
}

void MainSceneAssembly::AddPresentation(MainScene& scene) {
    PresentationScene presentation;
    presentation.managers = scene.managers;
    presentation.cameraRig = scene.cameraRig;
    presentation.gameCamera = scene.gameCamera;
    presentation.shopCamera = scene.shopCamera;
    presentation.boardHit = scene.boardAnimators.hit;
    presentation.boardNet = scene.boardAnimators.net;
    presentation.boardHighlight = scene.boardAnimators.highlight;
    // Without a board there is neither score point nor hoop, and both are passed as null. The hoop
    // is simply the object the score point hangs under.
    presentation.boardScorePoint = scene.board ? scene.board->visualTarget.get() : nullptr;
    presentation.hoop = presentation.boardScorePoint ? presentation.boardScorePoint->parent() : nullptr;
    presentation.competitors = scene.competitors;
    presentation.customization = scene.customization;
    PresentationSetup::Install(presentation);
}

// Needs the managers object, used here without a null test, and the components that
// ServiceManagers::Create adds to it. Called earlier, the two lookups below would find nothing and
// leave their outlets empty.
void MainSceneAssembly::LinkSubsystems(MainScene& scene) {
    ServiceLinks::Install();
    auto* services = scene.managers->AddComponent<ServiceLinks>();
    // One ServiceLinks component answers for haptics and for the cohort, both to the match and to
    // the experiment controller.
    scene.links->haptics.Reset(services);
    scene.links->cohort.Reset(services);
    // The experiment flags are read when the controller wakes, before the links do.
    if (scene.abTest) scene.abTest->cohortSource.Reset(services);
    scene.links->achievements.Reset(scene.managers->GetComponent<AchievementManager>());
    scene.links->sessionGems.Reset(scene.managers->GetComponent<PlayerSessionStats>());
    // The planner runs long after the MainScene record is gone, so it captures nothing and finds
    // the current game anew on each call. A missing game, human, launcher or plan gives no swipe
    // instead of an error.
    engine::AutomationDriver::SetThrowPlanner([](const std::string& kind) -> std::optional<engine::ScriptedSwipe> {
        GameManager* game = GameManager::Instance();
        PlayerController* human = game ? game->HumanPlayer() : nullptr;
        // A competitor's launcher may also be a bot's, which can't plan swipes this way; the cast
        // then gives null, just as it does for no launcher.
        auto* launcher = human ? dynamic_cast<PlayerLauncher*>(human->Launcher()) : nullptr;
        if (!launcher) return std::nullopt;
        const auto plan = launcher->PlanSwipe(kind);
        if (!plan) return std::nullopt;
        // The launcher's plan is copied into the automation's own type, field by field in the
        // order from, to, seconds.
        return engine::ScriptedSwipe{plan->from, plan->to, plan->seconds};
    });
}

}  // namespace Korvane::Zintaro
