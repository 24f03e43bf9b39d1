/*
 * Builds the main scene's user interface and ties its parts together. Create makes the canvas and
 * its UiManager, then builds the menu, in-game and settings screens at once and hands
 * DeferredScreens a factory for each of the others. Each screen that gets built is also given to
 * the BackKey, so the key can act on it. Screens may fail to build, so every later use of one is
 * tested for null. Layouts names the layout files for the same set of screens and has to be kept
 * in step with Create.
 */
#include "game/ui/screens/UiScreens.h"

#include "engine/ui/UiBuilder.h"
#include "game/services/LocalizationController.h"
#include "game/match/PlayerLauncher.h"
#include "game/services/PellmarkProxy.h"
#include "game/ui/screens/ChangeNameFx.h"
#include "game/ui/screens/DeferredScreens.h"
#include "game/ui/screens/PauseOverlay.h"
#include "game/ui/screens/QuitConfirmation.h"
#include "game/ui/screens/ScreenLayout.h"
#include "game/ui/screens/BackKey.h"
#include "game/ui/screens/UiManager.h"
#include "game/ui/screens/UiPanelGameOver.h"
#include "game/ui/screens/UiPanelInGame.h"
#include "game/ui/screens/UiPanelLeaderBoard.h"
#include "game/ui/screens/UiPanelMenu.h"
#include "game/ui/screens/UiPanelSettings.h"
#include "game/ui/screens/UiPlanelShop.h"
#include "game/ui/screens/UiPanelWin.h"
#include "game/ui/screens/UiPanelWinBonusLevel.h"
#include "game/ui/screens/UiWorldBar.h"

