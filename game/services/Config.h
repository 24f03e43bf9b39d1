#pragma once
#include <array>
#include <string_view>

namespace Korvane::Zintaro {

// Fixed values of the reminders and the scene tags of the popup layer.
struct Config {
    static constexpr std::string_view POPUP_CONTAINER_TAG = "PopupContainer";
    static constexpr std::string_view TOOLTIP_CONTAINER_TAG = "TooltipContainer";

    // A switch rather than a constant, so a build or a test can turn reminders off.
    static inline bool NOTIFICATION_ENABLED = true;
    static constexpr int NOTIFICATION_INTERVAL_IN_HOURS = 24;
    static constexpr std::string_view NOTIFICATION_TITLE = "Zintaro";
    // Shown as written, in every language.
    static constexpr std::array<std::string_view, 19> NOTIFICATION_BODY = {
        "Come back and stay ahead of the game!",
        "Your dropping in the leaderboard, come back!!",
        "Defend your position on the leaderboard!",
        "Your rank is in danger! Defend your leaderboard position!",
        "Shoot some hoops and earn some trophies!",
        "Only 1% make it to #1 on the leaderboard!",
        "Only the best will become No.1!",
        "Can you make it to No.1?",
        "The Banana is beating you in the leaderboard!",
        "Hot Dog is winning! Beat him in the leaderboard!",
        "Come back and get your special reward!",
        "Cool costumes are available! Unlock them now!",
        "Only 1% unlocks all the balls!",
        "Can you unlock all costumes?",
        "Your friends are beating your score, claim it back!",
        "New league available! Unlock it now!",
        "New Bonus Game available! PLAY NOW and WIN BIG!",
        "BOOMSHAKALAKA! Someone just passed you! Beat them now!",
        "FROM DOWNTOWN! Show the world what you're made of!",
    };
};

}  // namespace Korvane::Zintaro
