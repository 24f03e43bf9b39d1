/*
 * Passes the match's requests on to the camera, the shake, the animation controller, the name
 * source and the flags. The camera, shake and flag targets are looked up at each call, and a call
 * whose target is absent does nothing, so the match needs no checks of its own. Install creates
 * the component and puts it behind the match's links.
 */
#include "game/presentation/PresentationLinks.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/match/Ball.h"
#include "game/match/PlayerController.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/FxManager.h"
#include "game/presentation/PlayerAnimationController.h"
#include "game/progression/RandomPlayerName.h"

namespace Korvane::Zintaro {

void PresentationLinks::SetCameraTarget(PlayerController& human, bool force) {
    if (CameraController* camera = CameraController::Instance()) camera->SetCameraTarget(human.transform(), force);
}

void PresentationLinks::FollowFinalThrow(Ball& ball) {
    if (CameraController* camera = CameraController::Instance()) camera->FollowFinalThrow(ball.transform());
}

void PresentationLinks::Shake(ShakeType type) {
    if (CameraShake* shake = CameraShake::Instance()) shake->Shake(type);
}

void PresentationLinks::SetAnimationState(PlayerController& competitor, AnimationStateType state) {
    if (auto* animation = competitor.GetComponent<PlayerAnimationController>()) animation->SetAnimationState(state);
}

std::string PresentationLinks::RandomName() { return RandomPlayerName::GetName(); }

void PresentationLinks::GiveRandomFlag(PlayerController& bot) {
    FxManager* fx = FxManager::Instance();
    // Without an FxManager or a flag renderer the bot keeps whatever flag it had.
    if (!fx || !bot.flag) return;
    bot.flag->sprite = fx->GetFlag();
    // Given at the set-up of a match: painted on the idle frame that follows.
    engine::Texture::PaintAhead(bot.flag->sprite);
}

PresentationLinks* PresentationLinks::Install(engine::GameObject& managers) {
    auto* links = managers.AddComponent<PresentationLinks>();
    // MatchLinks has to be on the managers before this runs. Otherwise the component is added and
    // returned, but no link leads to it.
    if (auto* match = managers.GetComponent<MatchLinks>()) {
        // One object stands behind all three links, each seeing it through a different base class.
        match->camera.Reset(links);
        match->animation.Reset(links);
        match->botIdentity.Reset(links);
    }
    return links;
}

}  // namespace Korvane::Zintaro
