#pragma once
#include <array>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/levels/LevelManager.h"
#include "game/progression/LeagueData.h"
#include "game/shop/PopupGemCounter.h"
#include "game/ui/framework/MView.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UiPanelType.h"
#include "game/ui/screens/LeaderboardUiEntry.h"

namespace Korvane::Zintaro {

class UiPanelWin;
class UiWorldBar;

// On the league-complete banner: its "Win" clip ends by calling OnAnimationDone,
// which pays the league's reward.
class ResultScreenLeagueDoneAnimatioEvents : public engine::Behaviour {
public:
    engine::Ref<UiPanelWin> winPanel;
    void Awake() override;
    void OnAnimationDone();
};

// After a won match outside a bonus world: the gem balance and the world bar
// count up, the chest keys appear, at most one reward popup interrupts, the
// league leaderboard and the match's gems and trophies are shown; the player
// claims three times the reward with a video or declines, the result is
// credited, the gems fly to the counter and the leaderboard scrolls to the
// player's new place; a completed league is celebrated and paid. Closing shows
// an interstitial and returns to the menu.
class UiPanelWin : public MUI::MView<UiPanelType> {
public:
    static constexpr int LEADERBOARD_ROWS = 7;
    static constexpr int KEY_ICONS = 3;
    // A player ranked at or beyond this is shown on the bottom row.
    static constexpr int PLAYER_ROW_THRESHOLD = 7;
    static constexpr int VIDEO_MULTIPLIER = 3;
    // Raised as the league-done celebration starts.
    static inline engine::Event<> onLeagueCompleted;
    static constexpr const char* VIDEO_PLACEMENT = "win_multiply";
    // The longest wait for the world bar's count-up before the sequence goes on without it.
    static constexpr float WORLD_BAR_TIMEOUT = 4.0f;

    engine::Ref<PopupGemCounter> gemCounter;
    engine::Ref<engine::Transform> inGameGemsIcon;
    engine::Ref<engine::Transform> leagueAwardGemIcon;
    engine::Ref<engine::GameObject> screenFade;
    engine::Ref<engine::GameObject> gemContainer;
    engine::Ref<engine::Text> gemContainerTotalGemsLabel;
    engine::Ref<engine::GameObject> keysContainer;
    std::array<engine::Ref<engine::Animator>, KEY_ICONS> keyIcons;
    engine::Ref<engine::GameObject> leaderboardContainer;
    // The scrolling overlay: an image whose sprite window slides over a
    // vertically repeating picture (two periods of it in the texture).
    engine::Ref<engine::Image> scroll;
    engine::Ref<engine::CanvasGroup> scrollCanvasGroup;
    std::vector<engine::Ref<LeaderboardUiEntry>> leaderboard;
    engine::Ref<engine::RectTransform> playerAnimatedEntryTransform;
    engine::Ref<LeaderboardUiEntry> playerAnimatedEntry;
    engine::Ref<engine::GameObject> leaugeCompleteFx;
    engine::Ref<engine::Text> leaugeAwardLabel;
    engine::Ref<engine::Text> leaugeNameLabel;
    engine::Ref<engine::Image> leaugeColorImage;
    engine::Ref<engine::Animator> leagueDoneAnimator;
    engine::Ref<engine::RectTransform> awardContainer;
    engine::Ref<engine::Text> awardGemLabel;
    engine::Ref<engine::Text> awardTropheLabel;
    engine::Ref<engine::GameObject> GemContainer;
    engine::Ref<engine::GameObject> TropheContainer;
    engine::Ref<engine::GameObject> NoLeagueGemContainer;
    engine::Ref<engine::Text> NoleagueGemText;
    engine::Ref<engine::GameObject> btnDoubleReward;
    engine::Ref<engine::GameObject> btnNoThanks;
    engine::Ref<engine::GameObject> btnClose;

    UiPanelType Type() const override { return UiPanelType::Win; }

    static engine::UiLayoutContract Contract();
    static const engine::UiHandlerTable<UiPanelWin>& Handlers();
    void OnLayoutBuilt(const engine::UiLayout& layout);

    void Show() override;
    void OnShowed() override;
    void Hide() override;
    void Update() override;
    void OnDestroy() override;

    void OnButtonClaimMultiplayedReward();
    void OnButtonNoThanks();
    void OnButtonClosePopup();
    void OnAdditionalPopupClosed() { _pauseAnimation = false; }
    void OnLeaguePriceContainerAnimationDone();

    void ResetPopup();
    void DrawCurrentLeaderboard();
    void DrawLeagueCompleteLeaderBoard();
    void HideCollectedKeys();
    void ApplySessionResult(bool rewardedVideoWatched);

    UiWorldBar* WorldBar() const { return worldBar.get(); }
    bool IsLeagueCompleted() const { return _isLeagueCompleted; }
    bool IsPaused() const { return _pauseAnimation; }
    bool WasKeyAdded() const { return _wasKeyAdded; }
    LevelManager::LevelCompleteReward ResultScreenReward() const { return _resultScreenReward; }
    const engine::Transform* PlayerStaticEntry() const { return playerStaticEntryTransform.get(); }

private:
    engine::Routine AnimateResultScreen();
    engine::Routine AnimateSessionRewardLabels();
    engine::Routine ResetGemCounterAnimation();
    engine::Routine ScroolAnimation(float time);
    void InterstitialCallback();
    void OnGemAmountChanged(int balance);
    void SubscribeGems(bool on);
    void SetAwardLabels(int gems, int trophies);
    void SetAnimated(bool animated);
    // Opens a reward popup; a type the scene has no template for is reported
    // once and passed over as if it had closed at once.
    template <class M>
    void OpenRewardPopup(PopupType type, M data);
    void ShowOnRow(size_t row, const LeaderboardEntry& entry);
    void CoverPlayerRow();

    engine::Ref<UiWorldBar> worldBar;
    engine::Ref<engine::Transform> playerStaticEntryTransform;
    engine::RoutineHandle _sequence;
    bool _animateScroll = false;
    bool _isLeagueCompleted = false;
    LevelManager::LevelCompleteReward _resultScreenReward = LevelManager::LevelCompleteReward::None;
    bool _pauseAnimation = false;
    bool _wasKeyAdded = false;
    LeagueData _currentLeagueData;
    bool _gemsSubscribed = false;
    // Each happens once a showing: a second tap or a late callback does nothing.
    bool _resultApplied = false;
    bool _videoShowing = false;
    bool _closing = false;
    // A completed league's reward not yet paid by the end of its celebration:
    // a screen closed before then pays it as it hides.
    bool _leagueRewardPending = false;
};

}  // namespace Korvane::Zintaro
