/*
 * Fits the presentation onto scene objects that already exist. Install works through a
 * PresentationScene, adding components to its managers and competitors and wiring them together by
 * pointer. Apart from the camera rig, whose pointers are passed on unchecked, a part whose scene
 * object is null is skipped and the rest still goes in. The customization's skins and balls are
 * replaced by built templates only when some could be built.
 */
#include "game/presentation/PresentationSetup.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/match/BaseLauncher.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerLauncher.h"
#include "engine/core/Resources.h"
#include "game/presentation/BallData.h"
#include "game/presentation/BallFactory.h"
#include "game/presentation/BallPainter.h"
#include "game/presentation/CameraRig.h"
#include "game/presentation/CompetitorLabel.h"
#include "game/presentation/EffectData.h"
#include "game/presentation/FirstThrowHint.h"
#include "game/presentation/FlagPainter.h"
#include "game/presentation/FxManager.h"
#include "game/presentation/PresentationLinks.h"
#include "game/presentation/ScreenShoot.h"
#include "game/presentation/SkinFactory.h"
#include "game/presentation/ThrowRig.h"
#include "game/shop/CustomizationManager.h"
#include "game/shop/ItemIcons.h"

namespace Korvane::Zintaro {

namespace {
// Effect names handed to BuildEffect; one it returns null for is left out of the won-match list.
constexpr const char* kLevelDoneFx[] = {"LevelDoneCannonLeft", "LevelDoneCannonRight", "LevelDoneRain"};
constexpr const char* kBoardConfetti = "BoardConfetti";
constexpr float LABEL_SHAPE_SIZE = 0.24f;       // world units, the race shape over a bot's head
constexpr float LABEL_SHAPE_GAP = 0.06f;        // between it and the flag
}  // namespace

// Skins and balls are judged separately, so a failed load of one doesn't hold back the other. The
// fever effect is set in either case.
void PresentationSetup::DressCustomization(CustomizationManager& customization) {
    std::vector<SkinPrefab> skins = SkinFactory::LoadAll();
    std::vector<BallPrefab> balls = BallFactory::LoadAll();
    if (skins.empty()) {
        engine::Log::Error("PresentationSetup: no skin templates could be built; the scene's own stay");
    } else {
        customization.availableSkins = std::move(skins);
    }
    if (balls.empty()) {
        engine::Log::Error("PresentationSetup: no ball templates could be built; the scene's own stay");
    } else {
        customization.availableBallls = std::move(balls);
    }
    customization.ballFeverFxPrefab = BallFactory::FeverFxPrefab();
    // The shop's ball pictures show each ball's own pattern.
    ItemIcons::SetBallPortrait([](const std::string& ballId, int size) -> std::shared_ptr<engine::UiTexture> {
        // The catalogue is asked for on each request; when it can't be loaded or doesn't hold the
        // id, the caller gets a null texture.
        auto catalogue = engine::Resources::Load<BallCatalogue>(BallCatalogue::DATA_PATH);
        const BallLook* look = catalogue ? catalogue->Find(ballId) : nullptr;
        if (!look) return nullptr;
        // The look is copied into the closure: `look` points into the catalogue, which this
        // function's shared pointer may no longer keep alive when the painting runs.
        return engine::UiTexture::Deferred(size, size, [look = *look, size] { return BallPainter::PaintPortrait(look, size); });
    });
}

void PresentationSetup::AddCharacterRig(PlayerController& competitor) {
    engine::Transform* ballPoint = ThrowRig::Build(competitor.gameObject());
    // With no launcher or no ball point, the spawn point stays as the scene set it.
    if (auto* launcher = competitor.GetComponent<BaseLauncher>(); launcher && ballPoint) launcher->spawnPoint = ballPoint;
}

void PresentationSetup::AddNameLabel(PlayerController& competitor, engine::Transform* hoop) {
    // The label component lives on the name's object, so a competitor without a name gets no
    // label, flag link or race shape.
    if (!competitor.playeName) return;
    auto* label = competitor.playeName->gameObject()->AddComponent<CompetitorLabel>();
    label->text = competitor.playeName.get();
    label->flag = competitor.flag.get();
    // The race shape stands left of the flag, on its line; the in-game display
    // paints it with the competitor's row shape and colour.
    if (const engine::SpriteRenderer* flag = competitor.flag.get()) {
        // Half the flag, the gap and half the shape make the distance between the two centres: a
        // flag 0.4 wide gives 0.2 + 0.06 + 0.12 = 0.38 to the left. The flag's local position is
        // reused under the name's transform, which counts on the flag being a direct child of the
        // name object.
        const engine::Vector3 at = flag->transform()->localPosition() -
                                   engine::Vector3(flag->size.x * 0.5f + LABEL_SHAPE_GAP + LABEL_SHAPE_SIZE * 0.5f, 0.0f, 0.0f);
        engine::GameObject* shape = engine::GameObject::Create("Shape", competitor.playeName->transform());
        shape->transform()->SetLocalPosition(at);
        auto* sprite = shape->AddComponent<engine::SpriteRenderer>();
        sprite->billboard = true;
        sprite->size = engine::Vector2(LABEL_SHAPE_SIZE);
        sprite->SetEnabled(false);  // until painted
        label->shape = sprite;
    }
    engine::Transform* skinSlot = competitor.transform()->Find(CompetitorLabel::SKIN_SLOT);
    // A competitor without a skin slot is followed by its own transform, so `body` is set either
    // way.
    label->body = skinSlot ? skinSlot : competitor.transform();
    label->hoop = hoop;
}

std::vector<engine::ParticleSystem*> PresentationSetup::BuildLevelDoneFx(engine::Transform* camera) {
    std::vector<engine::ParticleSystem*> fx;
    if (!camera) return fx;
    for (const char* name : kLevelDoneFx)
        if (engine::ParticleSystem* ps = BuildEffect(name, camera)) fx.push_back(ps);
    return fx;
}

FxManager* PresentationSetup::AddEffects(const PresentationScene& scene) {
    if (!scene.managers) return nullptr;
    auto* fx = scene.managers->AddComponent<FxManager>();
    fx->boardHitAnimator = scene.boardHit;
    fx->boardNetAnimator = scene.boardNet;
    fx->boardHighLightAnimator = scene.boardHighlight;
    if (scene.boardScorePoint) fx->boardScoreConfetti = BuildEffect(kBoardConfetti, scene.boardScorePoint);
    if (scene.gameCamera)
        for (engine::ParticleSystem* ps : BuildLevelDoneFx(scene.gameCamera->transform())) fx->onLevelDoneFx.emplace_back(ps);
    fx->flags = FlagPainter::LoadAll();
    // An empty flag list is logged but doesn't stop the setup: the manager is still returned.
    if (fx->flags.empty()) engine::Log::Error("PresentationSetup: no country flags could be drawn");
    return fx;
}

FirstThrowHint* PresentationSetup::AddFirstThrowHint(const PresentationScene& scene) {
    // PlayerType::User serves as an index here, so whoever fills `competitors` must put the human
    // at that position.
    const PlayerController* human = scene.competitors[static_cast<size_t>(PlayerType::User)];
    auto* launcher = human ? human->GetComponent<PlayerLauncher>() : nullptr;
    if (!scene.managers || !launcher) return nullptr;
    auto* hint = scene.managers->AddComponent<FirstThrowHint>();
    hint->launcher = launcher;
    hint->hoop = scene.boardScorePoint;
    return hint;
}

PresentationSetup::Result PresentationSetup::Install(const PresentationScene& scene) {
    Result result;
    result.camera = CameraRig::Build(scene.cameraRig, scene.gameCamera, scene.shopCamera);
    result.fx = AddEffects(scene);
    if (scene.managers) scene.managers->AddComponent<ScreenShoot>();
    result.hint = AddFirstThrowHint(scene);
    for (PlayerController* competitor : scene.competitors)
        if (competitor) {
            // The rig has to be in place before a skin is initialized as playable, because the
            // skin looks up the rig and the hand targets by name under its competitor.
            AddCharacterRig(*competitor);
            AddNameLabel(*competitor, scene.hoop);
        }
    if (scene.customization) DressCustomization(*scene.customization);
    if (scene.managers) PresentationLinks::Install(*scene.managers);
    return result;
}

}  // namespace Korvane::Zintaro
