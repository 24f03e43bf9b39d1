/*
 * Runs the screen that follows a won match as one coroutine: world bar, keys, an optional reward
 * popup, leaderboard and award labels appear in turn, and then the player's choice is awaited.
 * Show resets the panel and settles an owed key, and OnShowed starts the coroutine. Claim, once
 * its video ends, and No Thanks both lead to ApplySessionResult, which credits the match once,
 * stops the sequence and starts the scroll and the label countdown. A completed league is paid
 * separately through OnLeaguePriceContainerAnimationDone. Boolean flags link the coroutines,
 * popups, ad callbacks and buttons, so their order of setting matters.
 */
#include "game/ui/screens/UiPanelWin.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/automation/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/Pellmark.h"
#include "game/common/GameConfig.h"
#include "game/match/AbTestController.h"
#include "game/match/GameManager.h"
#include "game/presentation/EffectData.h"
#include "game/progression/DataProvider.h"
#include "game/progression/LeagueManager.h"
#include "game/progression/PlayerSessionStats.h"
#include "game/services/CrossPlatformVibration.h"
#include "game/services/LocalizationController.h"
#include "game/shop/CustomizationManager.h"
#include "game/shop/RewardPopupData.h"
#include "game/shop/RewardPopups.h"
#include "game/shop/ShopManager.h"
#include "game/ui/screens/ResultButtons.h"
#include "game/ui/screens/UiWorldBar.h"

