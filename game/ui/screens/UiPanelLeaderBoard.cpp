/*
 * Fills the league header and the leaderboard rows, and keeps the launcher off while they are on
 * screen. Contract names the objects the layout has to hold, OnLayoutBuilt binds them to the
 * fields, and Show reads the LeagueManager again at each opening. Show and Hide work as a pair on
 * the launcher, so one without the other leaves it in the wrong state. Closing goes through the
 * UiManager's switch to the menu.
 */
#include "game/ui/screens/UiPanelLeaderBoard.h"

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Localization.h"
#include "engine/ui/VectorArt.h"
#include "game/match/PlayerLauncher.h"
#include "game/progression/LeagueManager.h"
#include "game/ui/screens/ResultButtons.h"
#include "game/ui/screens/UiManager.h"

namespace Korvane::Zintaro {

using engine::UiFieldKind;
using engine::UiLayout;

namespace {
// Contract and OnLayoutBuilt both build their row paths here, which keeps the two in step. Rows
// count from 0, so 11 of them run from "Board/Rows/Row0" to "Board/Rows/Row10".
std::string RowPath(int i) { return "Board/Rows/Row" + std::to_string(i); }
}  // namespace

engine::UiLayoutContract UiPanelLeaderBoard::Contract() {
    engine::UiLayoutContract c{"ui/Leaderboard",
                               Handlers().names(),
                               {{"Header/LeagueColor", UiFieldKind::Image},
                                {"Header/LeagueColor/Icon", UiFieldKind::Image},
                                {"Header/LeagueName", UiFieldKind::Text},
                                {"Header/Prize/Amount", UiFieldKind::Text},
                                {"NextLeague", UiFieldKind::Text},
                                {"Board/PlayerRowColor", UiFieldKind::Image}}};
    // Five entries per row (its image, three texts and the flag), so 11 rows add 55 to the six
    // fixed ones above.
    for (int i = 0; i < ROWS; ++i) {
        c.fields.push_back({RowPath(i), UiFieldKind::Image});
        for (const char* part : {"/Position", "/Name", "/Trophies"}) c.fields.push_back({RowPath(i) + part, UiFieldKind::Text});
        c.fields.push_back({RowPath(i) + "/Flag", UiFieldKind::Image});
    }
    return c;
}

const engine::UiHandlerTable<UiPanelLeaderBoard>& UiPanelLeaderBoard::Handlers() {
    static const auto table = engine::UiHandlerTable<UiPanelLeaderBoard>().On("OnButtonClose", &UiPanelLeaderBoard::OnButtonClose);
    return table;
}

void UiPanelLeaderBoard::OnLayoutBuilt(const engine::UiLayout&) {
    engine::GameObject* root = gameObject();
    leagueColor.Reset(UiLayout::Get<engine::Image>(root, "Header/LeagueColor"));
    leagueIcon.Reset(UiLayout::Get<engine::Image>(root, "Header/LeagueColor/Icon"));
    leagueName.Reset(UiLayout::Get<engine::Text>(root, "Header/LeagueName"));
    leaguePrize.Reset(UiLayout::Get<engine::Text>(root, "Header/Prize/Amount"));
    nextLeagueLabel.Reset(UiLayout::Get<engine::Text>(root, "NextLeague"));
    // The swatch is read only for its colour, which is handed to every row as the player's;
    // without it that colour is white.
    const engine::Image* swatch = UiLayout::Get<engine::Image>(root, "Board/PlayerRowColor");
    const engine::Color user = swatch ? swatch->color : engine::Color::White();
    for (int i = 0; i < ROWS; ++i) {
        engine::GameObject* row = UiLayout::FindObject(root, RowPath(i));
        const engine::Image* bck = row ? row->GetComponent<engine::Image>() : nullptr;
        // Entries are appended, so a second run on the same panel would double the list. The row's
        // ordinary colour is taken from the layout.
        leaderboard.emplace_back(LeaderboardUiEntry::Attach(row, bck ? bck->color : engine::Color::White(), user));
    }
}

void UiPanelLeaderBoard::ShowLeagueIcon(engine::Image* image, const std::string& icon) {
    if (!image) return;
    if (engine::VectorArt::Default().Find(icon)) {
        image->sprite = engine::VectorArt::Default().GetSprite(icon, 128);
        return;
    }
    // Shared by all calls, so each missing icon name is logged once per run, however often the
    // panel opens.
    static std::set<std::string> reported;
    if (reported.insert(icon).second)
        engine::Log::Warning("Leaderboard: the vector art has no league icon '{}'; showing '{}'", icon, FALLBACK_LEAGUE_ICON);
    image->sprite = engine::VectorArt::Default().GetSprite(FALLBACK_LEAGUE_ICON, 128);
}

void UiPanelLeaderBoard::Show() {
    const LeagueManager* leagues = LeagueManager::Instance();
    // Without a league manager the header keeps its previous content, but the panel still opens
    // and the launcher is still switched off.
    if (leagues) {
        const LeagueData& league = leagues->CurrentLeagueData();
        if (leagueName) leagueName->text = league.leagueName;
        if (leagueColor) leagueColor->color = league.leagueColor;
        if (leaguePrize) leaguePrize->text = std::to_string(league.leagueReward);
        ShowLeagueIcon(leagueIcon.get(), league.leagueIcon);
        if (nextLeagueLabel)
            nextLeagueLabel->text = engine::Localization::Format(engine::LocalizedText::Translate(NEXT_LEAGUE_TEXT),
                                                                 {std::to_string(leagues->TrophiesToNextLeague())});
    }
    MView::Show();
    TakePresses(this, true);
    // The swipe is reset before the launcher is disabled; Hide enables it again.
    if (playerLaunccher) {
        playerLaunccher->ResetSwipe();
        playerLaunccher->SetEnabled(false);
    }
    if (!leagues) return;
    // Read afresh: the country lookup may have rebuilt the rows since the last show.
    LeaderboardUiEntry::Show(leaderboard, LeaderboardUiEntry::FromTop(leagues->CurrentLeagueLeaderboard, leaderboard.size()));
}

void UiPanelLeaderBoard::Hide() {
    MView::Hide();
    TakePresses(this, false);
    // Enables the launcher whatever its state was before Show, since that state is not remembered.
    if (playerLaunccher) playerLaunccher->SetEnabled(true);
}

void UiPanelLeaderBoard::OnButtonClose() {
    // A bound manager takes precedence over the global instance; with neither, the press does
    // nothing.
    UiManager* manager = uiManager ? uiManager.get() : UiManager::Instance();
    if (manager) manager->SwitchPanel(UiPanelType::Menu);
}

}  // namespace Korvane::Zintaro
