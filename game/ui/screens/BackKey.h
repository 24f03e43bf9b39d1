#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Korvane::Zintaro {

class UiPanelLeaderBoard;
class UiPanelSettings;
class UiPlanelShop;

// The desktop's back key (Escape), as a phone's back button: it closes the
// settings, the leaderboard or the shop back to the menu, through the same
// handler as the screen's own close button. A screen still fading in or out,
// and every other screen, ignore it.
class BackKey : public engine::Behaviour {
public:
    engine::Ref<UiPanelSettings> settings;
    engine::Ref<UiPanelLeaderBoard> leaderboard;
    engine::Ref<UiPlanelShop> shop;

    void Update() override;
};

}  // namespace Korvane::Zintaro
