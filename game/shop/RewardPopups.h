#pragma once
#include <vector>

#include "engine/ui/UiLayout.h"
#include "game/ui/framework/Popups.h"

namespace Korvane::Zintaro {

// The popups of the rewards (chest room, mystery box, daily discount): their
// templates, each built from its layout under data/ui/, for the popup manager.
struct RewardPopups {
    static std::vector<PopupPrefab> Templates();
    static std::vector<engine::UiLayoutContract> Contracts();
};

}  // namespace Korvane::Zintaro
