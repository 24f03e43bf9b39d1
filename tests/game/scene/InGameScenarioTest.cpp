// The in-game display in the real game, played headless through the automation driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "engine/automation/AutomationScript.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/levels/LevelManager.h"
#include "game/levels/World.h"
#include "game/match/BaseLauncher.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "app/host/HeadlessGame.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "game/services/ComfortSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "game/presentation/CompetitorLabel.h"
#include "game/presentation/FxManager.h"
#include "game/ui/screens/UiPanelInGame.h"
#include "support/TempDir.h"
#include "support/ScriptedGame.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;

namespace {

// A headless game plays a JSON script, one step a line, and the tests read the in-game display and
// the competitors at chosen moments. The helpers build the options and throw steps and find the
// panel, and RunUntil steps the game until a condition holds or its limit passes. Where a test
// needs saved progress, it writes and closes a prefs file first and hands its path over in the
// options, before the game is constructed. The game must run a few frames before its scene objects
// can be looked up. Screen size, interface scale and the queue of unpainted textures are shared by
// the whole process, so the tests that touch them restore or drain them.
HeadlessGame::Options Game(const std::string& script, int seed = 7) { return zintaro::test::ScriptedGame(script, seed); }

// Each step waits for "armed" before it throws, so the steps cannot overtake the match. The line
// break after each one lets a caller append a further step directly.
std::string Throws(const std::string& kind, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += R"({"until": "armed", "throw": ")" + kind + "\"}\n";
    return out;
}

// Tests call this while the menu is still up and keep the pointer for the whole match. It can come
// back null before the scene is built, so callers assert it or ask again on a later frame.
UiPanelInGame* Panel(HeadlessGame& game) { return game.world().FindObjectOfType<UiPanelInGame>(true); }

// Adds up the enabled markers over the three competitors' rows. An empty marker slot counts as
// zero, because the null check comes before the call.
int LitMarkers(UiPanelInGame* panel) {
    int lit = 0;
    for (PlayerType t : {PlayerType::User, PlayerType::BotA, PlayerType::BotB})
        for (const auto& marker : panel->Row(t)) lit += marker && marker->enabled();
    return lit;
}

}  // namespace

