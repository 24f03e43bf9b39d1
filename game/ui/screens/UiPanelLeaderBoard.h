#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/ui/framework/MView.h"
#include "game/ui/framework/UiPanelType.h"
#include "game/ui/screens/LeaderboardUiEntry.h"

namespace Korvane::Zintaro {

class PlayerLauncher;
class UiManager;

// The current league (name, colour, icon and the gems for completing it) and
// its leaderboard from the top, opened from the menu.
class UiPanelLeaderBoard : public MUI::MView<UiPanelType> {
public:
    static constexpr int ROWS = 11;
    // The icon shown for a league whose icon the vector art does not have.
    static constexpr const char* FALLBACK_LEAGUE_ICON = "trophy";
    static constexpr const char* NEXT_LEAGUE_TEXT = "_TROPHIES_TO_NEXT_LEAGUE";

    engine::Ref<PlayerLauncher> playerLaunccher;
    engine::Ref<UiManager> uiManager;
    std::vector<engine::Ref<LeaderboardUiEntry>> leaderboard;
    engine::Ref<engine::Text> leagueName;
    engine::Ref<engine::Image> leagueColor;
    engine::Ref<engine::Text> leaguePrize;
    engine::Ref<engine::Image> leagueIcon;
    // How many trophies the next league is away.
    engine::Ref<engine::Text> nextLeagueLabel;

    UiPanelType Type() const override { return UiPanelType::Leaderboard; }

    static engine::UiLayoutContract Contract();
    static const engine::UiHandlerTable<UiPanelLeaderBoard>& Handlers();
    void OnLayoutBuilt(const engine::UiLayout& layout);

    void Show() override;
    void Hide() override;
    void OnButtonClose();

    // Shows a league's icon of the vector art on `image` (the fallback icon when it has none).
    static void ShowLeagueIcon(engine::Image* image, const std::string& icon);
};

}  // namespace Korvane::Zintaro
