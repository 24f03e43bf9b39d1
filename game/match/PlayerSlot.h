#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class GameObject;
}

namespace Korvane::Zintaro {

// One slot of a world's path: a standing spot per competitor, the flight time
// of every ball thrown from it and the decorations shown with it.
class PlayerSlot : public engine::Behaviour {
public:
    static constexpr float DEFAULT_BALL_TRAVEL_TIME = 1.5f;

    // One standing spot per competitor, by PlayerType (or start position).
    std::vector<engine::Ref<engine::Transform>> playerSlots;
    float ballTravelTime = DEFAULT_BALL_TRAVEL_TIME;  // seconds
    std::vector<engine::Ref<engine::GameObject>> deco;
    // Design aids, shown only in edit mode.
    std::vector<engine::Ref<engine::GameObject>> debugIcons;
    std::string slotId;

    void OnEnable() override;
    void OnDisable() override;

    void EnableEditMode();
    void DisableEditMode();
    void RefteshEditMode(int layerId);

private:
    void ShowDecorations(bool shown);
};

}  // namespace Korvane::Zintaro
