/*
 * Builds the small object tree that a competitor throws with and returns the transform that holds
 * the ball. The one-argument Build loads the character data and passes it to the other, which
 * places the hand targets and ball point from the data's throwRig values and then adds the
 * animator.
 */
#include "game/presentation/ThrowRig.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/presentation/CharacterData.h"
#include "game/presentation/PlayerAnimationController.h"

namespace Korvane::Zintaro {

engine::Transform* ThrowRig::Build(engine::GameObject* competitor) {
    auto character = engine::Resources::Load<CharacterData>(CharacterData::DATA_PATH);
    if (!character) {
        engine::Log::Error("ThrowRig: the character data {} can't be used", CharacterData::DATA_PATH);
        return nullptr;
    }
    return Build(competitor, *character);
}

engine::Transform* ThrowRig::Build(engine::GameObject* competitor, const CharacterData& character) {
    if (!competitor) return nullptr;
    // Done before the check for an existing rig, so a competitor that already has the rig but
    // lacks the controller still gets one.
    if (!competitor->GetComponent<PlayerAnimationController>()) competitor->AddComponent<PlayerAnimationController>();
    // The lookup goes by path, so the object names created below must spell out BALL_POINT; if
    // they differed, a second call would build a second rig.
    if (engine::Transform* existing = competitor->transform()->Find(BALL_POINT)) return existing;

    const auto& r = character.throwRig;
    engine::GameObject* rig = engine::GameObject::Create(NAME, competitor->transform());
    engine::GameObject* targets = engine::GameObject::Create("IkTargets", rig->transform());
    // The hands and the ball are children of this object, so their positions are relative to it
    // and moving it shifts all three together.
    targets->transform()->SetLocalPosition(r.targets);
    engine::GameObject* right = engine::GameObject::Create("R", targets->transform());
    right->transform()->SetLocalPosition(r.right);
    right->transform()->SetLocalEulerAngles(r.rightRotation);
    engine::GameObject* left = engine::GameObject::Create("L", targets->transform());
    left->transform()->SetLocalPosition(r.left);
    left->transform()->SetLocalEulerAngles(r.leftRotation);
    engine::GameObject* ball = engine::GameObject::Create("Ball", targets->transform());
    ball->transform()->SetLocalPosition(r.ball);

    auto* animator = rig->AddComponent<engine::Animator>();
    // A missing throw graph is logged but does not stop the build: the ball point is still
    // returned, and the rig just has no controller.
    if (auto controller = engine::Resources::Load<engine::AnimatorController>(character.throwControllerPath)) {
        animator->SetController(controller);
    } else {
        engine::Log::Error("ThrowRig: the throw graph {} can't be used", character.throwControllerPath);
    }
    return ball->transform();
}

}  // namespace Korvane::Zintaro
