#pragma once
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/UiLayout.h"
#include "game/ui/framework/Popups.h"

namespace Korvane::Zintaro {

class PopupGemCounter;

// The popups of the rewards (chest room, mystery box, daily discount): their
// templates, each built from its layout under data/ui/, for the popup manager.
struct RewardPopups {
    using GemBurst = engine::Prefab<engine::ParticleSystem>;

    // `gemBurst` is what the popups' gem counters fly their rewards with.
    static std::vector<PopupPrefab> Templates(const GemBurst& gemBurst = {});
    static std::vector<engine::UiLayoutContract> Contracts();
    // Makes `display` a gem counter showing its number on `label` (by default
    // the display's "Amount" text) and flying its rewards with `gemBurst`: the
    // one way every screen and popup that pays gems shows them arrive. The
    // reward popups' templates give their counters the burst they were made with.
    static PopupGemCounter* AttachGemCounter(engine::GameObject* display, const GemBurst& gemBurst = {},
                                             engine::Text* label = nullptr);
};

}  // namespace Korvane::Zintaro
