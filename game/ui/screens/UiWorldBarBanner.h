#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace Korvane::Zintaro {

// The banner of a completed world, over the world bar that completed it: it
// pops up with its translated words, stays a moment and fades, and its clip's
// end (OnBannerDone) removes it.
class UiWorldBarBanner : public engine::Behaviour {
public:
    // The layout file (ui/WorldBarBanner) and the objects the banner finds in it.
    static engine::UiLayoutContract Contract();
    // Builds the banner from its layout over `bar` and plays it; none, with
    // the faults logged, when the layout is faulty.
    static UiWorldBarBanner* Create(engine::Transform* bar);

    engine::Ref<engine::Text> label;

    void Awake() override;
    void OnBannerDone();
};

}  // namespace Korvane::Zintaro
