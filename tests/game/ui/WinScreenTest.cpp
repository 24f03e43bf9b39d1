// The win screen's leaderboard: which entries its seven rows show around the
// player, the final table of a completed league, and the rows' looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/UiBuilder.h"
#include "game/progression/LeagueManager.h"
#include "game/ui/screens/FlagSprites.h"
#include "game/ui/screens/ScreenLayout.h"
#include "game/ui/screens/UiPanelWin.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;

namespace {

// Eleven rows as the league builds them, the player ("YOU") at `playerPosition`:
// the top three, then the rows from playerPosition - 5 on.
std::vector<LeaderboardEntry> Rows(int playerPosition) {
    std::vector<LeaderboardEntry> rows;
    auto add = [&](int position) {
        const bool me = position == playerPosition;
        // The third value falls by ten a place, so it agrees with the order: 960 at position 4,
        // 880 at position 12.
        rows.emplace_back(FlagRef{}, me ? std::string(LeagueManager::PLAYER_NICK) : "P" + std::to_string(position),
                          1000 - position * 10, position);
    };
    for (int p = 1; p <= 3; ++p) add(p);
    // Starting no lower than 4 avoids repeating the top three. A player at 12 gives 1 to 3 and
    // then 7 onwards; a player at 4 gives an unbroken run from 1.
    for (int p = std::max(4, playerPosition - 5); rows.size() < LeagueManager::LEADERBOARD_ROWS; ++p) add(p);
    return rows;
}

class WinScreen : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(zintaro::test::DataDir().string());
        // A fresh in-memory store gives each test empty preferences and keeps it away from a real
        // save.
        engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
        // Components made inside the scope wake when it ends, at the close of SetUp, so the league
        // data assigned below is in place by then.
        engine::World::ConstructionScope scope(world);
        leagues = engine::GameObject::Create("Leagues")->AddComponent<LeagueManager>();
        leagues->leagueDataScriptable = LeagueDataScriptable::Load();
        engine::Canvas* canvas = engine::UiBuilder::MakeCanvas("Canvas", 100);
        win = ScreenLayout::Build<UiPanelWin>(canvas->transform());
    }
    void TearDown() override { world.Clear(); }

    // What each row shows, "nick@position", or the words of a gap mark.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& row : win->leaderboard)
            out.push_back(row->entry ? row->entry->nick + "@" + std::to_string(row->entry->position) : row->playerName->text);
        return out;
    }
    int StaticRow() const {
        for (size_t i = 0; i < win->leaderboard.size(); ++i)
            if (win->leaderboard[i]->transform() == win->PlayerStaticEntry()) return static_cast<int>(i);
        return -1;
    }

    engine::World world;
    LeagueManager* leagues = nullptr;
    UiPanelWin* win = nullptr;
};

}  // namespace

TEST_F(WinScreen, APlayerAboveSeventhIsShownInPlaceAndFromSeventhOnTheBottomRowUnderThoseAbove) {
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(win->leaderboard.size(), 7u);
    struct Case {
        int position;
        std::vector<std::string> rows;
        int staticRow;
    };
    for (const Case& c : {Case{4, {"P1@1", "P2@2", "P3@3", "YOU@4", "P5@5", "P6@6", "P7@7"}, 3},
                          Case{6, {"P1@1", "P2@2", "P3@3", "P4@4", "P5@5", "YOU@6", "P7@7"}, 5},
                          Case{7, {"P1@1", "P2@2", "P3@3", "P4@4", "P5@5", "P6@6", "YOU@7"}, 6},
                          Case{9, {"P3@3", "P4@4", "P5@5", "P6@6", "P7@7", "P8@8", "YOU@9"}, 6},
                          // Ranks 4 to 6 are not shown: the top row marks them.
                          Case{12, {"...", "P7@7", "P8@8", "P9@9", "P10@10", "P11@11", "YOU@12"}, 6}}) {
        leagues->CurrentLeagueLeaderboard = Rows(c.position);
        win->DrawCurrentLeaderboard();
        EXPECT_EQ(Shown(), c.rows) << "player at " << c.position;
        EXPECT_EQ(StaticRow(), c.staticRow) << "player at " << c.position;
        EXPECT_EQ(win->playerAnimatedEntry->entry->nick, LeagueManager::PLAYER_NICK);
    }
}

TEST_F(WinScreen, ACompletedLeagueTopsThePlayerAndMovesEveryoneElseDownInTheOrderShown) {
    leagues->CurrentLeagueLeaderboard = Rows(12);
    win->DrawCurrentLeaderboard();
    win->keysContainer->SetActive(true);
    win->DrawLeagueCompleteLeaderBoard();
    // The gap mark shown above moves to the bottom: the ranks go on below.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"YOU@1", "P7@2", "P8@3", "P9@4", "P10@5", "P11@6", "..."}));
    EXPECT_EQ(StaticRow(), 0);
    EXPECT_EQ(win->playerAnimatedEntry->entry->position, 1);
    // Its banner stands where the keys were.
    EXPECT_TRUE(win->leaugeCompleteFx->activeSelf());
    EXPECT_FALSE(win->keysContainer->activeSelf());
}