TEST(InGameScenario, TheCancelButtonReturnsToTheMenuWithEveryMarkerOffAndANewMatchSetUp) {
    // The first throw goes out from the menu and starts the match; two more follow as balls are
    // armed. Cancel is pressed half a second after a finished turn, in the middle of the match.
    HeadlessGame game(Game(R"({"until": "panel", "throw": "perfect"})" "\n" + Throws("perfect", 2) +
                           R"({"until": "onPlayerFinishedHisTurn", "timeout": 30}
{"wait": 0.5, "press": "Canvas/InGame/Cancel"}
{"until": "panel", "timeout": 5}
{"wait": 30})"));
    game.RunFor(0.1);
    UiPanelInGame* panel = Panel(game);
    ASSERT_NE(panel, nullptr);
    // A lit marker has to be seen first. Without this wait, the later check for zero would also
    // pass in a match that never lit one.
    ASSERT_TRUE(game.RunUntil([&] { return LitMarkers(panel) > 0; }, 60.0)) << "the scores of the match light markers";
    ASSERT_EQ(game.Count("onGameCanceled"), 0);
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameCanceled") == 1; }, 90.0));
    EXPECT_EQ(game.Count("panel", "name", "InGame"), 1) << "the first swipe switched to the in-game display";
    // Read before the game runs on, so the markers must already be off by the time the cancel
    // event can be seen.
    EXPECT_EQ(LitMarkers(panel), 0);
    // The menu and the next match's set-up get a second to arrive before their events are counted.
    game.RunFor(1.0);
    EXPECT_EQ(game.Count("panel", "name", "Menu"), 2) << "the start and the cancel";
    EXPECT_EQ(game.Count("onGameInitialized"), 2);
    GameManager* manager = GameManager::Instance();
    // The manager is asked after the cancel, so these checks describe the new match: no ball
    // thrown, everyone on slot 0 and holding a ball.
    EXPECT_FALSE(manager->DidPlayerThrowFirstBall());
    for (const auto& member : manager->InGamePlayers) {
        EXPECT_EQ(member->CurrentSlotIndex(), 0) << PlayerTypeName(member->Type);
        EXPECT_TRUE(member->Launcher()->HoldsBall()) << PlayerTypeName(member->Type);
    }
}

TEST(InGameScenario, ASevenSlotWorldAnnouncesStageTwoOfSevenFirstAndTheFinalStageOnTheLastSlot) {
    zintaro::test::TempDir dir("ingame-seven");
    // A player whose progress stands at the first stage of the seven-slot world.
    engine::PlayerPrefs::Open(dir / "prefs.sqlite");
    engine::PlayerPrefs::SetInt("_currentWorldIndex", 4);
    engine::PlayerPrefs::SetInt("NumberOfUnlockedWorlds", 4);
    engine::PlayerPrefs::SetInt("CurrentGlobalLevelId", 14);
    // The store is closed here because the game is given the same file through prefsFile below.
    engine::PlayerPrefs::Close();
    // At one slot a score, the way from slot 0 to slot 6 takes six scores, so nine throws leave
    // three to spare.
    HeadlessGame::Options o = Game(Throws("perfect", 9) + R"({"wait": 60})");
    o.prefsFile = dir / "prefs.sqlite";
    HeadlessGame game(std::move(o));
    game.RunFor(0.2);
    // Slots count from zero, so seven of them end at index 6. The loop below relies on this when
    // it asks for six scores.
    ASSERT_EQ(LevelManager::Instance()->CurrentWorld()->playerSlotPath.size(), 7u);
    UiPanelInGame* panel = Panel(game);
    ASSERT_NE(panel, nullptr);

    // What the notice reads after each of the player's scores, by the slot reached.
    std::vector<std::pair<int, std::string>> notices;
    for (int scores = 1; scores <= 6; ++scores) {
        // The condition accepts a slot beyond the one awaited, and the slot really reached is
        // stored with the text, so a skipped slot would show up in the pairs. A timeout ends the
        // loop early, and the size check after it reports that.
        if (!game.RunUntil([&] { return game.Count("onPlayerFinishedHisTurn", "player", "User") > 0 &&
                                        GameManager::Instance()->HumanPlayer()->CurrentSlotIndex() >= scores; },
                           60.0))
            break;
        // The slot and the label need not change in the same frame, so a few frames pass before
        // the text is read.
        game.RunFor(0.05);
        notices.emplace_back(GameManager::Instance()->HumanPlayer()->CurrentSlotIndex(),
                             panel->inGameNotifficationLabel->text);
    }
    ASSERT_GE(notices.size(), 6u) << "the player reaches the last slot";
    // The notice counts stages from one: slot 1 reads 2/7 and slot 5 reads 6/7. Slot 6 would be
    // 7/7, but the last slot has its own wording.
    EXPECT_EQ(notices[0], (std::pair<int, std::string>{1, "STAGE\n2/7"}));
    EXPECT_EQ(notices[4], (std::pair<int, std::string>{5, "STAGE\n6/7"}));
    EXPECT_EQ(notices[5], (std::pair<int, std::string>{6, "FINAL\nSTAGE"}));
    // The left label repeats the saved global level and the right one is the level after it.
    EXPECT_EQ(panel->currentLevelLabel->text, "14");
    EXPECT_EQ(panel->nextLevelLabel->text, "15");
}

// The stage notice shown after a score, at the largest interface size, lies
// clear of the player's head and body in an upright and in a turned window.
TEST(InGameScenario, TheStageNoticeAtTheLargestInterfaceSizeLiesClearOfThePlayer) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        HeadlessGame game(Game(Throws("perfect", 1) + R"({"wait": 60})"));
        // Size and scale are set before the first frame runs, so the scene is built and laid out
        // with them.
        engine::Screen::width = w;
        engine::Screen::height = h;
        ComfortSettings::SetInterfaceScale(ComfortSettings::MAX_INTERFACE_SCALE);
        UiPanelInGame* panel = nullptr;
        engine::CanvasGroup* notice = nullptr;
        ASSERT_TRUE(game.RunUntil([&] {
            // Panel and notice appear only once frames have run, so both are looked up inside the
            // wait and kept when found.
            if (!panel) panel = Panel(game);
            if (panel && !notice) notice = engine::UiLayout::Get<engine::CanvasGroup>(panel->gameObject(), "Stage");
            return notice && notice->alpha > 0.9f;
        }, 60.0)) << "the notice shows after the first score";
        game.RunFor(0.3);  // past the pop of its clip, at its resting size
        // The canvases are refreshed so that the rectangle read next belongs to the current layout
        // and window size.
        for (engine::Canvas* c : game.world().FindObjectsOfType<engine::Canvas>()) c->Refresh();
        const engine::UiRect r = dynamic_cast<engine::RectTransform*>(notice->transform())->ScreenRect();

        const engine::Transform& body = *GameManager::Instance()->HumanPlayer()->transform();
        const engine::BoundingBox box = *CompetitorLabel::WorldBounds(body);
        const engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        // From the top of the head down to the waist, on the body's axis.
        for (float t : {1.0f, 0.85f, 0.7f, 0.5f}) {
            // The factor runs from the feet (0) to the top of the head (1): for a box from 0 to 2
            // units high, 0.85 gives a height of 1.7.
            const float y = box.min.y + (box.max.y - box.min.y) * t;
            const engine::Vector3 p = camera->WorldToScreenPoint(engine::Vector3(body.position().x, y, body.position().z));
            // A point is covered only when it lies strictly inside on both axes; one exactly on
            // the notice's edge counts as clear.
            EXPECT_FALSE(p.x > r.x && p.x < r.x + r.width && p.y > r.y && p.y < r.y + r.height)
                << "over the player at " << t << " of its height (" << p.x << "," << p.y << "), notice " << r.x << ","
                << r.y << " " << r.width << "x" << r.height;
        }
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= static_cast<float>(w) && r.y + r.height <= static_cast<float>(h))
            << "inside the window";
        // These settings outlive the game object, so they are put back for the next window size
        // and for later tests.
        ComfortSettings::Reset();
        engine::Screen::width = 540;
        engine::Screen::height = 960;
    }
}

