#pragma once
#include <vector>

#include "engine/ui/UiLayout.h"
#include "game/ui/framework/Popups.h"

namespace Korvane::Zintaro {

class PopupGemCounter;

// The popups of the rewards (chest room, mystery box, daily discount): their
// templates, each built from its layout under data/ui/, for the popup manager.
struct RewardPopups {
    static std::vector<PopupPrefab> Templates();
    static std::vector<engine::UiLayoutContract> Contracts();
    // Makes `display` (an object with an "Amount" text) the popup's gem counter.
    static PopupGemCounter* AttachGemCounter(engine::GameObject* display);
};

}  // namespace Korvane::Zintaro