TEST_F(WinScreen, ThePlayersRowHasItsColourAndFullSizeOtherRowsAreSmallerEvenAfterShowingThePlayer) {
    leagues->CurrentLeagueLeaderboard = Rows(4);
    win->DrawCurrentLeaderboard();
    // Rows count from zero, so position 4 is row 3 and row 4 shows P5.
    const LeaderboardUiEntry* me = win->leaderboard[3].get();
    const LeaderboardUiEntry* other = win->leaderboard[4].get();
    EXPECT_FLOAT_EQ(me->transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(other->transform()->localScale().x, LeaderboardUiEntry::OTHER_ROW_SCALE);
    EXPECT_EQ(me->bck->color, me->userEntryColor);
    EXPECT_EQ(other->bck->color, other->normalEntryColor);
    // Were the two colours equal, the checks above would pass without telling the rows apart.
    EXPECT_NE(me->userEntryColor, me->normalEntryColor);
    // The player climbs to the row that showed someone else: it is full size again.
    leagues->CurrentLeagueLeaderboard = Rows(5);
    // The first draw left row 3 at full size and row 4 scaled down. Now they swap roles, so
    // drawing has to set the scale both ways, not just shrink the rows of others.
    win->DrawCurrentLeaderboard();
    EXPECT_FLOAT_EQ(win->leaderboard[4]->transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(win->leaderboard[3]->transform()->localScale().x, LeaderboardUiEntry::OTHER_ROW_SCALE);
}

// The player's moving row lies over the row that shows the player: that row's
// content is hidden, so only one row shows the player, also after a climb.
TEST_F(WinScreen, OnlyOneRowShowsThePlayerBeforeDuringAndAfterTheClimb) {
    auto visiblePlayerRows = [&] {
        int n = 0;
        for (const auto& row : win->leaderboard)
            if (row->entry && row->entry->nick == LeagueManager::PLAYER_NICK && !row->IsCovered()) ++n;
        return n;
    };
    auto coveredRows = [&] {
        int n = 0;
        for (const auto& row : win->leaderboard) n += row->IsCovered() ? 1 : 0;
        return n;
    };
    for (int position : {12, 5, 3}) {  // climbs from the bottom row into the top rows
        SCOPED_TRACE(position);
        leagues->CurrentLeagueLeaderboard = Rows(position);
        win->DrawCurrentLeaderboard();
        EXPECT_EQ(visiblePlayerRows(), 0) << "the player is shown by the moving row alone";
        EXPECT_EQ(coveredRows(), 1) << "every other rank stays visible";
        EXPECT_TRUE(win->leaderboard[static_cast<size_t>(StaticRow())]->IsCovered());
    }
}

// The leaderboard's rows each show their own country's flag, however many are
// painted one after another (a painted picture that is gone may leave its
// address to the next).
TEST(FlagSprites, EachFlagKeepsItsOwnPicture) {
    // Holds all twelve flags for the whole test, so no two of them can share an address.
    std::vector<FlagRef> flags;
    for (int i = 0; i < 12; ++i) {
        auto flag = std::make_shared<FlagImage>();
        flag->countryCode = "F" + std::to_string(i);
        // Runs from 0 to 1 in steps of 1/11, about 23 of 255, so neighbouring flags still differ
        // once colours are stored as bytes.
        const float shade = static_cast<float>(i) / 11.0f;
        flag->stripes = {engine::Color(shade, 0.2f, 1.0f - shade)};
        flags.push_back(flag);
    }
    // Copies of the pixels, not texture pointers: each sprite goes out of scope after its turn,
    // and a later texture could get the same address.
    std::vector<std::vector<uint8_t>> seen;
    for (const FlagRef& flag : flags) {
        const engine::Sprite sprite = FlagSprites::For(flag);
        ASSERT_TRUE(sprite.texture) << flag->countryCode;
        const std::vector<uint8_t>& rgba = sprite.texture->rgba();
        // At least one RGBA pixel is needed for the comparison below to mean anything.
        ASSERT_GE(rgba.size(), 4u);
        for (const auto& other : seen) EXPECT_NE(other, rgba) << flag->countryCode << " shows another flag";
        seen.push_back(rgba);
        // Asked again while the first sprite is still held, the same flag must give that very
        // texture and not an equal copy.
        EXPECT_EQ(FlagSprites::For(flag).texture, sprite.texture) << "the same flag, the same picture";
    }
}
