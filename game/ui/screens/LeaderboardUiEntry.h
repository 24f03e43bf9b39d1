#pragma once
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/progression/LeagueData.h"

namespace Korvane::Zintaro {

// One row of a leaderboard: rank, flag, nick and trophies. The player's own
// row ("YOU") has its own colour and full size; other rows are a little smaller.
class LeaderboardUiEntry : public engine::Behaviour {
public:
    static constexpr float OTHER_ROW_SCALE = 0.95f;

    engine::Ref<engine::Text> positionLabel;
    engine::Ref<engine::Text> playerName;
    engine::Ref<engine::Text> levelId;
    engine::Ref<engine::Image> flag;
    engine::Ref<engine::Image> bck;
    engine::Color normalEntryColor{1.0f, 1.0f, 1.0f, 0.9f};
    engine::Color userEntryColor{1.0f, 0.8f, 0.2f, 1.0f};
    std::optional<LeaderboardEntry> entry;

    // The parts of a row built from a layout, found by their names below the
    // row ("Position", "Flag", "Name", "Trophies"); the row's own image is the background.
    static LeaderboardUiEntry* Attach(engine::GameObject* row, engine::Color normal, engine::Color user);

    void Init(const LeaderboardEntry& shown);
};

}  // namespace Korvane::Zintaro
