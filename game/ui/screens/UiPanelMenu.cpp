/*
 * Shows the level progress, the gem balance and the shop badge between matches, and leads on to
 * the shop, the leaderboard and the settings. Show reads the managers afresh, decides which
 * objects are active and subscribes the gem label to balance changes. Hide and OnDestroy both end
 * that subscription, with _gemsSubscribed keeping the three in agreement. The button handlers all
 * leave through Switch.
 */
#include "game/ui/screens/UiPanelMenu.h"

#include <string>

#include "engine/publisher/Pellmark.h"
#include "game/levels/LevelManager.h"
#include "game/match/AbTestController.h"
#include "game/progression/DataProvider.h"
#include "game/common/StoredKeys.h"
#include "game/shop/ShopManager.h"
#include "game/ui/screens/ChangeNameFx.h"
#include "game/ui/screens/UiManager.h"

namespace Korvane::Zintaro {

using engine::UiField;
using engine::UiFieldKind;
using engine::UiLayout;
using engine::publisher::Pellmark;

engine::UiLayoutContract UiPanelMenu::Contract() {
    // OnLayoutBuilt looks up each of these paths again by its own literal, so a renamed object has
    // to be changed in both places.
    return {"ui/Menu",
            Handlers().names(),
            {{"WorldBar", UiFieldKind::Object},
             {"LevelId", UiFieldKind::Object},
             {"LevelId/Number", UiFieldKind::Text},
             {"BonusLevel", UiFieldKind::Object},
             {"Tutorial", UiFieldKind::Object},
             {"TopBar/Gems/Amount", UiFieldKind::Text},
             {"BottomBar/ButtonShop/Badge", UiFieldKind::Object},
             {"BottomBar/ButtonLeaderboard", UiFieldKind::Button},
             {"TopBar/NameField", UiFieldKind::InputField}}};
}

const engine::UiHandlerTable<UiPanelMenu>& UiPanelMenu::Handlers() {
    static const auto table = engine::UiHandlerTable<UiPanelMenu>()
                                  .On("OnButtonShop", &UiPanelMenu::OnButtonShop)
                                  .On("OnButtonLeaderboard", &UiPanelMenu::OnButtonLeaderboard)
                                  .On("OnButtonSettings", &UiPanelMenu::OnButtonSettings);
    return table;
}

void UiPanelMenu::OnLayoutBuilt(const engine::UiLayout&) {
    engine::GameObject* root = gameObject();
    worldBar.Reset(UiLayout::FindObject(root, "WorldBar"));
    globalLevelIdLabel.Reset(UiLayout::Get<engine::Text>(root, "LevelId/Number"));
    levelIdContainer.Reset(UiLayout::FindObject(root, "LevelId"));
    bonusLevelLabelContainer.Reset(UiLayout::FindObject(root, "BonusLevel"));
    tutorialObject.Reset(UiLayout::FindObject(root, "Tutorial"));
    currentGemAmount.Reset(UiLayout::Get<engine::Text>(root, "TopBar/Gems/Amount"));
    unselectedItemsNotification.Reset(UiLayout::FindObject(root, "BottomBar/ButtonShop/Badge"));
    leaderboardButton.Reset(UiLayout::FindObject(root, "BottomBar/ButtonLeaderboard"));
    // The name field's behaviour is a component added at run time to the layout's object, so a
    // second run would add another one.
    if (engine::GameObject* field = UiLayout::FindObject(root, "TopBar/NameField"))
        nameField.Reset(field->AddComponent<ChangeNameFx>());
}

void UiPanelMenu::Show() {
    if (leaderboardButton) leaderboardButton->SetActive(!AbTest::IsCounterLeague());
    // May be null: the menu then shows level 1, counts as outside a bonus level and leaves the
    // hint as it was. The hint is only ever switched off here: at level 1 with no world unlocked
    // it is left alone, at level 2 it goes, and nothing in this class brings it back.
    const LevelManager* levels = LevelManager::Instance();
    // The hint teaches the swipe until the player has won a level.
    if (tutorialObject && levels && (levels->NumberOfUnlockedWorlds > 0 || levels->CurrentGlobalLevelId > 1))
        tutorialObject->SetActive(false);
    if (unselectedItemsNotification) {
        const ShopManager* shop = ShopManager::Instance();
        // New items the shop has not shown yet: a visit to the shop puts the badge away.
        unselectedItemsNotification->SetActive(shop && shop->HasUnseenItems());
    }

    MView::Show();

    // In a bonus level the label replaces both the world bar and the level number; otherwise those
    // two show and the label is off.
    const bool bonus = levels && levels->IsInBonusLevel();
    if (worldBar) worldBar->SetActive(!bonus);
    // An empty std::function throws when called, so the callback is tested too; `levels` needs its
    // own test because `bonus` is also false when it is null.
    if (!bonus && showWorldBar && levels)
        showWorldBar(levels->CurrentLocalLevelIndex(), levels->NumberOfStagesInCurrentWorld());
    if (levelIdContainer) levelIdContainer->SetActive(!bonus);
    if (bonusLevelLabelContainer) bonusLevelLabelContainer->SetActive(bonus);
    if (globalLevelIdLabel) globalLevelIdLabel->text = std::to_string(levels ? levels->CurrentGlobalLevelId : 1);

    Pellmark::ShowCrossPromo();
    // The flag keeps a second Show without a Hide between from subscribing twice.
    if (!_gemsSubscribed) Data::DataProvider::onGemAmountChanged.Subscribe(this, &UiPanelMenu::UpdateGemLabel);
    _gemsSubscribed = true;
    // Writes the present balance directly, so the label is right before any change is reported.
    UpdateGemLabel(Data::DataProvider::GetPlayerGems());
}

void UiPanelMenu::Hide() {
    MView::Hide();
    Pellmark::HideCrossPromo();
    if (_gemsSubscribed) Data::DataProvider::onGemAmountChanged.Unsubscribe(this, &UiPanelMenu::UpdateGemLabel);
    _gemsSubscribed = false;
}

void UiPanelMenu::OnDestroy() {
    // Covers a panel destroyed while still shown, which would otherwise stay registered with the
    // static event; after a Hide the flag is already false and this does nothing.
    if (_gemsSubscribed) Data::DataProvider::onGemAmountChanged.Unsubscribe(this, &UiPanelMenu::UpdateGemLabel);
    _gemsSubscribed = false;
}

void UiPanelMenu::UpdateGemLabel(int curtrentAmount) {
    if (currentGemAmount) currentGemAmount->text = std::to_string(curtrentAmount);
}

void UiPanelMenu::Switch(UiPanelType type) {
    UiManager* manager = uiManager ? uiManager.get() : UiManager::Instance();
    if (manager) manager->SwitchPanel(type);
}

void UiPanelMenu::OnButtonShop() {
    // Read before the switch, because a visit to the shop puts the badge away. The event then ends
    // in "notification" if the badge was up at the press, or "normal" if not.
    const bool badge = unselectedItemsNotification && unselectedItemsNotification->activeSelf();
    Pellmark::TrackCustomEvent(std::string("main_menu:open:shop:") + (badge ? "notification" : "normal"));
    Switch(UiPanelType::Shop);
}

void UiPanelMenu::OnButtonLeaderboard() {
    Pellmark::TrackCustomEvent("main_menu:open:leaderboard");
    // Opening the leaderboard from here clears the stored new-league notice; the leaderboard panel
    // does not do so itself.
    StoredKeys::Set(StoredKeys::NEW_LEAGUE_NOTIFICATION, 0);
    Switch(UiPanelType::Leaderboard);
}

void UiPanelMenu::OnButtonSettings() { Switch(UiPanelType::Settings); }

}  // namespace Korvane::Zintaro
