#pragma once
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/progression/LeagueData.h"

namespace Korvane::Zintaro {

// What the rows of a board show, top to bottom: an entry, or none for the mark
// of ranks left out between the entries above and below it.
using LeaderboardRows = std::vector<std::optional<LeaderboardEntry>>;

// One row of a leaderboard: rank, flag, nick and trophies. The player's own
// row ("YOU") has its own colour and full size; other rows are a little smaller.
// A row may instead show the mark of a gap in the ranks.
class LeaderboardUiEntry : public engine::Behaviour {
public:
    static constexpr float OTHER_ROW_SCALE = 0.95f;
    static constexpr const char* GAP_MARK = "...";

    engine::Ref<engine::Text> positionLabel;
    engine::Ref<engine::Text> playerName;
    engine::Ref<engine::Text> levelId;
    engine::Ref<engine::Image> flag;
    engine::Ref<engine::Image> bck;
    engine::Color normalEntryColor{1.0f, 1.0f, 1.0f, 0.9f};
    engine::Color userEntryColor{1.0f, 0.8f, 0.2f, 1.0f};
    // The entry shown; none while the row marks a gap.
    std::optional<LeaderboardEntry> entry;
    engine::Ref<engine::GameObject> trophyIcon;
    engine::Ref<engine::CanvasGroup> group;

    // The parts of a row built from a layout, found by their names below the
    // row ("Position", "Flag", "Name", "Trophies"); the row's own image is the background.
    static LeaderboardUiEntry* Attach(engine::GameObject* row, engine::Color normal, engine::Color user);

    void Init(const LeaderboardEntry& shown);
    // Marks ranks left out here: no rank, flag or trophies, only the mark.
    void ShowGap();
    bool ShowsGap() const { return !entry; }
    // Hides the row's content while another row lies over it (the player's
    // moving row on the win screen), so the player is never shown twice.
    void SetCovered(bool covered);
    bool IsCovered() const { return group && group->alpha == 0.0f; }
    // Shows `rows` on `entries` from `first` on.
    static void Show(const std::vector<engine::Ref<LeaderboardUiEntry>>& entries, const LeaderboardRows& rows, size_t first = 0);

    // The first `count` rows of `list` (best first) with a mark wherever the
    // ranks of two neighbours do not follow on.
    static LeaderboardRows FromTop(const std::vector<LeaderboardEntry>& list, size_t count);
    // Up to `count` rows ending with list[last], those ranked above it on the
    // rows above, with a mark wherever the ranks of two of them do not follow
    // on (the mark may take the top row).
    static LeaderboardRows EndingWith(const std::vector<LeaderboardEntry>& list, size_t last, size_t count);
};

}  // namespace Korvane::Zintaro
