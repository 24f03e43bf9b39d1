// The close-up of a won match frames the winner: no bot stands between the
// lens and the winner, in an upright or a turned window.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/host/HeadlessGame.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/presentation/CompetitorLabel.h"
#include "support/ScriptedGame.h"

using namespace Korvane::Zintaro;

namespace {

// One enabled renderer anywhere under the player is enough, and a player with none counts as
// hidden. This reads only the renderers' switches; whether the player is in view is for InShot to
// tell.
bool Shows(const PlayerController& player) {
    for (engine::MeshRenderer* r : player.gameObject()->GetComponentsInChildren<engine::MeshRenderer>())
        if (r->enabled()) return true;
    return false;
}

// Whether any corner of the box lands inside the window in front of the lens.
bool InShot(const engine::Camera& camera, const engine::BoundingBox& box, int w, int h) {
    // The three low bits of i pick the minimum or maximum on each axis, so 0 to 7 visit every
    // corner. For i = 5, binary 101, the corner is max x, min y, max z.
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                                     (i & 4) ? box.max.z : box.min.z);
        const engine::Vector3 p = camera.WorldToScreenPoint(corner);
        // The depth test is needed because a point behind the lens can still project to
        // coordinates within the window.
        if (p.z > 0 && p.x >= 0 && p.x <= static_cast<float>(w) && p.y >= 0 && p.y <= static_cast<float>(h)) return true;
    }
    return false;
}

// Distance along the viewing direction, not in a straight line: for a point 10 ahead and 3 to the
// side it gives 10. A point behind the lens gives a negative value.
float Depth(const engine::Camera& camera, const engine::Vector3& point) {
    const engine::Transform* lens = camera.transform();
    return glm::dot(point - lens->position(), lens->forward());
}

// Plays ten matches, five seeds in each of two window shapes, and samples the close-up of each
// several times. Different seeds are used so that bots end up in different places around the
// winner.
TEST(WinCloseUp, NoBotStandsBetweenTheLensAndTheWinner) {
    int nearBots = 0;  // bots found nearer the lens than the winner, shown or hidden
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        for (int seed : {1, 2, 3, 4, 5}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " seed " + std::to_string(seed));
            // The script throws perfectly until the match ends, then waits without pressing
            // anything, so the result screen is not closed while the samples are taken.
            HeadlessGame game(zintaro::test::ScriptedGame(
                R"({"repeat": [{"until": "armed", "throw": "perfect"}], "stop": "onGameFinished"})"
                "\n{\"wait\": 60}\n",
                seed));
            engine::Screen::width = w;
            engine::Screen::height = h;
            ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameFinished") == 1; }, 200.0));
            // The close-up is of interest only if the human won, because the human is taken as the
            // winner below.
            ASSERT_EQ(game.Count("onGameFinished", "winner", "User"), 1);
            game.RunFor(1.5);  // the rig has swung to the close-up
            PlayerController* winner = GameManager::Instance()->HumanPlayer();
            // Eight samples, from 1.5 s to 5.0 s after the finish; the game advances half a second
            // after each one.
            for (int step = 0; step < 8; ++step, game.RunFor(0.5)) {
                const engine::Camera* camera = engine::Camera::main();
                ASSERT_NE(camera, nullptr);
                // Measured anew at every sample, since the camera and the winner may both have
                // moved.
                const float winnerDepth = Depth(*camera, winner->transform()->position());
                for (const auto& member : GameManager::Instance()->InGamePlayers) {
                    if (member.get() == winner) continue;
                    // A bot level with the winner or farther away cannot cover them. One behind
                    // the lens has a negative depth and passes this line, but InShot rules it out
                    // later.
                    if (Depth(*camera, member->transform()->position()) >= winnerDepth) continue;
                    // Counted before the visibility check, so that a bot hidden for standing in
                    // the way still proves the case arose. The same bot counts again at each
                    // sample.
                    ++nearBots;
                    if (!Shows(*member)) continue;
                    const auto box = CompetitorLabel::WorldBounds(*member->transform());
                    ASSERT_TRUE(box.has_value());
                    EXPECT_FALSE(InShot(*camera, *box, w, h))
                        << "a bot nearer the lens than the winner shows at " << step * 0.5 + 1.5 << " s";
                }
            }
        }
    }
    engine::Screen::width = 540;
    engine::Screen::height = 960;
    EXPECT_GT(nearBots, 0) << "no bot ever stood nearer the lens than the winner: the case went untested";
}

// Hiding a bot for the close-up must not outlast it. The test first makes sure that a bot is
// hidden, then lets the script close the result screens and start a second match.
TEST(WinCloseUp, TheCompetitorsHiddenInTheCloseUpShowAgainInTheNextMatch) {
    // A seed whose close-up in a turned window has a bot nearer the lens than the winner.
    HeadlessGame game(zintaro::test::ScriptedGame(
        R"({"repeat": [{"until": "armed", "throw": "perfect"}], "stop": "onGameFinished"})"
        "\n"
        R"({"until": "buttonShown", "with": {"handler": "OnButtonNoThanks"}, "press": "OnButtonNoThanks"})"
        "\n"
        R"({"until": "buttonShown", "with": {"handler": "OnButtonClosePopup"}, "press": "OnButtonClosePopup"})"
        "\n"
        R"({"until": "panel", "with": {"name": "Menu"}, "throw": "perfect"})"
        "\n"
        R"({"until": "panel", "with": {"name": "InGame"}, "wait": 1.0})"
        "\n{\"wait\": 60}\n",
        3));
    engine::Screen::width = 960;
    engine::Screen::height = 540;
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameFinished") == 1; }, 200.0));
    game.RunFor(3.0);
    PlayerController* human = GameManager::Instance()->HumanPlayer();
    int hidden = 0;
    // Each hidden bot adds one, as true converts to 1; the human is left out.
    for (const auto& member : GameManager::Instance()->InGamePlayers) hidden += member.get() != human && !Shows(*member);
    EXPECT_GT(hidden, 0) << "no bot was hidden in the close-up: the case went untested";
    // The second start event marks the next match. If the script gets stuck on the way, the
    // driver's failure text is printed.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameStarted") == 2; }, 200.0)) << game.driver()->failure();
    game.RunFor(0.5);
    // The players are read afresh from the manager, and this time the human is checked as well.
    for (const auto& member : GameManager::Instance()->InGamePlayers)
        EXPECT_TRUE(Shows(*member)) << PlayerTypeName(member->Type) << " is still hidden in the next match";
    // The window size is shared by the whole process, so the upright size is restored for later
    // tests.
    engine::Screen::width = 540;
    engine::Screen::height = 960;
}

}  // namespace
