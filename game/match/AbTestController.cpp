/*
 * Turns the cohort name into four flags when the controller wakes. The name comes from the source
 * the scene handed over or, failing that, from the scene's links. An empty or unknown name leaves
 * the flags off. Callers outside the class go through the AbTest functions, which also answer
 * false while no controller exists.
 */
#include "game/match/AbTestController.h"

#include "game/match/MatchLinks.h"

namespace Korvane::Zintaro {

std::string AbTestController::PlayerCohort() {
    const PlayerCohortSource* source = MatchLinks::Find(&MatchLinks::cohort);
    return source ? source->PlayerCohort().value_or(std::string()) : std::string();
}

void AbTestController::Awake() {
    // The flags are set only here, so the object must outlive a scene change to keep them.
    engine::DontDestroyOnLoad(gameObject());
    const std::string cohort =
        cohortSource ? cohortSource->PlayerCohort().value_or(std::string()) : PlayerCohort();
    if (cohort == "PlayerRandomPosition") {
        _isPlayerRandomPosition = true;
    } else if (cohort == "HigherRhythm") {
        _isHigherRhythm = true;
    } else if (cohort == "Difficulty1" || cohort == "Difficulty2") {
        // Both names raise the same flag; which table each one uses is decided in
        // DifficultyManager::TableFor.
        _isNewDifficulty = true;
    } else if (cohort == "IsCounterLeague") {
        _isCounterLeague = true;
    }
}

namespace AbTest {
bool IsPlayerRandomPosition() {
    const AbTestController* c = AbTestController::Instance();
    return c && c->IsPlayerRandomPosition();
}
bool IsHigherRhythm() {
    const AbTestController* c = AbTestController::Instance();
    return c && c->IsHigherRhythm();
}
bool IsNewDifficulty() {
    const AbTestController* c = AbTestController::Instance();
    return c && c->IsNewDifficulty();
}
bool IsCounterLeague() {
    const AbTestController* c = AbTestController::Instance();
    return c && c->IsCounterLeague();
}
}  // namespace AbTest

}  // namespace Korvane::Zintaro
