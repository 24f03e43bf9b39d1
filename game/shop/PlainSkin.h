#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/shop/CustomizationManager.h"

namespace Korvane::Zintaro {

// A plain character for skins that have no model of their own: a capsule body
// with a sphere head and a hidden crown. Put on its competitor, it hands its
// crown over and colours the bots' default look.
class PlainSkin : public engine::Behaviour {
public:
    std::string skinID;
    engine::Ref<engine::GameObject> crown;
    engine::Ref<engine::GameObject> body;

    // The template of a plain character of this colour.
    static SkinPrefab Template(const std::string& skinID, engine::Color body);

    void Awake() override;
    void InitializeAsPlayable();
};

}  // namespace Korvane::Zintaro
