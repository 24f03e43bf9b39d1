/*
 * Makes the reward popups' templates and gem counters. Each template holds a build function that
 * loads the layout against the popup's contract, builds it under the given parent, adds the popup
 * as a component and binds its handlers to it. AttachGemCounter turns a display object into a
 * counter, and Contracts gives the popups' contracts without building anything.
 */
#include "game/shop/RewardPopups.h"

#include <filesystem>
#include <memory>

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Localization.h"
#include "game/services/LocalizationController.h"
#include "game/shop/PopupChestRoom.h"
#include "game/shop/PopupGemCounter.h"
#include "game/shop/PopupMysteryBox.h"

namespace Korvane::Zintaro {

namespace {

const engine::Localization* Texts() {
    // Asked at each build rather than when the templates are made, so a controller that appears in
    // between is still used.
    if (LocalizationController* controller = LocalizationController::Instance()) return &controller->Service();
    return nullptr;
}

// A template building popup T from its layout; none built (faults logged) when the layout is faulty.
template <class T>
PopupPrefab Template(PopupType type, const RewardPopups::GemBurst& gemBurst) {
    PopupPrefab prefab;
    prefab.info.Type = type;
    // The burst is captured by copy, because the prefab outlives the argument, which may be the
    // temporary default of Templates.
    prefab.build = [gemBurst](engine::Transform* parent) -> BasePopup* {
        std::vector<std::string> errors;
        auto layout = engine::UiLayout::Load(T::Contract(), Texts(), errors);
        if (!layout) {
            for (const auto& e : errors) engine::DataReader::ReportFault(e);
            return nullptr;
        }
        engine::GameObject* root = layout->Build(parent);
        T* popup = root->AddComponent<T>();
        engine::UiLayout::Bind(root, T::Handlers().Bind(popup));
        popup->OnLayoutBuilt(root);
        // Done after OnLayoutBuilt, so that counters added there are found too.
        for (PopupGemCounter* counter : root->GetComponentsInChildren<PopupGemCounter>(true))
            counter->gemsAwardParticle = gemBurst;
        return popup;
    };
    return prefab;
}

}  // namespace

std::vector<PopupPrefab> RewardPopups::Templates(const GemBurst& gemBurst) {
    return {Template<PopupChestRoom>(PopupType::ChestRoom, gemBurst), Template<PopupMysteryBox>(PopupType::MysteryBox, gemBurst),
            Template<PopupDailyDiscount>(PopupType::DailyDiscount, gemBurst)};
}

PopupGemCounter* RewardPopups::AttachGemCounter(engine::GameObject* display, const GemBurst& gemBurst, engine::Text* label) {
    if (!display) return nullptr;
    auto* counter = display->AddComponent<PopupGemCounter>();
    if (!label) label = engine::UiLayout::Get<engine::Text>(display, "Amount");
    // With neither a label given nor an "Amount" text, the counter's text stays unset but it still
    // gets the burst.
    if (label) {
        counter->text.Reset(label);
        counter->UpdateCounter(counter->cachedGems);
    }
    counter->gemsAwardParticle = gemBurst;
    return counter;
}

std::vector<engine::UiLayoutContract> RewardPopups::Contracts() {
    return {PopupChestRoom::Contract(), PopupMysteryBox::Contract(), PopupDailyDiscount::Contract()};
}

}  // namespace Korvane::Zintaro
