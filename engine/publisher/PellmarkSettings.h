#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class DataReader;
}

namespace engine::publisher {

// One game of ours advertised on the cross-promotion tile.
struct CrossPromoGame {
    std::string id;
    std::string title;
    std::string tagline;
    std::string color = "#FF7A1AFF";  // the tile's background, "#RRGGBBAA"
};

// How the publisher services behave on this build (data/services/pellmark.json).
// Every member is optional in the file; the defaults below apply.
struct PellmarkSettings {
    struct RewardedVideo {
        bool available = true;         // false: no video is ever ready (as with no ad fill)
        float durationSeconds = 15.0f; // the countdown; watched to its end = reward earned
        float reloadSeconds = 5.0f;    // after a video, the next one is ready this much later
    } rewardedVideo;

    struct Interstitial {
        bool enabled = true;
        float durationSeconds = 5.0f;
        float closableAfterSeconds = 3.0f;  // the close button is offered from then on
        float firstAfterSeconds = 60.0f;    // none in the first minute of a run
        float minIntervalSeconds = 60.0f;   // between the end of one and the next
        float afterRewardedSeconds = 30.0f; // none right after a rewarded video
        int minGamesBetween = 1;            // finished games since the last one
        // Levels the player must have completed (over every run) before the first one.
        int minLevelsCompleted = 0;
        // None straight after this many lost games in a row (0: losses don't matter).
        int noneAfterLossesInARow = 0;
    } interstitial;

    struct Banner {
        bool enabled = true;
        int heightPixels = 150;  // at the 1080 x 1920 reference resolution
        std::string text = "Zintaro";
    } banner;

    struct Consent {
        bool applies = true;  // whether consent rules apply to this player
        bool defaultAnalytics = true;
        bool defaultPersonalisedAds = false;
    } consent;

    // The cohorts the debug menu offers (the empty name, no cohort, comes first on its own).
    std::vector<std::string> cohorts;

    struct CrossPromo {
        bool enabled = true;
        std::vector<CrossPromoGame> games;
    } crossPromo;

    std::string analyticsFile = "analytics.jsonl";  // in the player's data directory

    // Reads the settings; every fault names the file and the field.
    static PellmarkSettings FromJson(const nlohmann::json& json, DataReader& reader);
    // The resource "services/pellmark", or the defaults (with the reason logged).
    static PellmarkSettings LoadOrDefault();
};

}  // namespace engine::publisher
