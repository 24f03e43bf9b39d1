#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/publisher/PellmarkSettings.h"
#include "engine/publisher/PellmarkView.h"

namespace engine::publisher {

enum class ConsentPurpose { Analytics, PersonalisedAds };

// The publisher services the game reaches through static operations: rewarded
// videos and interstitials (simulated, shown as a full-screen overlay with a
// countdown and a close button), a banner strip, analytics events appended as
// JSON lines to a file in the player's data directory, consent, the player's
// experiment cohort with its debug menu, and the cross-promotion tile.
//
// Everything runs on the main thread. Completions and callbacks run either at
// once, inside the call, where the operation says so, or from Update, which
// the game calls once a frame with the real frame time. Each show completes
// exactly once.
//
// Initialize sets the library up; an operation called before it sets it up
// from the game's data (services/pellmark), Application::persistentDataPath and
// a view that draws nothing.
class Pellmark {
public:
    using Properties = std::map<std::string, nlohmann::json>;

    // --- set-up ---
    // `dataDir` empty: analytics are not written to a file. `view` is not owned;
    // null draws nothing (a headless view is used).
    static void Initialize(PellmarkSettings settings, std::filesystem::path dataDir, PellmarkView* view = nullptr);
    // Ends what is in progress, each with its one completion (an advert as
    // closed early), then forgets everything. For the end of the run and tests.
    static void Shutdown();
    static bool IsInitialized();
    static void SetView(PellmarkView* view);
    // Moves countdowns on and delivers waiting callbacks.
    static void Update(float realDeltaSeconds);

    // --- adverts ---
    // Answers at once from the library's state: a video is ready and none is showing.
    static bool IsRewardedVideoAvailable();
    // `onComplete(true)` once the countdown has run out, `onComplete(false)` when
    // the player closed it early. With no video available it runs at once with false.
    static void ShowRewardedVideo(std::function<void(bool)> onComplete, std::string_view placement);
    // Shows an interstitial when the pacing rules allow it (or always, with
    // `ignoreConditions`); `onComplete` runs once when it ends, or at once when
    // none is shown.
    static void ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions = false,
                                 std::optional<std::string> interstitialType = std::nullopt);
    // Shows the banner strip for the rest of the run; `onBannerDisplayed` runs
    // from the next Update when it is shown (not when the banner is disabled).
    static void ShowBanner(std::function<void()> onBannerDisplayed = nullptr);
    static bool IsBannerShown();
    static bool IsShowingOverlay();
    static std::optional<OverlayState> CurrentOverlay();

    // --- cross-promotion ---
    // One of our other games on a tile; `onSuccess` or `onFailure` from the next Update.
    static void ShowCrossPromo(std::function<void()> onSuccess = nullptr, std::function<void()> onFailure = nullptr);
    static void HideCrossPromo();

    // --- analytics ---
    static void TrackCustomEvent(std::string_view eventName, std::optional<Properties> properties = std::nullopt,
                                 std::optional<std::string> type = std::nullopt,
                                 std::optional<std::vector<std::string>> providers = std::nullopt,
                                 std::optional<Properties> contextProperties = std::nullopt);
    static void OnGameStarted();
    static void OnGameFinished(bool levelComplete, float score, std::optional<Properties> properties = std::nullopt,
                               std::optional<Properties> contextProperties = std::nullopt);
    // Every analytics event as the line written for it, also when consent
    // keeps it out of the file (then its "stored" member is false).
    static Event<const nlohmann::json&> onAnalyticsEvent;

    // --- consent ---
    // `callback` runs from the next Update with whether consent rules apply.
    static void RequestGdprApplicability(std::function<void(bool)> callback);
    // Opens the consent settings screen; `onSettingsClosed` runs once when it closes.
    static void ShowGDPRSettings(std::function<void()> onSettingsClosed);
    static bool GetConsent(ConsentPurpose purpose);
    static bool IsShowingGdprSettings();

    // --- experiment cohort ---
    // The player's cohort, empty when in none.
    static std::string GetPlayerCohort();
    // Keeps `cohort` in the store (empty: none). Flags read from the cohort
    // follow at the next start of the game.
    static void SetPlayerCohort(std::string_view cohort);
    static void ShowCohortDebugMenu();
    static bool IsShowingCohortDebugMenu();

    // --- the view's buttons ---
    static void CloseOverlay();
    static void SetConsent(ConsentPurpose purpose, bool granted);
    static void CloseGdprSettings();
    static void SelectCohort(std::string_view cohort);
    static void CloseCohortDebugMenu();
    static void ClickCrossPromo();

    // The store keys the library keeps.
    static constexpr const char* COHORT_KEY = "PELLMARK_COHORT";
    static constexpr const char* CONSENT_ANALYTICS_KEY = "PELLMARK_CONSENT_ANALYTICS";
    static constexpr const char* CONSENT_ADS_KEY = "PELLMARK_CONSENT_ADS";
    static constexpr const char* CROSS_PROMO_NEXT_KEY = "PELLMARK_CROSSPROMO_NEXT";
    // Levels completed (games finished with the level complete), kept for the interstitials' pacing.
    static constexpr const char* LEVELS_COMPLETED_KEY = "PELLMARK_LEVELS_COMPLETED";
};

}  // namespace engine::publisher
