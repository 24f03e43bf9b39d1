/*
 * Shows used balls by shrinking and turning their images, which stay in the list so that Reset can
 * bring them back.
 */
#include "game/ui/screens/UiBonusBallsContainer.h"

#include "engine/animation/Tween.h"
#include "engine/core/Transform.h"

namespace Korvane::Zintaro {

void UiBonusBallsContainer::SetBalls(std::vector<engine::Image*> images) {
    balls.clear();
    for (engine::Image* image : images) balls.emplace_back(image);
}

void UiBonusBallsContainer::Reset() {
    for (const auto& ball : balls) {
        if (!ball) continue;
        engine::Transform* t = ball->transform();
        // Running tweens are stopped first, or they would go on changing the scale and rotation
        // set below.
        engine::Tween::KillAll(t);
        t->SetLocalScale(engine::Vector3(1.0f));
        t->SetLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void UiBonusBallsContainer::OnBallUsed(int ballsLeft) {
    // The count includes the ball being used: 3 left animates index 2. Counts of 0 or beyond the
    // row are ignored.
    const int index = ballsLeft - 1;
    if (index < 0 || index >= static_cast<int>(balls.size()) || !balls[static_cast<size_t>(index)]) return;
    engine::Transform* t = balls[static_cast<size_t>(index)]->transform();
    engine::Tween::Scale(t, 0.0f, BALL_USED_TIME).SetEase(engine::Ease::InCubic);
    engine::Tween::LocalRotate(t, engine::Vector3(0.0f, 0.0f, BALL_USED_ROTATION), BALL_USED_TIME)
        .SetEase(engine::Ease::InCubic);
}

}  // namespace Korvane::Zintaro
