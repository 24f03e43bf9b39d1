#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "game/common/SingletonMB.h"

namespace Korvane::Zintaro {

class PlayerCohortSource;

// Reads the player's experiment cohort once, when woken, and exposes it as
// four flags; at most one of them is on.
class AbTestController : public SingletonMB<AbTestController> {
public:
    bool IsPlayerRandomPosition() const { return _isPlayerRandomPosition; }
    bool IsHigherRhythm() const { return _isHigherRhythm; }
    bool IsNewDifficulty() const { return _isNewDifficulty; }
    bool IsCounterLeague() const { return _isCounterLeague; }

    // Where the cohort is read when woken, handed over by the scene before
    // that (the controller outlives the scene); without it, the scene's links.
    engine::InterfaceRef<PlayerCohortSource> cohortSource;

    // The cohort name from the scene's links; empty when there is none.
    static std::string PlayerCohort();

    void Awake() override;

private:
    bool _isPlayerRandomPosition = false;
    bool _isHigherRhythm = false;
    bool _isNewDifficulty = false;
    bool _isCounterLeague = false;
};

// The flags for code that may run without the controller in the scene (all off then).
namespace AbTest {
bool IsPlayerRandomPosition();
bool IsHigherRhythm();
bool IsNewDifficulty();
bool IsCounterLeague();
}  // namespace AbTest

}  // namespace Korvane::Zintaro