namespace Korvane::Zintaro {

UiManager* UiScreens::Create(PlayerLauncher* launcher, PellmarkProxy* proxy, engine::Transform* boardPosition,
                             const ShopStage& shopStage) {
    // Set before the first layout is built, so localized texts made below already have their
    // translator.
    engine::LocalizedText::SetTranslator(&LocalizationController::Translate);
    engine::Canvas* canvas = engine::UiBuilder::MakeCanvas(CANVAS_NAME, CANVAS_ORDER);
    auto* manager = canvas->gameObject()->AddComponent<UiManager>();
    manager->defaultPanel = UiPanelType::Menu;

    auto* menu = ScreenLayout::Build<UiPanelMenu>(canvas->transform());
    if (menu) {
        menu->uiManager.Reset(manager);
        if (menu->nameField) menu->nameField->playerLaunccher.Reset(launcher);
        if (menu->worldBar) {
            // Create gives null for a faulty layout. The Ref is then empty and the callback does
            // nothing, so the menu can call showWorldBar without knowing whether the bar exists.
            engine::Ref<UiWorldBar> bar(UiWorldBar::Create(menu->worldBar->transform()));
            menu->showWorldBar = [bar](int currentLevel, int totalLevelsInWorld) {
                if (bar) bar->Show(currentLevel, totalLevelsInWorld);
            };
        }
        // Only screens that were built are listed, so the manager never holds a null view from
        // here.
        manager->ViewReferences.push_back(menu);
    }
    auto* backKey = canvas->gameObject()->AddComponent<BackKey>();
    // May be null when the menu's layout failed; the Ref is then simply empty.
    backKey->menu.Reset(menu);
    if (menu && menu->nameField) backKey->nameInput.Reset(menu->nameField->GetComponent<engine::InputField>());
    if (auto* inGame = ScreenLayout::Build<UiPanelInGame>(canvas->transform())) {
        backKey->inGame.Reset(inGame);
        inGame->boardPosition.Reset(boardPosition);
        manager->ViewReferences.push_back(inGame);
    }
    if (auto* settings = ScreenLayout::Build<UiPanelSettings>(canvas->transform())) {
        backKey->settings.Reset(settings);
        settings->uiManager.Reset(manager);
        settings->playerLaunccher.Reset(launcher);
        // The proxy gets the button only if the settings screen was built.
        if (proxy) proxy->gdprButton = settings->gdprButton;
        manager->ViewReferences.push_back(settings);
    }
    // The screens after a match, the leaderboard and the shop: built on the
    // frames after the first, or when first switched to.
    auto* deferred = canvas->gameObject()->AddComponent<DeferredScreens>();
    deferred->manager.Reset(manager);
    manager->deferredScreens.Reset(deferred);
    // The factories run after Create has returned, so they capture Refs by value. Each can be
    // tested when the factory runs, which a raw pointer or a captured local could not offer.
    const engine::Ref<BackKey> keys(backKey);
    const engine::Ref<UiManager> panels(manager);
    const engine::Ref<PlayerLauncher> player(launcher);
    deferred->Add(UiPanelType::Win, [keys](engine::Transform* parent) -> MUI::MView<UiPanelType>* {
        auto* win = ScreenLayout::Build<UiPanelWin>(parent);
        // The back key learns of the screen only now, so until the factory has run its reference
        // is empty.
        if (win && keys) keys->win.Reset(win);
        return win;
    });
    deferred->Add(UiPanelType::WinBonusLevel, [keys](engine::Transform* parent) -> MUI::MView<UiPanelType>* {
        auto* bonus = ScreenLayout::Build<UiPanelWinBonusLevel>(parent);
        if (bonus && keys) keys->bonusResult.Reset(bonus);
        return bonus;
    });
    deferred->Add(UiPanelType::GameOver, [keys](engine::Transform* parent) -> MUI::MView<UiPanelType>* {
        auto* gameOver = ScreenLayout::Build<UiPanelGameOver>(parent);
        if (gameOver && keys) keys->gameOver.Reset(gameOver);
        return gameOver;
    });
    deferred->Add(UiPanelType::Leaderboard, [keys, panels, player](engine::Transform* parent) -> MUI::MView<UiPanelType>* {
        auto* leaderboard = ScreenLayout::Build<UiPanelLeaderBoard>(parent);
        // Null tells the caller that there is no screen, and it must come before the fields below
        // are set.
        if (!leaderboard) return nullptr;
        if (keys) keys->leaderboard.Reset(leaderboard);
        leaderboard->uiManager = panels;
        leaderboard->playerLaunccher = player;
        return leaderboard;
    });
    // Taken out of shopStage here because it is a reference, by default to a temporary that ends
    // with the call to Create. Capturing it in the factory would leave it dangling.
    const engine::Ref<engine::Transform> turntable(shopStage.turntable);
    const engine::Ref<engine::Animator> shopCamera(shopStage.cameraAnimator);
    deferred->Add(UiPanelType::Shop, [keys, panels, player, turntable, shopCamera](
                                         engine::Transform* parent) -> MUI::MView<UiPanelType>* {
        auto* shop = ScreenLayout::Build<UiPlanelShop>(parent);
        if (!shop) return nullptr;
        if (keys) keys->shop.Reset(shop);
        // These are set once Build has returned, so nothing that runs inside Build may count on
        // them. They must be in place before the shop is first shown.
        shop->uiManager = panels;
        shop->playerLaunccher = player;
        shop->previewContainer = turntable;
        shop->shopCameraAnimator = shopCamera;
        return shop;
    });
    // The back key's windows, over every screen.
    if (auto* pause = ScreenLayout::BuildOverlay<PauseOverlay>(canvas->transform())) {
        // Copied from the back key, so the in-game screen has to be built before this overlay. If
        // that screen failed, the reference is empty.
        pause->inGame = backKey->inGame;
        pause->playerLaunccher.Reset(launcher);
        backKey->pause.Reset(pause);
    }
    if (auto* quit = ScreenLayout::BuildOverlay<QuitConfirmation>(canvas->transform())) {
        quit->playerLaunccher.Reset(launcher);
        backKey->quitConfirmation.Reset(quit);
    }
    return manager;
}

std::vector<std::string> UiScreens::Layouts() {
    // The names come from the contracts, so a renamed layout needs no change here, but a new
    // screen in Create needs its own entry. The order follows the building: the start-up screens,
    // the overlays, then the deferred ones.
    return {UiPanelMenu::Contract().resource,     UiWorldBar::Contract().resource,
            UiPanelInGame::Contract().resource,   UiPanelSettings::Contract().resource,
            PauseOverlay::Contract().resource,    QuitConfirmation::Contract().resource,
            // built on the frames after the first
            UiPanelWin::Contract().resource,      UiPanelWinBonusLevel::Contract().resource,
            UiPanelGameOver::Contract().resource, UiPanelLeaderBoard::Contract().resource,
            UiPlanelShop::Contract().resource};
}

}  // namespace Korvane::Zintaro