namespace Korvane::Zintaro {

using engine::UiFieldKind;
using engine::UiLayout;
using engine::publisher::Pellmark;
using Reward = LevelManager::LevelCompleteReward;
using Data::DataProvider;

namespace {

constexpr const char* KEY_SHOW = "Show";
constexpr const char* KEY_IDLE = "Idle";
constexpr const char* ENTRY_ANIMATED = "Animated";
constexpr const char* ENTRY_SETTLED = "Settled";
constexpr const char* LEAGUE_DONE_TRIGGER = "Win";

// Rows and keys count from 0, so the first row is "Leaderboard/Rows/Row0". Contract and
// OnLayoutBuilt both build their paths here, which keeps the declared and the looked-up names the
// same.
std::string RowPath(int i) { return "Leaderboard/Rows/Row" + std::to_string(i); }
std::string KeyPath(int i) { return "Keys/Key" + std::to_string(i); }

void Buzz(VibrationIntensity intensity) { CrossPlatformVibration::SingleVibration(intensity); }

// Adds five fields for a row: the row itself, three texts and the flag. The row is declared as an
// Image because OnLayoutBuilt reads the background colour from it.
void AddRowFields(std::vector<engine::UiField>& fields, const std::string& row) {
    fields.push_back({row, UiFieldKind::Image});
    for (const char* part : {"/Position", "/Name", "/Trophies"}) fields.push_back({row + part, UiFieldKind::Text});
    fields.push_back({row + "/Flag", UiFieldKind::Image});
}

// An absent animator or controller counts as having no trigger, which lets ScroolAnimation pay the
// league at once instead of waiting for a clip that cannot start.
bool HasTrigger(const engine::Animator* animator, const char* name) {
    return animator && animator->controller() && animator->controller()->FindParameter(name) >= 0;
}

}  // namespace

void ResultScreenLeagueDoneAnimatioEvents::Awake() {
    // The message is matched by this text, so it must equal the name the banner's clip sends. If
    // the two differ, the reward stays pending until the panel hides.
    RegisterMessage("OnAnimationDone", [this] { OnAnimationDone(); });
}

// Needs no guard against a repeated event, because the panel's method returns once the reward is
// no longer pending.
void ResultScreenLeagueDoneAnimatioEvents::OnAnimationDone() {
    Buzz(VibrationIntensity::Heavy);
    if (winPanel) winPanel->OnLeaguePriceContainerAnimationDone();
}

// Declares the paths that OnLayoutBuilt looks up, so a path renamed in one place must be renamed
// in the other. With 3 keys and 7 rows the loops below add 3 and 35 fields to the fixed list.
engine::UiLayoutContract UiPanelWin::Contract() {
    engine::UiLayoutContract c{"ui/Win",
                               Handlers().names(),
                               {{"ScreenFade", UiFieldKind::Image},
                                {"TopBar/Gems", UiFieldKind::Animator},
                                {"TopBar/Gems/Amount", UiFieldKind::Text},
                                {"WorldBar", UiFieldKind::Object},
                                {"Keys", UiFieldKind::Object},
                                {"Leaderboard", UiFieldKind::Object},
                                {"Leaderboard/Rows/PlayerEntry", UiFieldKind::Animator},
                                {"Leaderboard/PlayerRowColor", UiFieldKind::Image},
                                {"Leaderboard/Scroll", UiFieldKind::CanvasGroup},
                                {"Leaderboard/Scroll/Stripes", UiFieldKind::Image},
                                {"LeagueComplete", UiFieldKind::Object},
                                {"LeagueComplete/Banner", UiFieldKind::Animator},
                                {"LeagueComplete/Banner/Color", UiFieldKind::Image},
                                {"LeagueComplete/Banner/Name", UiFieldKind::Text},
                                {"LeagueComplete/Banner/Reward/Amount", UiFieldKind::Text},
                                {"LeagueComplete/Banner/Reward/Icon", UiFieldKind::Image},
                                {"Award", UiFieldKind::Object},
                                {"Award/Gems", UiFieldKind::Object},
                                {"Award/Gems/Icon", UiFieldKind::Image},
                                {"Award/Gems/Amount", UiFieldKind::Text},
                                {"Award/Trophies", UiFieldKind::Object},
                                {"Award/Trophies/Amount", UiFieldKind::Text},
                                {"Award/NoLeagueGems", UiFieldKind::Object},
                                {"Award/NoLeagueGems/Amount", UiFieldKind::Text},
                                {"ButtonClaim", UiFieldKind::Button},
                                {"ButtonNoThanks", UiFieldKind::Button},
                                {"ButtonClose", UiFieldKind::Button}}};
    for (int i = 0; i < KEY_ICONS; ++i) c.fields.push_back({KeyPath(i), UiFieldKind::Animator});
    for (int i = 0; i < LEADERBOARD_ROWS; ++i) AddRowFields(c.fields, RowPath(i));
    // This path is already listed above as an Animator. It is declared again as an Image because
    // the player's moving row carries both, along with the usual row texts and flag.
    AddRowFields(c.fields, "Leaderboard/Rows/PlayerEntry");
    return c;
}

const engine::UiHandlerTable<UiPanelWin>& UiPanelWin::Handlers() {
    // The table is built on the first call and shared from then on. The quoted names are the ones
    // Contract publishes, so renaming a handler means changing its string as well.
    static const auto table = engine::UiHandlerTable<UiPanelWin>()
                                  .On("OnButtonClaimMultiplayedReward", &UiPanelWin::OnButtonClaimMultiplayedReward)
                                  .On("OnButtonNoThanks", &UiPanelWin::OnButtonNoThanks)
                                  .On("OnButtonClosePopup", &UiPanelWin::OnButtonClosePopup);
    return table;
}

// Turns layout paths into references, which the rest of the class tests before use. Order matters
// at the top: the gem container and its label must be resolved before the gem counter is attached,
// since both are passed to it.
void UiPanelWin::OnLayoutBuilt(const engine::UiLayout&) {
    engine::GameObject* root = gameObject();
    screenFade.Reset(UiLayout::FindObject(root, "ScreenFade"));
    gemContainer.Reset(UiLayout::FindObject(root, "TopBar/Gems"));
    gemContainerTotalGemsLabel.Reset(UiLayout::Get<engine::Text>(root, "TopBar/Gems/Amount"));
    // The counter shows the balance on the same label the screen keeps up to date.
    gemCounter.Reset(RewardPopups::AttachGemCounter(gemContainer.get(), EffectPrefab(PopupGemCounter::BURST_EFFECT),
                                                    gemContainerTotalGemsLabel.get()));
    if (engine::GameObject* slot = UiLayout::FindObject(root, "WorldBar")) worldBar.Reset(UiWorldBar::Create(slot->transform()));
    keysContainer.Reset(UiLayout::FindObject(root, "Keys"));
    for (int i = 0; i < KEY_ICONS; ++i) keyIcons[static_cast<size_t>(i)].Reset(UiLayout::Get<engine::Animator>(root, KeyPath(i)));

    leaderboardContainer.Reset(UiLayout::FindObject(root, "Leaderboard"));
    // The player's row colour comes from a layout element and falls back to white when that
    // element is not found.
    const engine::Image* swatch = UiLayout::Get<engine::Image>(root, "Leaderboard/PlayerRowColor");
    const engine::Color user = swatch ? swatch->color : engine::Color::White();
    // One slot is appended for each index, even if its row object was not found, so slot numbers
    // keep matching the row paths. Because the rows are appended, this method must run only once
    // for a panel.
    for (int i = 0; i < LEADERBOARD_ROWS; ++i) {
        engine::GameObject* row = UiLayout::FindObject(root, RowPath(i));
        const engine::Image* bck = row ? row->GetComponent<engine::Image>() : nullptr;
        leaderboard.emplace_back(LeaderboardUiEntry::Attach(row, bck ? bck->color : engine::Color::White(), user));
    }
    if (engine::GameObject* entry = UiLayout::FindObject(root, "Leaderboard/Rows/PlayerEntry")) {
        // Both colours are the player's, since this row never shows anyone else.
        playerAnimatedEntry.Reset(LeaderboardUiEntry::Attach(entry, user, user));
        playerAnimatedEntryTransform.Reset(dynamic_cast<engine::RectTransform*>(entry->transform()));
    }
    scrollCanvasGroup.Reset(UiLayout::Get<engine::CanvasGroup>(root, "Leaderboard/Scroll"));
    scroll.Reset(UiLayout::Get<engine::Image>(root, "Leaderboard/Scroll/Stripes"));

    leaugeCompleteFx.Reset(UiLayout::FindObject(root, "LeagueComplete"));
    leagueDoneAnimator.Reset(UiLayout::Get<engine::Animator>(root, "LeagueComplete/Banner"));
    // The receiver sits on the animator's own object and points back to this panel, which is how
    // the end of the banner's clip reaches the payment.
    if (leagueDoneAnimator) leagueDoneAnimator->gameObject()->AddComponent<ResultScreenLeagueDoneAnimatioEvents>()->winPanel.Reset(this);
    leaugeColorImage.Reset(UiLayout::Get<engine::Image>(root, "LeagueComplete/Banner/Color"));
    leaugeNameLabel.Reset(UiLayout::Get<engine::Text>(root, "LeagueComplete/Banner/Name"));
    leaugeAwardLabel.Reset(UiLayout::Get<engine::Text>(root, "LeagueComplete/Banner/Reward/Amount"));
    if (engine::GameObject* icon = UiLayout::FindObject(root, "LeagueComplete/Banner/Reward/Icon"))
        leagueAwardGemIcon.Reset(icon->transform());

    if (engine::GameObject* award = UiLayout::FindObject(root, "Award"))
        awardContainer.Reset(dynamic_cast<engine::RectTransform*>(award->transform()));
    GemContainer.Reset(UiLayout::FindObject(root, "Award/Gems"));
    TropheContainer.Reset(UiLayout::FindObject(root, "Award/Trophies"));
    NoLeagueGemContainer.Reset(UiLayout::FindObject(root, "Award/NoLeagueGems"));
    if (engine::GameObject* icon = UiLayout::FindObject(root, "Award/Gems/Icon")) inGameGemsIcon.Reset(icon->transform());
    awardGemLabel.Reset(UiLayout::Get<engine::Text>(root, "Award/Gems/Amount"));
    awardTropheLabel.Reset(UiLayout::Get<engine::Text>(root, "Award/Trophies/Amount"));
    NoleagueGemText.Reset(UiLayout::Get<engine::Text>(root, "Award/NoLeagueGems/Amount"));
    btnDoubleReward.Reset(UiLayout::FindObject(root, "ButtonClaim"));
    btnNoThanks.Reset(UiLayout::FindObject(root, "ButtonNoThanks"));
    btnClose.Reset(UiLayout::FindObject(root, "ButtonClose"));
}

// --- showing ---

void UiPanelWin::Show() {
    // In this test variant the award block moves to anchored position (0, 0) and a single gem
    // amount stands in for the separate gem and trophy blocks. AnimateResultScreen makes the same
    // check before it reveals the leaderboard.
    if (AbTest::IsCounterLeague()) {
        if (leaderboardContainer) leaderboardContainer->SetActive(false);
        if (awardContainer) awardContainer->anchoredPosition = {0.0f, 0.0f};
        if (GemContainer) GemContainer->SetActive(false);
        if (TropheContainer) TropheContainer->SetActive(false);
        if (NoLeagueGemContainer) NoLeagueGemContainer->SetActive(true);
    }
    MView::Show();
    TakePresses(this, true);
    // The subscription only reports changes, so ResetPopup writes the starting balance. It stays
    // on until the result is applied, Close is pressed, or the panel hides or is destroyed,
    // whichever comes first.
    SubscribeGems(true);
    ResetPopup();
    DrawCurrentLeaderboard();
    if (const LeagueManager* leagues = LeagueManager::Instance()) {
        const LeagueData& league = leagues->CurrentLeagueData();
        if (leaugeAwardLabel) leaugeAwardLabel->text = std::to_string(league.leagueReward);
        if (leaugeNameLabel) leaugeNameLabel->text = league.leagueName;
        if (leaugeColorImage) leaugeColorImage->color = league.leagueColor;
    }
    // Without this reset a second showing would ignore its buttons, because the guards would still
    // be set from the first. ResetPopup clears _isLeagueCompleted, and the sequence clears
    // _pauseAnimation itself.
    _resultApplied = _videoShowing = _closing = _leagueRewardPending = false;
    _wasKeyAdded = false;
    const LevelManager* levels = LevelManager::Instance();
    // The reward kind is fixed here for the whole showing and later selects the popup. A key is
    // settled now so that the count the sequence reads for the icons already includes it.
    _resultScreenReward = LevelManager::RewardForReachingLevel(levels ? levels->CurrentGlobalLevelId : 1);
    // The key was stored with the won level as owed: showing it credits it.
    if (_resultScreenReward == Reward::Key) _wasKeyAdded = PlayerSessionStats::SettlePendingKey();
}

// Hides the pieces that AnimateResultScreen and ApplySessionResult reveal later, so that nothing
// from an earlier showing is visible while the sequence waits. The leaderboard rows keep their
// contents, which Show redraws right after.
void UiPanelWin::ResetPopup() {
    if (screenFade) screenFade->SetActive(false);
    if (gemContainer) gemContainer->SetActive(false);
    if (gemContainerTotalGemsLabel) gemContainerTotalGemsLabel->text = std::to_string(DataProvider::GetPlayerGems());
    if (worldBar) worldBar->gameObject()->SetActive(false);
    if (keysContainer) keysContainer->SetActive(false);
    if (leaderboardContainer) leaderboardContainer->SetActive(false);
    if (leaugeCompleteFx) leaugeCompleteFx->SetActive(false);
    _isLeagueCompleted = false;
    // The overlay is hidden through its alpha rather than by deactivating it, because
    // ScroolAnimation fades that same alpha in and out.
    if (scrollCanvasGroup) scrollCanvasGroup->alpha = 0.0f;
    _animateScroll = false;
    if (awardContainer) awardContainer->gameObject()->SetActive(false);
    for (auto* label : {awardGemLabel.get(), NoleagueGemText.get(), awardTropheLabel.get()})
        if (label) label->text = "0";
    for (auto* button : {btnDoubleReward.get(), btnNoThanks.get(), btnClose.get()})
        if (button) button->SetActive(false);
}

void UiPanelWin::OnShowed() {
    MView::OnShowed();
    // The handle is kept so that ApplySessionResult can stop the sequence wherever it has got to.
    _sequence = StartCoroutine(AnimateResultScreen());
}

void UiPanelWin::Hide() {
    if (_leagueRewardPending) OnLeaguePriceContainerAnimationDone();
    MView::Hide();
    TakePresses(this, false);
    SubscribeGems(false);
}

// Covers a panel destroyed without being hidden. The event is static and can outlive the panel, so
// a leftover subscription would call into a destroyed object.
void UiPanelWin::OnDestroy() { SubscribeGems(false); }

void UiPanelWin::SubscribeGems(bool on) {
    // Show, ApplySessionResult, the close button, Hide and OnDestroy all come through here, often
    // more than one of them in a row. Comparing with the stored state makes the repeats harmless
    // and prevents a double subscription.
    if (on == _gemsSubscribed) return;
    if (on) DataProvider::onGemAmountChanged.Subscribe(this, &UiPanelWin::OnGemAmountChanged);
    else DataProvider::onGemAmountChanged.Unsubscribe(this, &UiPanelWin::OnGemAmountChanged);
    _gemsSubscribed = on;
}

void UiPanelWin::OnGemAmountChanged(int balance) {
    if (gemContainerTotalGemsLabel) gemContainerTotalGemsLabel->text = std::to_string(balance);
}

// --- the sequence ---

template <class M>
void UiPanelWin::OpenRewardPopup(PopupType type, M data) {
    // The pause is set before the popup is created. If the popup closed during creation and the
    // flag were set afterwards, nothing would clear it and the sequence would wait for ever.
    _pauseAnimation = true;
    PopupManager* popups = PopupManager::Instance();
    if (popups && popups->CreatePopup(type, std::move(data))) return;
    static std::set<PopupType> reported;
    // insert reports true only the first time a type is added, so the warning appears once for
    // each type, while the event below is recorded on every occurrence.
    if (reported.insert(type).second)
        engine::Log::Warning("UiPanelWin: no {} popup can be opened; the screen goes on without it", PopupTypeName(type));
    engine::EventLog::Record("popup", {{"type", PopupTypeName(type)}, {"action", "unavailable"}});
    OnAdditionalPopupClosed();
}

// Runs until No Thanks is offered or ApplySessionResult stops it. With no new key and no popup,
// the fixed waits before the Claim button are 2.5 + 0.5 + 0.5 + 0.5 = 4 seconds, plus the time the
// world bar takes; without the leaderboard the last half second drops out.
engine::Routine UiPanelWin::AnimateResultScreen() {
    co_await engine::WaitForSeconds(2.5f);
    if (screenFade) screenFade->SetActive(true);
    if (gemContainer) gemContainer->SetActive(true);
    co_await engine::WaitForSeconds(0.5f);

    if (keysContainer) keysContainer->SetActive(true);
    const LevelManager* levels = LevelManager::Instance();
    if (worldBar && levels) {
        const int s = levels->CurrentLocalLevelIndex();
        int localLevel = s, total = levels->NumberOfStagesInCurrentWorld();
        // A local index of 0 would count up to nothing, so both numbers become the level count of
        // the world at NumberOfUnlockedWorlds - 1: if that world has 5 levels, the bar shows 5 of
        // 5. Any other index passes through, so 3 stays 3 out of the current world's stages.
        if (s == 0) localLevel = total = levels->NumberOfLevelsInWorld(levels->NumberOfUnlockedWorlds - 1);
        // Armed before the bar appears: the end of its appearance runs the count.
        worldBar->ShowAndCountOnWinPanel(localLevel, total);
        worldBar->gameObject()->SetActive(true);
        // The wait holds its own reference, so it ends at once if the bar is destroyed. The
        // deadline is taken once: a bar shown at time 10 is given up at 14. Only a bar that still
        // exists and has not finished counting leads to the warning.
        engine::Ref<UiWorldBar> bar(worldBar.get());
        const double giveUpAt = engine::Time::time + WORLD_BAR_TIMEOUT;
        auto counted = [bar, giveUpAt] { return !bar || bar->DoneCounting || engine::Time::time >= giveUpAt; };
        co_await engine::WaitUntil(counted);
        if (bar && !bar->DoneCounting) engine::Log::Warning("UiPanelWin: the world bar never finished counting");
    }

    const int totalKeys = DataProvider::GetPlayerChestKeys();
    // Keys already owned jump to the end of their clip, and only a key added by this win plays
    // from the start. With 2 keys, one of them new, icon 0 is shown complete, then after half a
    // second icon 1 plays. The second bound keeps the index inside keyIcons.
    for (int i = 0; i < totalKeys && i < KEY_ICONS; ++i) {
        engine::Animator* key = keyIcons[static_cast<size_t>(i)].get();
        if (_wasKeyAdded && i == totalKeys - 1) {
            co_await engine::WaitForSeconds(0.5f);
            if (key) key->Play(KEY_SHOW, 0, 0.0f);
        } else if (key) {
            key->Play(KEY_SHOW, 0, 1.0f);
        }
    }

    // If no branch below opens a popup, this false value lets the wait loop after them fall
    // straight through.
    _pauseAnimation = false;
    const ShopManager* shop = ShopManager::Instance();
    const AchievementBasedShopItem* discounted = nullptr;
    // The branches exclude one another, which keeps the screen to one popup at most. A key that
    // does not bring the count to MAX_CHEST_KEYS opens nothing, and the daily discount is looked
    // up only when the level gave no reward.
    if (_resultScreenReward == Reward::Key && DataProvider::GetPlayerChestKeys() == DataProvider::MAX_CHEST_KEYS) {
        co_await engine::WaitForSeconds(1.0f);
        ChestRoomPopupData data;
        data.topRewardItem = shop ? shop->GetRandomManuallyUnlockedItemByTag(false, ItemTag::UnlockedByChectRoomOrMysteryBox) : nullptr;
        // The popup may close after this panel is gone, so the callback holds a reference that it
        // tests rather than a bare pointer. The other two popups do the same.
        data.onCloseCallback = [self = engine::Ref<UiPanelWin>(this)] {
            if (self) self->OnAdditionalPopupClosed();
        };
        OpenRewardPopup(PopupType::ChestRoom, std::move(data));
        HideCollectedKeys();
    } else if (_resultScreenReward == Reward::None && shop && shop->TryGetDailyDiscountedSkin(discounted)) {
        co_await engine::WaitForSeconds(1.0f);
        DailyDiscountData data;
        data.discountedItem = discounted;
        data.onCloseCallback = [self = engine::Ref<UiPanelWin>(this)] {
            if (self) self->OnAdditionalPopupClosed();
        };
        OpenRewardPopup(PopupType::DailyDiscount, std::move(data));
    } else if (_resultScreenReward == Reward::MysteryBox) {
        co_await engine::WaitForSeconds(1.0f);
        MysteryBoxPopupData data;
        data.rewardItem = shop ? shop->GetRandomMysteryBoxRewardItem(GameConfig::CHANCESS_TO_GET_UNIQUE_ITEM_FROM_MYSTERY_BOX) : nullptr;
        data.onCloseCallback = [self = engine::Ref<UiPanelWin>(this)] {
            if (self) self->OnAdditionalPopupClosed();
        };
        OpenRewardPopup(PopupType::MysteryBox, std::move(data));
    }
    while (_pauseAnimation) co_await engine::NextFrame();

    co_await engine::WaitForSeconds(0.5f);
    if (!AbTest::IsCounterLeague()) {
        if (leaderboardContainer) leaderboardContainer->SetActive(true);
        // Places the moving row exactly over the static row that DrawCurrentLeaderboard found for
        // the player. Update moves it only while the overlay scrolls, so without this it would
        // appear at its layout position.
        if (playerAnimatedEntryTransform && playerStaticEntryTransform)
            if (auto* row = dynamic_cast<engine::RectTransform*>(playerStaticEntryTransform.get()))
                playerAnimatedEntryTransform->anchoredPosition = row->anchoredPosition;
        co_await engine::WaitForSeconds(0.5f);
    }

    if (awardContainer) awardContainer->gameObject()->SetActive(true);
    // Claim is offered as the labels start to count. No Thanks follows after the 0.75 second count
    // and the 1.5 second wait, about 2.25 seconds later.
    ResultButtons::Show(btnDoubleReward.get());
    co_await AnimateSessionRewardLabels();

    co_await engine::WaitForSeconds(1.5f);
    // A claim's video still playing decides the result: its end stops this
    // sequence, so the player who claimed is never offered to decline.
    while (_videoShowing) co_await engine::NextFrame();
    ResultButtons::Show(btnNoThanks.get());
}

// Only the icons return to their idle state; the stored number of keys is not changed here.
void UiPanelWin::HideCollectedKeys() {
    for (auto& key : keyIcons)
        if (key) key->Play(KEY_IDLE, 0, 1.0f);
}

// The gem amount goes to both gem labels, so callers need not know which award block the league
// test has left visible.
void UiPanelWin::SetAwardLabels(int gems, int trophies) {
    if (awardGemLabel) awardGemLabel->text = std::to_string(gems);
    if (NoleagueGemText) NoleagueGemText->text = std::to_string(gems);
    if (awardTropheLabel) awardTropheLabel->text = std::to_string(trophies);
}

engine::Routine UiPanelWin::AnimateSessionRewardLabels() {
    const PlayerSessionStats* stats = PlayerSessionStats::Instance();
    const int gems = stats ? stats->CollectedInGameGems() : 0;
    const int trophies = stats ? stats->TrophiesInSession() : 0;
    constexpr float duration = 0.75f;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        Buzz(VibrationIntensity::Selection);
        const float t = engine::Mathf::Clamp01(elapsed / duration);
        // The cast drops the fraction: with 25 gems, halfway through the count, 12.5 is shown as
        // 12.
        SetAwardLabels(static_cast<int>(t * static_cast<float>(gems)), static_cast<int>(t * static_cast<float>(trophies)));
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    // The loop ends without a pass at t = 1, so the exact totals have to be written here.
    SetAwardLabels(gems, trophies);
    Buzz(VibrationIntensity::Medium);
}

// --- the leaderboard ---

void UiPanelWin::ShowOnRow(size_t row, const LeaderboardEntry& entry) {
    if (row < leaderboard.size() && leaderboard[row]) leaderboard[row]->Init(entry);
}

void UiPanelWin::DrawCurrentLeaderboard() {
    const LeagueManager* leagues = LeagueManager::Instance();
    if (!leagues) return;
    const auto& list = leagues->CurrentLeagueLeaderboard;
    // The player is recognised by nickname. If the list does not hold that nickname, the method
    // returns and the rows keep what they showed before.
    auto me = std::find_if(list.begin(), list.end(), [](const LeaderboardEntry& e) { return e.nick == LeagueManager::PLAYER_NICK; });
    if (me == list.end()) return;
    if (playerAnimatedEntry) playerAnimatedEntry->Init(*me);
    // From seventh on the player is on the bottom row, the entries ranked just above on the rows above.
    const LeaderboardRows rows = me->position < PLAYER_ROW_THRESHOLD
                                     ? LeaderboardUiEntry::FromTop(list, leaderboard.size())
                                     : LeaderboardUiEntry::EndingWith(list, static_cast<size_t>(me - list.begin()), leaderboard.size());
    // Lines up a short list with the bottom: 5 rows in 7 slots give 2, so the last one lands in
    // the last slot. The min keeps the unsigned subtraction from wrapping if there were more rows
    // than slots.
    const size_t first = leaderboard.size() - std::min(rows.size(), leaderboard.size());
    LeaderboardUiEntry::Show(leaderboard, rows, me->position < PLAYER_ROW_THRESHOLD ? 0 : first);
    // The player may have moved to another row, so the static transform is looked up again after
    // the rows are filled. Update uses it as the target the moving row glides to.
    for (const auto& row : leaderboard)
        if (row && row->entry && row->entry->nick == LeagueManager::PLAYER_NICK) playerStaticEntryTransform.Reset(row->transform());
    CoverPlayerRow();
}

void UiPanelWin::CoverPlayerRow() {
    // The player's moving row lies over the row that shows the player, or is on its way there.
    for (const auto& row : leaderboard)
        if (row) row->SetCovered(playerAnimatedEntry && row->transform() == playerStaticEntryTransform.get());
}

void UiPanelWin::DrawLeagueCompleteLeaderBoard() {
    // The league's banner takes the place of the world bar and the keys.
    if (leaugeCompleteFx) leaugeCompleteFx->SetActive(true);
    if (worldBar) worldBar->gameObject()->SetActive(false);
    if (keysContainer) keysContainer->SetActive(false);
    if (!playerAnimatedEntry || !playerAnimatedEntry->entry) return;
    // Rebuilds the table from what is on screen, with the player first and the others following in
    // row order. Rows A, B, player become player 1, A 2, B 3. The entries are copied because the
    // rows are overwritten below while the table is being read.
    std::vector<LeaderboardEntry> table;
    table.emplace_back(*playerAnimatedEntry->entry, 1);
    for (const auto& row : leaderboard)
        if (row && row->entry && row->entry->nick != LeagueManager::PLAYER_NICK)
            table.emplace_back(*row->entry, static_cast<int>(table.size()) + 1);
    playerAnimatedEntry->Init(table.front());
    // A gap mark shown before leaves one row more than the table fills: it marks the ranks below.
    for (size_t i = 0; i < leaderboard.size(); ++i) {
        if (i < table.size()) ShowOnRow(i, table[i]);
        else if (leaderboard[i]) leaderboard[i]->ShowGap();
    }
    // The top row becomes Update's target, so the moving row glides up to first place while the
    // overlay scrolls.
    if (!leaderboard.empty() && leaderboard[0]) playerStaticEntryTransform.Reset(leaderboard[0]->transform());
    CoverPlayerRow();
}

// --- the result ---

void UiPanelWin::OnButtonClaimMultiplayedReward() {
    if (_resultApplied || _videoShowing) return;
    // With no video ready nothing on the screen changes, so the player can tap again or decline.
    if (!Pellmark::IsRewardedVideoAvailable()) {
        if (PopupManager* popups = PopupManager::Instance())
            popups->CreateTooltip(LocalizationController::Translate("_TRY_AGAIN_LATER"));
        return;
    }
    // Set before the call because the callback may arrive during it. Setting it afterwards would
    // leave it true, and both buttons would then be ignored.
    _videoShowing = true;
    Pellmark::ShowRewardedVideo(
        [self = engine::Ref<UiPanelWin>(this)](bool completed) {
            if (!self) return;
            self->_videoShowing = false;
            // A video that was not completed still settles the match, with a multiplier of 1.
            self->ApplySessionResult(completed);
        },
        VIDEO_PLACEMENT);
}

void UiPanelWin::OnButtonNoThanks() {
    // While a video plays, its end decides the result. Repeated taps are caught by
    // ApplySessionResult.
    if (_videoShowing) return;
    ApplySessionResult(false);
}

void UiPanelWin::ApplySessionResult(bool rewardedVideoWatched) {
    if (_resultApplied) return;
    _resultApplied = true;
    // Stops OnGemAmountChanged from jumping the label to the new balance, since the gem counter
    // drives the same label as the gems arrive.
    SubscribeGems(false);
    PlayerSessionStats* stats = PlayerSessionStats::Instance();
    std::pair<LeagueData, bool> result{LeagueData{}, false};
    {
        // The match's trophies, a league completed and the match's gems are credited as one step.
        engine::PlayerPrefs::Transaction step;
        // Saving comes first, because the league branch and the amounts read below depend on it.
        // Without session stats the result stays an empty league that is not completed, and 0 gems
        // are credited.
        if (stats) result = stats->SaveCurrentSessionResult(rewardedVideoWatched ? VIDEO_MULTIPLIER : 1);
        if (rewardedVideoWatched && stats) SetAwardLabels(stats->CollectedInGameGems(), stats->TrophiesInSession());
        _currentLeagueData = result.first;
        _isLeagueCompleted = result.second;
        // Set before the celebration starts, so that Hide can pay the league even if the scroll
        // animation never gets to the banner.
        _leagueRewardPending = _isLeagueCompleted;
        StartCoroutine(ScroolAnimation(rewardedVideoWatched ? 1.0f : 0.6f));
        // The celebration table is built from the entries on screen, not from the league manager,
        // so the match's trophies have to be added to the shown row here. A row showing 40 with 9
        // won becomes 49.
        if (_isLeagueCompleted && playerAnimatedEntry && playerAnimatedEntry->entry && stats) {
            LeaderboardEntry shown = *playerAnimatedEntry->entry;
            shown.trophies += stats->TrophiesInSession();
            playerAnimatedEntry->Init(shown);
        }
        StartCoroutine(ResetGemCounterAnimation());
        const int gems = stats ? stats->CollectedInGameGems() : 0;
        // The gems take exactly one of the two paths: the counter when there is one, otherwise
        // straight to the balance. Using both would credit them twice.
        if (gemCounter) gemCounter->GemsRewarded(PopupGemCounter::ScreenPointOf(inGameGemsIcon.get()), gems);
        else DataProvider::AddPlayerGems(gems);
    }
    engine::EventLog::Record("sessionResult", {{"multiplier", rewardedVideoWatched ? VIDEO_MULTIPLIER : 1},
                                               {"gems", stats ? stats->CollectedInGameGems() : 0},
                                               {"trophies", stats ? stats->TrophiesInSession() : 0},
                                               {"leagueCompleted", _isLeagueCompleted}});
    // A sequence still running would count the award labels up against the countdown just started,
    // and would bring No Thanks back after it is hidden below.
    if (_sequence) StopCoroutine(_sequence);
    _sequence = {};
    if (btnDoubleReward) btnDoubleReward->SetActive(false);
    if (btnNoThanks) btnNoThanks->SetActive(false);
    ResultButtons::Show(btnClose.get());
}

// Counts the award labels down to zero over one second while the gems go to the counter. The
// amounts are copied at the start; 30 gems after a quarter of a second give 22.5, shown as 22.
engine::Routine UiPanelWin::ResetGemCounterAnimation() {
    const PlayerSessionStats* stats = PlayerSessionStats::Instance();
    const int gems = stats ? stats->CollectedInGameGems() : 0;
    const int trophies = stats ? stats->TrophiesInSession() : 0;
    SetAwardLabels(gems, trophies);
    constexpr float duration = 1.0f;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        Buzz(VibrationIntensity::Selection);
        const float k = 1.0f - engine::Mathf::Clamp01(elapsed / duration);
        SetAwardLabels(static_cast<int>(static_cast<float>(gems) * k), static_cast<int>(static_cast<float>(trophies) * k));
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    SetAwardLabels(0, 0);
}

void UiPanelWin::SetAnimated(bool animated) {
    engine::Animator* animator = playerAnimatedEntry ? playerAnimatedEntry->GetComponent<engine::Animator>() : nullptr;
    const char* trigger = animated ? ENTRY_ANIMATED : ENTRY_SETTLED;
    if (HasTrigger(animator, trigger)) animator->SetTrigger(trigger);
}

// Fades the overlay in, swaps the rows behind it, holds for the given time and fades out, about
// 0.8 seconds in all for a hold of 0.6 and 1.2 for a hold of 1.0. Update slides the pattern and
// moves the player's row while _animateScroll is set.
engine::Routine UiPanelWin::ScroolAnimation(float time) {
    SetAnimated(true);
    if (scroll) {
        scroll->sprite.uvMin = {0.0f, 0.0f};
        scroll->sprite.uvMax = {1.0f, 0.5f};
    }
    _animateScroll = true;
    for (float elapsed = 0.0f; elapsed < 0.1f; elapsed += engine::Time::deltaTime) {
        if (scrollCanvasGroup) scrollCanvasGroup->alpha = engine::Mathf::Clamp01(elapsed / 0.1f);
        co_await engine::NextFrame();
    }
    if (scrollCanvasGroup) scrollCanvasGroup->alpha = 1.0f;
    // Done only once the overlay is at full alpha, so that the change of rows happens behind it.
    // Both branches also give Update a new target for the moving row.
    if (_isLeagueCompleted) DrawLeagueCompleteLeaderBoard();
    else DrawCurrentLeaderboard();
    co_await engine::WaitForSeconds(time);
    for (float elapsed = 0.0f; elapsed < 0.1f; elapsed += engine::Time::deltaTime) {
        if (scrollCanvasGroup) scrollCanvasGroup->alpha = 1.0f - engine::Mathf::Clamp01(elapsed / 0.1f);
        co_await engine::NextFrame();
    }
    if (scrollCanvasGroup) scrollCanvasGroup->alpha = 0.0f;
    SetAnimated(false);
    _animateScroll = false;
    Buzz(VibrationIntensity::Heavy);
    if (_isLeagueCompleted) {
        onLeagueCompleted.Raise();
        // With the trigger present, payment waits for the clip's closing event. Both paths end in
        // the same guarded method, so the reward is paid once.
        if (HasTrigger(leagueDoneAnimator.get(), LEAGUE_DONE_TRIGGER)) leagueDoneAnimator->SetTrigger(LEAGUE_DONE_TRIGGER);
        else OnLeaguePriceContainerAnimationDone();  // no celebration to wait for: pay at once
        co_await engine::WaitForSeconds(1.5f);
    }
}

void UiPanelWin::Update() {
    if (!_animateScroll) return;
    Buzz(VibrationIntensity::Selection);
    if (scroll) {
        // The texture holds the pattern twice over; its lower half is shown,
        // slid by 4 windows a second.
        const float offset = 0.5f * static_cast<float>(std::fmod(4.0 * engine::Time::time, 1.0));
        scroll->sprite.uvMin = {0.0f, offset};
        scroll->sprite.uvMax = {1.0f, offset + 0.5f};
    }
    auto* target = dynamic_cast<engine::RectTransform*>(playerStaticEntryTransform.get());
    if (playerAnimatedEntryTransform && target) {
        // Covers a share of the remaining distance each frame: at 60 frames a second, a tenth, so
        // 100 units shrink to 90 and then 81. The clamp keeps a frame longer than a sixth of a
        // second from overshooting the target.
        const float k = engine::Mathf::Clamp01(engine::Time::deltaTime * 6.0f);
        auto& p = playerAnimatedEntryTransform->anchoredPosition;
        p = p + (target->anchoredPosition - p) * k;
    }
}

void UiPanelWin::OnLeaguePriceContainerAnimationDone() {
    // Reached from the clip's event, from ScroolAnimation when there is no trigger, and from Hide.
    // The flag is cleared before paying, so the first caller pays and later ones return.
    if (!_leagueRewardPending) return;
    _leagueRewardPending = false;
    if (leaugeAwardLabel) leaugeAwardLabel->text = "0";
    const engine::Vector3 from = PopupGemCounter::ScreenPointOf(leagueAwardGemIcon.get());
    // Owed since the step that completed the league; credited once, here.
    PlayerSessionStats::SettleLeagueReward([this, from](int gems) {
        if (gemCounter) gemCounter->GemsRewarded(from, gems);
        else DataProvider::AddPlayerGems(gems);
    });
    // Logs the league kept by ApplySessionResult, which is the one just completed, rather than
    // asking the league manager for its current one.
    engine::EventLog::Record("leagueReward", {{"league", _currentLeagueData.leagueName}, {"gems", _currentLeagueData.leagueReward}});
}

void UiPanelWin::OnButtonClosePopup() {
    // A second tap must not request another interstitial. The flag stays set until the next Show.
    if (_closing) return;
    _closing = true;
    SubscribeGems(false);
    if (btnClose) btnClose->SetActive(false);
    Pellmark::ShowInterstitial([self = engine::Ref<UiPanelWin>(this)] {
        if (self) self->InterstitialCallback();
    });
}

// The match is not cancelled until the interstitial reports back, so this step waits on that
// callback. Each manager is used only if it exists.
void UiPanelWin::InterstitialCallback() {
    if (GameManager* game = GameManager::Instance()) game->CancelGame();
    if (CustomizationManager* customization = CustomizationManager::Instance()) customization->SelectLastUnlockedSkinsAndBalls();
}

}  // namespace Korvane::Zintaro
