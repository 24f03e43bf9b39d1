/*
 * Registers the two scenes with the world and builds the objects of each when the world loads it.
 * The main scene is put together in steps that pass one MainScene record along, each filling in
 * pointers that later steps read. A separate list names the data files worth reading ahead of that
 * work.
 */
#include "game/scene/GameScenes.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/levels/LevelBoard.h"
#include "game/levels/WorldList.h"
#include "game/presentation/BallData.h"
#include "game/presentation/CharacterData.h"
#include "game/presentation/EffectData.h"
#include "game/presentation/SkinData.h"
#include "game/progression/LeagueDataScriptable.h"
#include "game/services/LocalizationController.h"
#include "game/shop/ShopInventoryScriptable.h"
#include "game/match/Preload.h"
#include "game/scene/MainScene.h"
#include "game/scene/ServiceManagers.h"
#include "game/services/PellmarkProxy.h"
#include "game/ui/screens/UiScreens.h"

namespace Korvane::Zintaro {

void GameScenes::Register(engine::World& world) {
    world.RegisterScene(PRELOAD_SCENE, "Preload", &BuildPreloadScene);
    world.RegisterScene(MAIN_SCENE, "Main", &BuildMainScene);
}

void GameScenes::BuildPreloadScene(engine::Scene&) {
    engine::GameObject::Create("Preload")->AddComponent<Preload>();
    engine::GameObject* services = engine::GameObject::Create("PermanentServices");
    services->AddComponent<PermanentObject>();
    services->AddComponent<ForceResolution>();
    services->AddComponent<QualityProfileDetector>();
    ServiceManagers::AddPermanentServices(services);
}

// The order matters. CreateManagers copies pointers to the cameras, sky and competitors, so those
// come first. LinkSubsystems looks up components that ServiceManagers::Create adds to the managers
// object, and would find none if it ran earlier. The record is a local and ends with this
// function, so nothing may keep a pointer to it.
void GameScenes::BuildMainScene(engine::Scene&) {
    MainScene scene;
    MainSceneAssembly::CreateEnvironment(scene);
    MainSceneAssembly::CreateCompetitors(scene);
    MainSceneAssembly::CreateCameras(scene);
    MainSceneAssembly::CreateManagers(scene);
    ServiceManagers::Create(scene);
    MainSceneAssembly::LinkSubsystems(scene);
    MainSceneAssembly::AddPresentation(scene);
    // The board is null when its data could not be loaded, and the screens then get a null score
    // point.
    UiScreens::Create(scene.playerLauncher, scene.managers ? scene.managers->GetComponent<PellmarkProxy>() : nullptr,
                      scene.board ? scene.board->visualTarget.get() : nullptr,
                      ShopStage{scene.shopTurntable, scene.shopCameraAnimator});
}

std::vector<std::string> GameScenes::MainSceneData() {
    std::vector<std::string> data = {std::string(DecorationLibrary::DATA_PATH),
                                     std::string(LeagueDataScriptable::COUNTRIES_PATH),
                                     std::string(ShopInventoryScriptable::RESOURCE_PATH),
                                     EffectLibrary::DATA_PATH,
                                     CharacterData::DATA_PATH,
                                     SkinCatalogue::DATA_PATH,
                                     AccessoryLibrary::DATA_PATH,
                                     BallCatalogue::DATA_PATH};
    // The translation tables, which the first layout's texts are checked against.
    std::vector<std::string> tables;
    // The error code makes a folder that can't be opened an empty range instead of an exception;
    // the list then has no tables.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(engine::Resources::Root()) / LocalizationController::TABLES_FOLDER, ec))
        if (entry.path().extension() == ".json")
            tables.push_back(std::string(LocalizationController::TABLES_FOLDER) + "/" + entry.path().stem().string());
    // Directories are listed in no fixed order, so sorting makes the result the same on each run.
    // A file en.json appears as the tables folder plus "/en", without its extension.
    std::sort(tables.begin(), tables.end());
    data.insert(data.end(), tables.begin(), tables.end());
    for (std::string& layout : UiScreens::Layouts()) data.push_back(std::move(layout));
    return data;
}

}  // namespace Korvane::Zintaro
