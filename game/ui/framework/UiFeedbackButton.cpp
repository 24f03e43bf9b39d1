/*
 * Plays a haptic tick for a button's click or a tap event, each gated by the haptic flag.
 */
#include "game/ui/framework/UiFeedbackButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/services/CrossPlatformVibration.h"

namespace Korvane::Zintaro {

void UiFeedbackButton::Start() {
    // Without a button on the object nothing is subscribed; the flag is read at each click, so it
    // can change later.
    if (auto* button = GetComponent<engine::Button>()) button->onClick.Subscribe(this, &UiFeedbackButton::OnClick);
}

void UiFeedbackButton::OnClick() {
    if (haptic) CrossPlatformVibration::SingleVibration(VibrationIntensity::Light);
}

void UiFeedbackButton::OnTapEvent() {
    if (haptic) CrossPlatformVibration::SingleVibration(VibrationIntensity::Selection);
}

}  // namespace Korvane::Zintaro
