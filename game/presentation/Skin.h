#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
struct Material;
class MeshRenderer;
}  // namespace engine

namespace Korvane::Zintaro {

// The character model a competitor wears (or the shop shows). Put on a
// competitor, it binds its hands and states to the competitor's throwing rig
// and animation controller and hands over its crown.
class Skin : public engine::Behaviour {
public:
    static constexpr const char* DEFAULT_SKIN_ID = "DefaultSkin";
    // Where a worn skin sits on its competitor, and how big.
    static constexpr float PLAYABLE_Y = -0.03f;
    static constexpr float PLAYABLE_SCALE = 2.0f;

    std::string skinID;
    // The bots' own looks of the default skin: BotA takes entry 0, BotB entry 1.
    std::vector<std::shared_ptr<engine::Material>> enemyMaterials;
    // The model's main renderer (the jersey); every renderer sharing its
    // material changes with it.
    engine::Ref<engine::MeshRenderer> render;
    engine::Ref<engine::GameObject> crownReference;  // hidden until its wearer wins

    // The shop's preview holds its ball in both hands in front of its chest:
    // the point the ball sits on and the hands' targets, in the skin's own
    // space, under CustomizationManager::PREVIEW_HOLD.
    static constexpr engine::Vector3 PREVIEW_HOLD_POINT{0.0f, 0.5f, 0.17f};
    static constexpr float PREVIEW_HAND_SPREAD = 0.115f;  // from the ball's centre to each palm

    // Messages "InitializeAsPlayable" and "InitializeAsPreview" call these.
    void InitializeAsPlayable();
    void InitializeAsPreview();

    void Awake() override;

private:
    void UseMaterial(const std::shared_ptr<engine::Material>& material);
};

}  // namespace Korvane::Zintaro
