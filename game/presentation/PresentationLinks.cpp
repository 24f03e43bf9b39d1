#include "game/presentation/PresentationLinks.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/match/Ball.h"
#include "game/match/MatchLinks.h"
#include "game/match/PlayerController.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/FxManager.h"
#include "game/presentation/PlayerAnimationController.h"

namespace Korvane::Zintaro {

void PresentationLinks::Install() {
    MatchLinks::setAnimationState = [](PlayerController& competitor, int state) {
        if (auto* animation = competitor.GetComponent<PlayerAnimationController>())
            animation->SetAnimationState(static_cast<AnimationStateType>(state));
    };
    MatchLinks::setCameraTarget = [](PlayerController& human, bool force) {
        if (CameraController* camera = CameraController::Instance()) camera->SetCameraTarget(human.transform(), force);
    };
    MatchLinks::followFinalThrow = [](Ball& ball) {
        if (CameraController* camera = CameraController::Instance()) camera->FollowFinalThrow(ball.transform());
    };
    MatchLinks::shakeCamera = [](int type) {
        if (CameraShake* shake = CameraShake::Instance()) shake->Shake(static_cast<ShakeType>(type));
    };
    MatchLinks::giveRandomFlag = [](PlayerController& bot) {
        FxManager* fx = FxManager::Instance();
        if (fx && bot.flag) bot.flag->sprite = fx->GetFlag();
    };
}

}  // namespace Korvane::Zintaro
