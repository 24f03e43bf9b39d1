/*
 * Puts a banner over a bar from its layout file and removes it when its clip ends. Create reports
 * layout faults, attaches the component to the built root and then fills in the label; Awake binds
 * the clip's end message to the method that destroys the object.
 */
#include "game/ui/screens/UiWorldBarBanner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/ui/screens/ScreenLayout.h"

namespace Korvane::Zintaro {

engine::UiLayoutContract UiWorldBarBanner::Contract() {
    using engine::UiFieldKind;
    engine::UiLayoutContract c;
    c.resource = "ui/WorldBarBanner";
    c.fields = {{"", UiFieldKind::Animator}, {"Ribbon", UiFieldKind::Image}, {"Ribbon/Label", UiFieldKind::Text}};
    return c;
}

UiWorldBarBanner* UiWorldBarBanner::Create(engine::Transform* bar) {
    std::vector<std::string> errors;
    auto layout = ScreenLayout::Load(Contract(), errors);
    for (const auto& e : errors) engine::Log::Error("{}", e);
    // A null bar gives none too, even when the layout is good.
    if (!layout || !bar) return nullptr;
    engine::GameObject* root = layout->Build(bar);
    auto* banner = root->AddComponent<UiWorldBarBanner>();
    banner->label.Reset(engine::UiLayout::Get<engine::Text>(root, "Ribbon/Label"));
    return banner;
}

void UiWorldBarBanner::Awake() {
    RegisterMessage("OnBannerDone", [this] { OnBannerDone(); });
}

void UiWorldBarBanner::OnBannerDone() { engine::Destroy(gameObject()); }

}  // namespace Korvane::Zintaro
