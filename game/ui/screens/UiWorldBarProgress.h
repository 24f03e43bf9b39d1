#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/ui/screens/UiWorldBarSeparator.h"

namespace Korvane::Zintaro {

// The separators of the world bar. Separator a (from 0) stands between stage a
// and stage a + 1; a world of n stages shows n - 1 of them, each at (a + 1) / n of the
// bar's width, where the fill stands once stage a + 1 is reached.
class UiWorldBarProgress : public engine::Behaviour {
public:
    // Collects the separators among the children, in hierarchy order.
    void Awake() override { CollectSeparators(); }
    void CollectSeparators();
    // `level` stages passed of `totalLevels`; the world's first stage is the global
    // level `globalLevelForFirstLevelInWorld`. Stages not yet passed show the reward
    // of the level they lead into.
    void Show(int level, int totalLevels, int globalLevelForFirstLevelInWorld);

    const std::vector<engine::Ref<UiWorldBarSeparator>>& Separators() const { return separators; }

private:
    std::vector<engine::Ref<UiWorldBarSeparator>> separators;
};

}  // namespace Korvane::Zintaro
