/*
 * Drives the in-game panel with landed throws and reads back what the player would see: race
 * markers, the stage notice, level numbers, the bonus counters and the praise label. In the
 * fixture tests a result is landed on a launcher, the match reacts, and frames are run where an
 * animation has to finish before its result is read. The panel comes from the layout data and its
 * words from a translator shared by the whole process, so the resource root and the translator are
 * set first and the translator is cleared afterwards. The remaining tests call the panel's static
 * functions or load its data without a match.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/TweenManager.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/common/GameConfig.h"
#include "game/levels/WorldList.h"
#include "game/match/MatchFixture.h"
#include "game/match/PlayerLauncher.h"
#include "game/ui/screens/ScreenLayout.h"
#include "game/ui/screens/UiPanelInGame.h"

using namespace engine;
using namespace Korvane::Zintaro;
using namespace Korvane::Zintaro::Testing;
using R = ThrowResult;

namespace {

// The in-game panel over the real match objects (a code-built world and fake launchers).
class InGamePanel : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        runtime.AddSystem(&animation);
        runtime.AddSystem(&tweens);
        Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
        ASSERT_TRUE(texts.Load(std::filesystem::path(ZINTARO_TEST_DATA_DIR) / "localization"));
        texts.SetCurrentLanguage("en");
        // The function captures this fixture, so TearDown clears it before the texts it reads are
        // destroyed.
        LocalizedText::SetTranslator([this](std::string_view key) { return texts.GetText(key); });
    }
    void TearDown() override {
        LocalizedText::SetTranslator(nullptr);
        MatchFixture::TearDown();
    }

    // The panel as the game builds it: from data/ui/InGame.json, with the game's texts.
    void BuildPanel() {
        engine::World::ConstructionScope scope(world);
        GameObject* root = GameObject::Create<RectTransform>("Canvas");
        root->AddComponent<Canvas>();
        panel = ScreenLayout::Build<UiPanelInGame>(root->transform());
        ASSERT_NE(panel, nullptr);
        panel->fadeinTime = 0.0f;
        panel->HideImmediately();  // as the panel controller does before the panel wakes
    }

    // As in the game: the panel exists before the first match is set up, and
    // is shown when the match starts.
    void Start(std::vector<WorldPrefab> worlds) {
        BuildPanel();
        Build(std::move(worlds));
        panel->Show();
        Frame();
    }

    // Collects the indices of the enabled markers from first to last, so the result can be
    // compared with an ascending list; {0, 1} means the first two places are lit.
    std::vector<int> Lit(PlayerType type) {
        std::vector<int> lit;
        const auto& row = panel->Row(type);
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i]->enabled()) lit.push_back(static_cast<int>(i));
        return lit;
    }

    // Lands one throw for each competitor, the player first, and lets the match settle once, after
    // all three landings.
    void Round(R user, R botA, R botB) {
        L(PlayerType::User).Land(user);
        L(PlayerType::BotA).Land(botA);
        L(PlayerType::BotB).Land(botB);
        Settle();
    }

    AnimationSystem animation{world};
    TweenManager tweens;
    Localization texts;
    UiPanelInGame* panel = nullptr;
};

}  // namespace

TEST(InGameStageText, SlotsBeforeTheLastCountStagesAndTheLastIsFinalInTheCurrentLanguage) {
    Localization texts;
    ASSERT_TRUE(texts.Load(std::filesystem::path(ZINTARO_TEST_DATA_DIR) / "localization"));
    LocalizedText::SetTranslator([&](std::string_view key) { return texts.GetText(key); });
    struct Case {
        const char* language;
        int k, n;
        const char* text;
    };
    // The slot k counts from zero and the label from one, so slot 1 of 7 reads 2/7 and slot 5
    // reads 6/7. The last slot, 6 of 7, is the final stage, and so is 7, one past the end.
    for (const Case& c : {Case{"en", 1, 7, "STAGE\n2/7"}, Case{"en", 5, 7, "STAGE\n6/7"}, Case{"en", 6, 7, "FINAL\nSTAGE"},
                          Case{"en", 7, 7, "FINAL\nSTAGE"}, Case{"en", 1, 3, "STAGE\n2/3"}, Case{"en", 2, 3, "FINAL\nSTAGE"},
                          Case{"de", 1, 5, "ETAPPE\n2/5"}, Case{"de", 4, 5, "LETZTE\nETAPPE"},
                          Case{"ja", 2, 5, "\u30B9\u30C6\u30FC\u30B8\n3/5"}}) {
        texts.SetCurrentLanguage(c.language);
        EXPECT_EQ(UiPanelInGame::StageText(c.k, c.n), c.text) << c.language << " " << c.k << " of " << c.n;
    }
    LocalizedText::SetTranslator(nullptr);
}

TEST(InGamePraiseTilt, TheTiltRangeFollowsTheSideTheBoardStandsOn) {
    struct Case {
        float boardX;
        int lowest, highest;  // every whole degree between them is drawn, nothing outside
    };
    Random::InitState(7);
    // The limits themselves, -1 and 1, still belong to the middle range of -10 to 9; just past the
    // right one, 1.01 already draws from 0 to 44.
    for (const Case& c : {Case{-1.5f, -44, 0}, Case{1.01f, 0, 44}, Case{-1.0f, -10, 9}, Case{1.0f, -10, 9},
                          Case{0.0f, -10, 9}}) {
        std::set<int> seen;
        // The widest range has 45 values, so 4000 draws give each about 89 chances to appear.
        for (int i = 0; i < 4000; ++i) seen.insert(UiPanelInGame::DrawTilt(c.boardX));
        EXPECT_EQ(*seen.begin(), c.lowest) << c.boardX;
        EXPECT_EQ(*seen.rbegin(), c.highest) << c.boardX;
        // Lowest and highest fix the ends and the count shows there is no gap: 44 - 0 + 1 = 45
        // different values, or 9 + 10 + 1 = 20 in the middle range.
        EXPECT_EQ(static_cast<int>(seen.size()), c.highest - c.lowest + 1) << c.boardX;
    }
}

TEST_F(InGamePanel, ASevenSlotWorldCountsStagesFromTheFirstScoreToTheFinalSlot) {
    Start({TestWorld("Seven", 7, false)});
    Round(R::Scored, R::Missed, R::Missed);
    EXPECT_EQ(P(PlayerType::User).CurrentSlotIndex(), 1);
    EXPECT_EQ(panel->inGameNotifficationLabel->text, "STAGE\n2/7");
    for (int k = 2; k <= 5; ++k) Round(R::Scored, R::Missed, R::Missed);
    EXPECT_EQ(panel->inGameNotifficationLabel->text, "STAGE\n6/7");
    Round(R::Scored, R::Missed, R::Missed);
    EXPECT_EQ(P(PlayerType::User).CurrentSlotIndex(), 6);
    EXPECT_EQ(panel->inGameNotifficationLabel->text, "FINAL\nSTAGE");
    // Six scores light places 0 to 5; the final slot, where the player now stands, stays dark
    // because no ball has been scored from it yet.
    EXPECT_EQ(Lit(PlayerType::User), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(InGamePanel, EachScoreLightsTheMarkerOfItsCompetitorsRowAndAMissNothing) {
    Start({TestWorld("Five", 5, false)});
    // A placeholder that a stage notice would overwrite, so an unwanted notice shows up in the
    // check below.
    panel->inGameNotifficationLabel->text = "untouched";
    Round(R::Missed, R::Scored, R::Missed);
    EXPECT_EQ(Lit(PlayerType::User), std::vector<int>{});
    EXPECT_EQ(Lit(PlayerType::BotA), std::vector<int>{0});
    EXPECT_EQ(Lit(PlayerType::BotB), std::vector<int>{});
    EXPECT_EQ(panel->inGameNotifficationLabel->text, "untouched");  // only the player's scores announce a stage
    Round(R::Scored, R::Scored, R::Scored);
    EXPECT_EQ(Lit(PlayerType::User), std::vector<int>{0});
    EXPECT_EQ(Lit(PlayerType::BotA), (std::vector<int>{0, 1}));
    EXPECT_EQ(Lit(PlayerType::BotB), std::vector<int>{0});
}

TEST_F(InGamePanel, RowsAreAsLongAsThePathAndShowTheLevels) {
    PlayerPrefs::SetInt("CurrentGlobalLevelId", 12);
    Start({TestWorld("Four", 4, false)});
    for (const auto& row : panel->progressSlots) {
        int shown = 0;
        // activeSelf adds 1 for a shown slot and 0 for a hidden one, so places beyond the path's
        // four must be hidden for the sum to be 4.
        for (const auto& slot : row) shown += slot->activeSelf();
        EXPECT_EQ(shown, 4);
    }
    EXPECT_TRUE(panel->progressContainer->activeSelf());
    EXPECT_FALSE(panel->BonusBalls()->gameObject()->activeSelf());
    EXPECT_FALSE(panel->BonusGems()->gameObject()->activeSelf());
    EXPECT_EQ(panel->currentLevelLabel->text, "12");
    EXPECT_EQ(panel->nextLevelLabel->text, "13");
}

TEST_F(InGamePanel, TheCancelButtonTurnsEveryMarkerOffAndSetsUpANewMatch) {
    Start({TestWorld("Five", 5, false)});
    game->OnPlayerStartedGame();
    Round(R::Scored, R::Scored, R::Scored);
    Round(R::Scored, R::Missed, R::Scored);
    // Without lit markers before the button is pressed, the empty rows checked afterwards would
    // prove nothing.
    ASSERT_FALSE(Lit(PlayerType::BotB).empty());
    UiLayout::Get<Button>(panel->gameObject(), "Cancel")->Press();
    for (PlayerType t : {PlayerType::User, PlayerType::BotA, PlayerType::BotB}) {
        EXPECT_EQ(Lit(t), std::vector<int>{}) << PlayerTypeName(t);
        EXPECT_EQ(P(t).CurrentSlotIndex(), 0);
        EXPECT_TRUE(L(t).Holding()) << "a new match hands every competitor a ball";
    }
    EXPECT_FALSE(game->DidPlayerThrowFirstBall());
}

TEST_F(InGamePanel, TheBonusLevelCountsBallsFromTheEndAndGemsBySlot) {
    // Start is not used here because it shows the panel at once, and the first launch has to come
    // before Show.
    BuildPanel();
    Build({TestWorld("Bonus", 10, true)});
    // The first ball leaves the hand while the menu is still fading out: the
    // panel is shown after it, and the ball stays used.
    PlayerLauncher::onPlayerLaunchedBall.Raise();  // nine balls left at the first launch
    Frames(3);
    panel->Show();
    Frame();
    EXPECT_FALSE(panel->progressContainer->activeSelf());
    ASSERT_TRUE(panel->BonusBalls()->gameObject()->activeSelf());
    EXPECT_EQ(panel->BonusGems()->Text()->text, "0");
    const auto& balls = panel->BonusBalls()->Balls();

    L(PlayerType::User).Land(R::Scored);
    Frames(30);
    // A launch that leaves n balls takes the ball at index n - 1: nine left removes index 8 and
    // leaves index 7 at full size.
    EXPECT_NEAR(balls[8]->transform()->localScale().x, 0.0f, 1e-4f);
    EXPECT_NEAR(balls[7]->transform()->localScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(panel->BonusGems()->Text()->text, std::to_string(GameConfig::BONUS_GAME_REWARD_PER_SLOT[0]));
    Settle();
    L(PlayerType::User).Land(R::Missed);
    Settle();
    L(PlayerType::User).Land(R::Scored);
    // The miss between the two scores pays nothing and does not use up a slot, so the second score
    // earns the reward at index 1, not 2.
    EXPECT_EQ(panel->BonusGems()->Amount(),
              GameConfig::BONUS_GAME_REWARD_PER_SLOT[0] + GameConfig::BONUS_GAME_REWARD_PER_SLOT[1]);
    EXPECT_EQ(Lit(PlayerType::User), std::vector<int>{}) << "a bonus level lights no marker";

    panel->BonusBalls()->OnBallUsed(1);  // the last launch takes the first ball
    panel->BonusBalls()->OnBallUsed(0);  // nothing to take
    Frames(30);
    EXPECT_NEAR(balls[0]->transform()->localScale().x, 0.0f, 1e-4f);
    // The sizes are checked without a frame in between, so Reset must set them directly instead of
    // animating them back.
    panel->BonusBalls()->Reset();
    for (const auto& b : balls) EXPECT_NEAR(b->transform()->localScale().x, 1.0f, 1e-4f);
}

TEST_F(InGamePanel, ThePraiseLabelStandsWhereTheBoardIsSeenTiltedByItsSide) {
    Start({TestWorld("Five", 5, false)});
    GameObject* board = nullptr;
    {
        engine::World::ConstructionScope scope(world);
        GameObject* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        board = GameObject::Create("Board");
    }
    panel->boardPosition = board->transform();
    RectTransform* label = panel->uiLabelContainer.get();
    // A negative tilt can come back as its positive equivalent: 350 is above 180 and becomes -10.
    auto tilt = [&] {
        float z = label->localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    };

    // Straight ahead of the camera: the centre of the canvas, a slight tilt.
    board->transform()->SetPosition({0.0f, 0.0f, 10.0f});
    Round(R::Scored, R::Missed, R::Missed);
    EXPECT_NEAR(label->anchoredPosition.x, 0.0f, 0.5f);
    EXPECT_NEAR(label->anchoredPosition.y, 0.0f, 0.5f);
    // At x = 0 the draw is a whole number from -10 to 9; the half degree on either side allows for
    // rounding in the rotation.
    EXPECT_TRUE(tilt() > -10.5f && tilt() < 9.5f) << tilt();
    std::set<std::string> praise;
    for (const auto& key : panel->labelTexts) praise.insert(texts.GetText(key));
    EXPECT_EQ(praise.count(panel->uiFeeddbackLabel->text), 1u) << panel->uiFeeddbackLabel->text;

    // Up and to the right: right of and above the centre, tilted by 0 to 44 degrees.
    board->transform()->SetPosition({3.0f, 2.0f, 10.0f});
    // The board now stands at x = 3, past the limit of 1, so the tilt comes from the right-hand
    // range.
    Round(R::Scored, R::Missed, R::Missed);
    EXPECT_GT(label->anchoredPosition.x, 50.0f);
    EXPECT_GT(label->anchoredPosition.y, 50.0f);
    EXPECT_TRUE(tilt() > -0.5f && tilt() < 44.5f) << tilt();
}

TEST(InGameLayout, TheLayoutAndThePraiseTextsLoadWithEveryKeyInEveryLanguage) {
    Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
    Localization texts;
    ASSERT_TRUE(texts.Load(std::filesystem::path(ZINTARO_TEST_DATA_DIR) / "localization"));
    ASSERT_EQ(texts.Languages().size(), 8u);
    std::vector<std::string> errors, keys;
    EXPECT_NE(UiLayout::Load(UiPanelInGame::Contract(), &texts, errors), nullptr);
    EXPECT_TRUE(UiPanelInGame::LoadPraiseTexts(&texts, keys, errors));
    // Comparing with an empty list instead of testing empty() prints the collected messages when
    // the check fails.
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_GE(keys.size(), 3u);
}

TEST(InGameLayout, APraiseKeyMissingInALanguageNamesTheFileTheEntryAndTheLanguage) {
    Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
    Localization texts;
    // English is registered without any texts, so the first praise key is already missing and the
    // first error concerns entry 0.
    texts.AddLanguage({"en", "English", true}, {});
    std::vector<std::string> errors, keys;
    EXPECT_FALSE(UiPanelInGame::LoadPraiseTexts(&texts, keys, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("InGamePraise.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("labelTexts[0]"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("en.json"), std::string::npos) << errors[0];
}

TEST_F(InGamePanel, EveryRowHasAMarkerForEverySlotOfTheLongestRaceOfTheGamesWorlds) {
    Build({TestWorld("Five", 5, false)});
    BuildPanel();
    auto worlds = Resources::Load<AbTestScriptable>("worlds/WorldList");
    ASSERT_TRUE(worlds);
    int longest = 0;
    for (const WorldPrefab& w : worlds->availableWorldPrefabs)
        if (!w.info.IsBonusWorld) longest = std::max(longest, w.info.slotCount);
    // With no race world found the longest would stay 0 and rows of any length would pass.
    ASSERT_GT(longest, 0);
    for (PlayerType t : {PlayerType::User, PlayerType::BotA, PlayerType::BotB})
        EXPECT_GE(static_cast<int>(panel->Row(t).size()), longest) << PlayerTypeName(t);
}

TEST_F(InGamePanel, ANoticeCutShortByTheEndOfAMatchIsGoneWhenTheNextMatchShowsThePanel) {
    Start({TestWorld("Five", 5, false)});
    Round(R::Scored, R::Missed, R::Missed);
    Frames(20);  // the notice and the praise are in full view
    auto alpha = [&](const char* path) { return UiLayout::Get<CanvasGroup>(panel->gameObject(), path)->alpha; };
    // Both labels must be visible first; otherwise their being hidden at the end would say nothing
    // about the interruption.
    ASSERT_GT(alpha("Stage"), 0.9f);
    ASSERT_GT(alpha("PraiseHolder/Praise"), 0.9f);
    panel->HideImmediately();  // the match ends and another screen takes over
    Frames(5);
    panel->Show();
    Frames(5);
    EXPECT_EQ(alpha("Stage"), 0.0f);
    EXPECT_EQ(alpha("PraiseHolder/Praise"), 0.0f);
}