TEST(InGameScenario, TheBonusLevelsFirstBallIsTakenFromTheRowThoughItLeavesBeforeThePanelShows) {
    zintaro::test::TempDir dir("ingame-bonus");
    engine::PlayerPrefs::Open(dir / "prefs.sqlite");
    engine::PlayerPrefs::SetInt("_currentWorldIndex", 2);  // the first bonus world of the list
    engine::PlayerPrefs::SetInt("NumberOfUnlockedWorlds", 2);
    engine::PlayerPrefs::Close();
    HeadlessGame::Options o = Game(Throws("perfect", 2) + R"({"wait": 60})");
    o.prefsFile = dir / "prefs.sqlite";
    HeadlessGame game(std::move(o));
    game.RunFor(0.2);
    ASSERT_TRUE(LevelManager::Instance()->IsInBonusLevel());
    UiPanelInGame* panel = Panel(game);
    ASSERT_NE(panel, nullptr);
    // Both launches are awaited through the event count, which also includes the ball that leaves
    // before the panel is up.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onPlayerLaunchedBall") == 2; }, 60.0));
    game.RunFor(0.5);
    const auto& balls = panel->BonusBalls()->Balls();
    ASSERT_EQ(balls.size(), 9u);
    std::vector<bool> shown;
    // A ball taken from the row stays in the list and is recognised by its scale, so anything at
    // half size or below counts as gone.
    for (const auto& b : balls) shown.push_back(b->transform()->localScale().x > 0.5f);
    // Nine balls less two launched leaves seven, and the row empties from its end. Had the early
    // first ball been missed, eight would still show.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, true, true, false, false}));
    EXPECT_TRUE(panel->BonusBalls()->gameObject()->activeInHierarchy());
}

