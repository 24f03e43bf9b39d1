#pragma once
#include <memory>
#include <vector>

#include "game/match/Ball.h"

namespace Korvane::Zintaro {

struct BallCatalogue;
struct BallLook;

// Builds the ball templates from ball data: a textured sphere with its
// collider and rigid body (kinematic and without gravity until launched), its
// trail and the puff it leaves; and the fever effects every ball carries.
class BallFactory {
public:
    static constexpr const char* TRAIL = "Trail";
    static constexpr const char* LEVEL1_FX = "BallLevel1";
    static constexpr const char* FEVER_FX = "BallFever";
    static constexpr const char* LEVEL1_IN_HAND_FX = "BallLevel1InHand";
    static constexpr const char* FEVER_IN_HAND_FX = "BallFeverInHand";
    static constexpr const char* PUFF_FX = "BallPuff";

    // The template of one ball; its mesh, picture and material are made with it
    // and shared by every ball built from it.
    static BallPrefab MakePrefab(std::shared_ptr<const BallLook> look, std::shared_ptr<const BallCatalogue> catalogue);
    // Every ball of the data, in catalogue order; empty when the data can't be used.
    static std::vector<BallPrefab> LoadAll();
    static BallFeverFxPrefab FeverFxPrefab();
};

}  // namespace Korvane::Zintaro
