#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "game/common/SingletonMB.h"
#include "game/match/DifficultySettings.h"

namespace Korvane::Zintaro {

class PlayerController;

// Decides whether a bot's throw is aimed to score, and moves the player's
// difficulty level after every match: up when the human has won more than
// half of the last matches including this one, down otherwise.
class DifficultyManager : public SingletonMB<DifficultyManager> {
public:
    static inline const std::map<std::string, int> _difficultyDictionnary = {{"Difficulty1", 1},
                                                                             {"Difficulty2", 2}};
    static constexpr int NO_RECORD = 3;
    static constexpr int HUMAN_WON = 1;
    static constexpr int BOT_WON = 0;

    // Should this throw score? Always for the human.
    bool TryToShoot(PlayerController* playerController);
    // The chance in percent that a bot `gap` slots behind the human (negative: ahead) is meant to score.
    float SuccessChance(int gap) const;
    void AdjustDifficulty(PlayerController* winner);

    int CurrentDifficulty() const { return _currentDifficulty; }
    const std::array<int, 2>& History() const { return _history; }
    const DifficultySettings* Settings() const { return _currentSettings.get(); }
    // The table of `cohort`: N = 1 unless the cohort names table 2.
    static int TableFor(const std::string& cohort);
    // The resource of table N: "Difficulty/Difficulty" + N.
    static std::string TablePath(int tableNumber);
    // Loads table N and reads the stored level and history; a stored level
    // beyond the table is brought back into it.
    void LoadSettings(int tableNumber);

    void Awake() override;
    void Start() override;

private:
    engine::Subscription _onGameFinished;
    void ReadStoredProgress();

    std::shared_ptr<const DifficultySettings> _currentSettings;
    int _currentDifficulty = 1;
    std::array<int, 2> _history{NO_RECORD, NO_RECORD};
    bool _loaded = false;
};

}  // namespace Korvane::Zintaro