// One colour a competitor: its race row, the band on its shirt, and for a bot
// the name (with a dark rim) and the shape over its head.
TEST(InGameScenario, EachCompetitorsRowShirtBandAndNameShareOneColour) {
    HeadlessGame game(Game(R"({"until": "panel", "throw": "perfect"})" "\n" R"({"wait": 30})"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "InGame") == 1; }, 20.0));
    UiPanelInGame* panel = Panel(game);
    ASSERT_NE(panel, nullptr);
    std::vector<std::vector<uint8_t>> shapes;
    std::vector<engine::Color> colours;
    for (const auto& member : GameManager::Instance()->players) {
        const std::string who(PlayerTypeName(member->Type));
        const auto& row = panel->Row(member->Type);
        ASSERT_FALSE(row.empty());
        // The first marker of the row is the reference; shirt, name and shape are all compared
        // with it.
        colours.push_back(row[0]->color);
        engine::Transform* body = member->transform()->Find(CompetitorLabel::SKIN_SLOT);
        ASSERT_NE(body, nullptr) << who;
        int bands = 0;
        for (const auto* r : body->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            const std::string& part = r->gameObject()->name();
            // Other meshes of the body may have any colour. The count after the loop makes sure
            // both parts were found, since a body without them would otherwise pass unchecked.
            if (part != "Trim" && part != "Collar") continue;
            ++bands;
            EXPECT_EQ(r->sharedMaterial->color, row[0]->color) << who << " " << part;
        }
        EXPECT_EQ(bands, 2) << who << ": the waist band and the collar";
        // The player has no name or shape checked here, so shapes ends with two entries while
        // colours ends with three.
        if (member->Type == PlayerType::User) continue;
        ASSERT_TRUE(member->playeName) << who;
        const auto* label = member->playeName->gameObject()->GetComponent<CompetitorLabel>();
        ASSERT_TRUE(label && label->shape) << who;
        ASSERT_TRUE(label->shape->sprite) << who << ": the row's shape was not painted";
        EXPECT_EQ(label->shape->color, row[0]->color) << who;
        EXPECT_EQ(member->playeName->color, row[0]->color) << who;
        EXPECT_GT(member->playeName->outlineColor.a, 0.5f) << who << ": a name without a rim";
        EXPECT_GT(member->playeName->outlineWidth, 0) << who;
        // The pixels themselves are kept, so two separate sprites with the same picture would
        // still be caught as equal.
        shapes.push_back(label->shape->sprite->pixels());
    }
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_NE(shapes[0], shapes[1]) << "the two bots carry different shapes";
    ASSERT_EQ(colours.size(), 3u);
    // All three pairs are needed: if the first differs from the second and the second from the
    // third, the first and third could still match.
    EXPECT_NE(colours[0], colours[1]);
    EXPECT_NE(colours[1], colours[2]);
    EXPECT_NE(colours[0], colours[2]);
}

// The balls and flags a match shows are chosen at its set-up; only those are
// painted on the idle frames that follow (before the first throw), never the
// rest of the catalogue.
TEST(InGameScenario, OnlyTheBallsAndFlagsOfTheMatchArePaintedAheadAtItsSetUp) {
    HeadlessGame game(Game(R"({"wait": 30})"));
    // The paint queue is shared between tests, so it is drained before this game's first frame.
    // Otherwise leftovers could be painted by the later call and blur what this match asked for.
    engine::Texture::PaintDeferred(std::chrono::seconds(10));  // whatever earlier tests left
    ASSERT_TRUE(game.RunUntil(
        [&] {
            const GameManager* manager = GameManager::Instance();
            // An empty list must not count as ready, because the loop below would then pass
            // without looking at anyone.
            if (!manager || manager->players.empty()) return false;
            for (const auto& member : manager->players)
                if (!member->Launcher() || !member->Launcher()->HoldsBall()) return false;
            return true;
        },
        20.0))
        << "every competitor holds a ball before the first throw";
    // Holds one ball for each competitor and one flag for each bot. The shared pointers keep the
    // textures alive until they are checked again after painting.
    std::vector<std::shared_ptr<engine::Texture>> shown;
    for (const auto& member : GameManager::Instance()->players) {
        const std::string who(PlayerTypeName(member->Type));
        const auto* ball = member->Launcher()->CurrentBall()->GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(ball && ball->sharedMaterial && ball->sharedMaterial->mainTexture) << who;
        shown.push_back(ball->sharedMaterial->mainTexture);
        if (member->Type != PlayerType::User) {
            ASSERT_TRUE(member->flag && member->flag->sprite) << who;
            shown.push_back(member->flag->sprite);
        }
    }
    // Being unpainted here is what ties the painting to the deferred call that follows.
    for (const auto& t : shown) EXPECT_FALSE(t->painted()) << t->name << ": a headless run paints nothing by itself";

    engine::Texture::PaintDeferred(std::chrono::seconds(10));  // the idle frames of a windowed run
    for (const auto& t : shown) EXPECT_TRUE(t->painted()) << t->name;
    const FxManager* fx = FxManager::Instance();
    ASSERT_NE(fx, nullptr);
    // Counts over the whole catalogue of flags, so a flag painted without being in the match is
    // noticed too.
    const auto paintedFlags = std::count_if(fx->flags.begin(), fx->flags.end(), [](const auto& f) { return f->painted(); });
    // One painted flag is enough when both bots carry the same one; two is the most that two bots
    // can need.
    EXPECT_GE(paintedFlags, 1);
    EXPECT_LE(paintedFlags, 2) << "only the bots' flags, of " << fx->flags.size();
}
