#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/ui/framework/MView.h"
#include "game/ui/framework/UiPanelType.h"

namespace Korvane::Zintaro {

class ChangeNameFx;
class UiManager;

// The screen between matches: the level number (or the bonus-level label),
// the world progress bar, the gem balance, the buttons to the shop, the
// leaderboard and the settings, the shop's new-items badge, the swipe hint
// and the player's name. The first swipe starts the match.
class UiPanelMenu : public MUI::MView<UiPanelType> {
public:
    // The world bar lives in the "WorldBar" slot of the layout; the scene
    // assembly gives the call that shows it (current stage, stages in the world).
    engine::Ref<engine::GameObject> worldBar;
    std::function<void(int currentLevel, int totalLevelsInWorld)> showWorldBar;
    engine::Ref<engine::Text> globalLevelIdLabel;
    engine::Ref<engine::GameObject> levelIdContainer;
    engine::Ref<engine::GameObject> bonusLevelLabelContainer;
    engine::Ref<UiManager> uiManager;
    engine::Ref<engine::GameObject> tutorialObject;
    engine::Ref<engine::Text> currentGemAmount;
    engine::Ref<engine::GameObject> unselectedItemsNotification;
    engine::Ref<engine::GameObject> leaderboardButton;
    engine::Ref<ChangeNameFx> nameField;

    UiPanelType Type() const override { return UiPanelType::Menu; }

    static engine::UiLayoutContract Contract();
    static const engine::UiHandlerTable<UiPanelMenu>& Handlers();
    void OnLayoutBuilt(const engine::UiLayout& layout);

    void Show() override;
    void Hide() override;
    void OnDestroy() override;
    void UpdateGemLabel(int curtrentAmount);

    void OnButtonShop();
    void OnButtonLeaderboard();
    void OnButtonSettings();

private:
    void Switch(UiPanelType type);
    bool _gemsSubscribed = false;
};

}  // namespace Korvane::Zintaro
