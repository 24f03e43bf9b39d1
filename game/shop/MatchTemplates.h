#pragma once
#include <string>

#include "engine/core/Math.h"
#include "game/shop/CustomizationManager.h"

namespace Korvane::Zintaro {

// The match's own templates, built from primitives: balls, the balls' fever
// effects and a plain character for skins that have no model of their own.
struct MatchTemplates {
    static constexpr float BALL_RADIUS = 0.25f;
    static constexpr float BALL_MASS = 0.6f;
    static constexpr float BALL_BOUNCINESS = 0.55f;

    // An orange ball with dark seams (its colours given).
    static BallPrefab MakeBall(const std::string& ballSkinID, engine::Color body, engine::Color seams);
    static BallPrefab DefaultBall();
    static BallFeverFxPrefab BallFeverFx();
    // A capsule body with a sphere head and a hidden crown.
    static SkinPrefab PlainSkin(const std::string& skinID, engine::Color body);
};

// Puts a plain character on its competitor: hands its crown over and colours
// the bots' default look.
class PlainSkin : public engine::Behaviour {
public:
    std::string skinID;
    engine::Ref<engine::GameObject> crown;
    engine::Ref<engine::GameObject> body;

    void Awake() override;
    void InitializeAsPlayable();
};

}  // namespace Korvane::Zintaro
