/*
 * Sets up a character model for one of two uses, each started by a message registered in Awake. As
 * a playable skin it finds its competitor among its ancestors, connects hands, throw animator,
 * animation states and crown to it, and recolours the default skin for bots. As a preview it makes
 * its own hold point and hand targets and needs no competitor.
 */
#include "game/presentation/Skin.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/PlayerController.h"
#include "game/presentation/AnimationStateLoaded.h"
#include "game/presentation/AnimationStateThrow.h"
#include "game/presentation/IkController.h"
#include "game/presentation/PlayerAnimationController.h"
#include "game/presentation/ThrowRig.h"
#include "game/shop/CustomizationManager.h"

namespace Korvane::Zintaro {

void Skin::Awake() {
    RegisterMessage("InitializeAsPlayable", [this] { InitializeAsPlayable(); });
    RegisterMessage("InitializeAsPreview", [this] { InitializeAsPreview(); });
}

void Skin::InitializeAsPlayable() {
    // The competitor is the skin's parent, or the nearest ancestor that is a
    // competitor when the skin hangs on a slot object inside it.
    engine::Transform* parent = transform()->parent();
    PlayerController* player = parent ? parent->gameObject()->GetComponentInParent<PlayerController>() : nullptr;
    // Without a PlayerController above it, the direct parent stands in: rig and states are still
    // bound, but the crown and the bot colours are skipped.
    engine::Transform* competitor = player ? player->transform() : parent;
    if (!competitor) {
        engine::Log::Error("Skin {}: a playable skin needs a competitor as its parent", skinID);
        return;
    }
    if (auto* ik = GetComponent<IkController>()) {
        ik->rightHandTarget = competitor->Find(ThrowRig::RIGHT_HAND_TARGET);
        ik->leftHandTarget = competitor->Find(ThrowRig::LEFT_HAND_TARGET);
    }
    engine::Transform* rig = competitor->Find(ThrowRig::NAME);
    // Both states get the competitor's shared throw animator, or null when there is no rig. This
    // happens before the Loaded state is entered below, so that state already has its animator.
    engine::Animator* throwAnimator = rig ? rig->gameObject()->GetComponent<engine::Animator>() : nullptr;
    if (auto* loaded = GetComponent<AnimationStateLoaded>()) loaded->throwAnimator = throwAnimator;
    if (auto* thrown = GetComponent<AnimationStateThrow>()) thrown->throwAnimator = throwAnimator;

    transform()->SetLocalPosition(engine::Vector3(0.0f, PLAYABLE_Y, 0.0f));
    transform()->SetLocalScale(engine::Vector3(PLAYABLE_SCALE));

    engine::GameObject* owner = competitor->gameObject();
    if (auto* animation = owner->GetComponent<PlayerAnimationController>()) {
        // The order matters: Initialize collects the states from the container, and
        // SetAnimationState can only enter a state that has been collected.
        animation->animationStatesContainer = gameObject();
        animation->Initialize();
        animation->SetAnimationState(AnimationStateType::Loaded);
    }
    if (player) player->crown = crownReference;

    if (skinID == DEFAULT_SKIN_ID && player && player->Type != PlayerType::User) {
        // BotA takes entry 0 and the other bot entry 1. With a single material in the list, the
        // second bot keeps the default jersey.
        const size_t index = player->Type == PlayerType::BotA ? 0 : 1;
        if (index < enemyMaterials.size()) UseMaterial(enemyMaterials[index]);
    }
}

void Skin::InitializeAsPreview() {
    engine::GameObject* hold = engine::GameObject::Create(CustomizationManager::PREVIEW_HOLD, transform());
    hold->transform()->SetLocalPosition(PREVIEW_HOLD_POINT);
    engine::GameObject::Create(CustomizationManager::PREVIEW_HOLD_BALL, hold->transform());
    engine::GameObject* right = engine::GameObject::Create("R", hold->transform());
    // The hands are placed relative to the hold point, so in the skin's space the right one ends
    // at (0.115, 0.5, 0.17) and the left one at (-0.115, 0.5, 0.17).
    right->transform()->SetLocalPosition(engine::Vector3(PREVIEW_HAND_SPREAD, 0.0f, 0.0f));
    right->transform()->SetLocalEulerAngles(engine::Vector3(0.0f, 0.0f, 90.0f));  // palm inwards, onto the ball
    engine::GameObject* left = engine::GameObject::Create("L", hold->transform());
    left->transform()->SetLocalPosition(engine::Vector3(-PREVIEW_HAND_SPREAD, 0.0f, 0.0f));
    left->transform()->SetLocalEulerAngles(engine::Vector3(0.0f, 0.0f, -90.0f));
    if (auto* ik = GetComponent<IkController>()) {
        ik->rightHandTarget = right->transform();
        ik->leftHandTarget = left->transform();
        // Current and target weight are set together; with only the target at 1, the current
        // weight would still start from its old value.
        ik->_currentHandIkWeight = ik->_targetHandIkWeight = 1.0f;  // held from the first frame
    }
}

void Skin::UseMaterial(const std::shared_ptr<engine::Material>& material) {
    if (!render || !render->sharedMaterial || !material) return;
    // Every part of the jersey shares the main renderer's material (or one of its name).
    const std::shared_ptr<engine::Material> old = render->sharedMaterial;
    // `old` is held apart from `render` because the loop also changes the main renderer, after
    // which render->sharedMaterial would no longer be the material to compare with. Names are
    // compared only when not empty, or all unnamed materials would count as the jersey's.
    for (engine::MeshRenderer* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
        if (r->sharedMaterial == old || (r->sharedMaterial && !old->name.empty() && r->sharedMaterial->name == old->name))
            r->SetMaterial(material);
}

}  // namespace Korvane::Zintaro
