#include "game/ui/screens/BackKey.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "game/ui/screens/UiPanelLeaderBoard.h"
#include "game/ui/screens/UiPanelSettings.h"
#include "game/ui/screens/UiPlanelShop.h"

namespace Korvane::Zintaro {

namespace {

// Shown and settled: the one screen a back key is for.
bool Settled(const MUI::MBaseView* view) {
    return view && view->gameObject()->activeInHierarchy() && !view->isInTransition;
}

}  // namespace

void BackKey::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (Settled(settings.get())) settings->OnButtonClose();
    else if (Settled(leaderboard.get())) leaderboard->OnButtonClose();
    else if (Settled(shop.get())) shop->OnButtonClose();
}

}  // namespace Korvane::Zintaro
