#include "game/scene/GameScenes.h"

#include "engine/core/GameObject.h"
#include "game/match/Preload.h"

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
}

void GameScenes::BuildMainScene(engine::Scene&) {
    engine::GameObject::Create("Managers");
}

}  // namespace Korvane::Zintaro
