/*
 * Lets the player switch vibration, sound, reduced motion and the country lookup, step the
 * interface scale and pick a language. OnLayoutBuilt finds the images, labels and buttons by path
 * and builds the language buttons, so it has to run before Show has anything to draw on. The
 * setting values are not kept here: a press goes through the handler table to the service that
 * holds the value, and an Update method then reads the service back and redraws. Show runs the
 * same redraws and keeps the launcher disabled until Hide.
 */
#include "game/ui/screens/UiPanelSettings.h"

#include <cmath>

#include "engine/platform/Localization.h"
#include "engine/publisher/Pellmark.h"
#include "engine/ui/RectTransform.h"
#include "game/match/PlayerLauncher.h"
#include "game/services/ComfortSettings.h"
#include "game/services/CrossPlatformVibration.h"
#include "game/services/LocalizationController.h"
#include "game/services/SoundManager.h"
#include "game/ui/screens/ScreenLayout.h"
#include "game/ui/screens/UiManager.h"

namespace Korvane::Zintaro {

using engine::UiFieldKind;
using engine::UiLayout;
using engine::publisher::Pellmark;

namespace {
// Shared by the contract, the lookup and the button builder, so that a renamed node is changed in
// one place.
constexpr const char* LANGUAGES = "Card/Languages";
constexpr const char* LANGUAGE_TEMPLATE = "Card/Languages/LanguageTemplate";

// The looks are data in the layout: LookOn and LookOff are images from which the sprite and colour
// are copied. A missing image gives a default sprite in white rather than a failure.
UiPanelSettings::SwitchLook LookOf(engine::GameObject* root, const char* path) {
    UiPanelSettings::SwitchLook look;
    if (auto* img = UiLayout::Get<engine::Image>(root, path)) {
        look.sprite = img->sprite;
        look.color = img->color;
    }
    return look;
}

// Copies a look onto the live image. Null is accepted because the image references come from
// lookups that may find nothing.
void Apply(engine::Image* image, const UiPanelSettings::SwitchLook& look) {
    if (!image) return;
    image->sprite = look.sprite;
    image->color = look.color;
}
}  // namespace

// Names the layout, the handler names and the nodes with the kind expected at each. The paths here
// must stay equal to those OnLayoutBuilt looks up, since a lookup that finds nothing leaves its
// reference empty and the control is then skipped in silence.
engine::UiLayoutContract UiPanelSettings::Contract() {
    return {"ui/Settings",
            Handlers().names(),
            {{"Card/ButtonClose", UiFieldKind::Button},
             {"Card/ButtonPrivacy", UiFieldKind::Button},
             {"Card/Switches/Vibration", UiFieldKind::Button},
             {"Card/Switches/Vibration/Icon", UiFieldKind::Image},
             {"Card/Switches/Vibration/LookOn", UiFieldKind::Image},
             {"Card/Switches/Vibration/LookOff", UiFieldKind::Image},
             {"Card/Switches/Sound", UiFieldKind::Button},
             {"Card/Switches/Sound/Icon", UiFieldKind::Image},
             {"Card/Switches/Sound/LookOn", UiFieldKind::Image},
             {"Card/Switches/Sound/LookOff", UiFieldKind::Image},
             {"Card/Switches/ReducedMotion", UiFieldKind::Button},
             {"Card/Switches/ReducedMotion/Icon", UiFieldKind::Image},
             {"Card/Switches/ReducedMotion/LookOn", UiFieldKind::Image},
             {"Card/Switches/ReducedMotion/LookOff", UiFieldKind::Image},
             {"Card/Switches/CountryLookup", UiFieldKind::Button},
             {"Card/Switches/CountryLookup/Icon", UiFieldKind::Image},
             {"Card/Switches/CountryLookup/LookOn", UiFieldKind::Image},
             {"Card/Switches/CountryLookup/LookOff", UiFieldKind::Image},
             {"Card/Scale/Minus", UiFieldKind::Button},
             {"Card/Scale/Plus", UiFieldKind::Button},
             {"Card/Scale/Value", UiFieldKind::Text},
             {LANGUAGES, UiFieldKind::Object},
             {LANGUAGE_TEMPLATE, UiFieldKind::Button},
             {"Card/Languages/SelectedLook", UiFieldKind::Image},
             {std::string(LANGUAGE_TEMPLATE) + "/Label", UiFieldKind::Text}}};
}

const engine::UiHandlerTable<UiPanelSettings>& UiPanelSettings::Handlers() {
    // Built once, on the first call, and shared by later ones. The strings are the names a
    // layout's buttons refer to, so they must not be changed along with the methods; the sound
    // entry shows that the two can differ.
    static const auto table = engine::UiHandlerTable<UiPanelSettings>()
                                  .On("OnButtonClose", &UiPanelSettings::OnButtonClose)
                                  .On("OnGDPRButton", &UiPanelSettings::OnGDPRButton)
                                  .On("OnButtonChangeLanguage", &UiPanelSettings::OnButtonChangeLanguage)
                                  .On("OnButtonOnOffVibration", &UiPanelSettings::OnButtonOnOffVibration)
                                  .On("SoundManager.TurnOnOffSounds", &UiPanelSettings::OnButtonOnOffSound)
                                  .On("OnButtonOnOffReducedMotion", &UiPanelSettings::OnButtonOnOffReducedMotion)
                                  .On("OnButtonOnOffCountryLookup", &UiPanelSettings::OnButtonOnOffCountryLookup)
                                  .On("OnButtonInterfaceScaleDown", &UiPanelSettings::OnButtonInterfaceScaleDown)
                                  .On("OnButtonInterfaceScaleUp", &UiPanelSettings::OnButtonInterfaceScaleUp);
    return table;
}

void UiPanelSettings::OnLayoutBuilt(const engine::UiLayout& layout) {
    engine::GameObject* root = gameObject();
    vibrationBtnImage.Reset(UiLayout::Get<engine::Image>(root, "Card/Switches/Vibration/Icon"));
    // The order on, then off matters: the update methods pick index 0 for on and 1 for off, here
    // and in the three pairs below.
    vibrationSprites = {LookOf(root, "Card/Switches/Vibration/LookOn"), LookOf(root, "Card/Switches/Vibration/LookOff")};
    soundBtnImage.Reset(UiLayout::Get<engine::Image>(root, "Card/Switches/Sound/Icon"));
    soundSprites = {LookOf(root, "Card/Switches/Sound/LookOn"), LookOf(root, "Card/Switches/Sound/LookOff")};
    reducedMotionBtnImage.Reset(UiLayout::Get<engine::Image>(root, "Card/Switches/ReducedMotion/Icon"));
    reducedMotionSprites = {LookOf(root, "Card/Switches/ReducedMotion/LookOn"),
                            LookOf(root, "Card/Switches/ReducedMotion/LookOff")};
    countryLookupBtnImage.Reset(UiLayout::Get<engine::Image>(root, "Card/Switches/CountryLookup/Icon"));
    countryLookupSprites = {LookOf(root, "Card/Switches/CountryLookup/LookOn"),
                            LookOf(root, "Card/Switches/CountryLookup/LookOff")};
    interfaceScaleLabel.Reset(UiLayout::Get<engine::Text>(root, "Card/Scale/Value"));
    interfaceScaleDown.Reset(UiLayout::Get<engine::Button>(root, "Card/Scale/Minus"));
    interfaceScaleUp.Reset(UiLayout::Get<engine::Button>(root, "Card/Scale/Plus"));
    gdprButton.Reset(UiLayout::FindObject(root, "Card/ButtonPrivacy"));
    if (gdprButton) gdprButton->SetActive(false);  // until the publisher's proxy learns that consent applies
    languageButtons.Reset(UiLayout::FindObject(root, LANGUAGES));
    // The template's own image doubles as the look of an unselected language, while the selected
    // look has a node of its own.
    if (auto* tpl = UiLayout::Get<engine::Image>(root, LANGUAGE_TEMPLATE)) languageLooks[0] = {tpl->sprite, tpl->color};
    languageLooks[1] = LookOf(root, "Card/Languages/SelectedLook");
    // Comes after languageButtons is set, because the builder returns at once without that
    // container.
    BuildLanguageButtons(layout);
}

void UiPanelSettings::UpdateLanguageButtons() {
    if (!languageButtons) return;
    LocalizationController* controller = LocalizationController::Instance();
    // Without a controller the current code is empty. Buttons with an empty argument are skipped
    // below, so in that case no button matches and the language buttons take the plain look.
    const std::string current = controller ? controller->currentLanguage : std::string();
    for (engine::Transform* child : languageButtons->transform()->children()) {
        auto* binding = child->gameObject()->GetComponent<engine::UiButtonBinding>();
        if (!binding || binding->argument.empty()) continue;  // the template and the looks
        Apply(child->gameObject()->GetComponent<engine::Image>(), languageLooks[binding->argument == current ? 1 : 0]);
    }
}

// One button per enabled language, from the layout's template, named by the
// language's code and captioned with its own name, in centred rows.
void UiPanelSettings::BuildLanguageButtons(const engine::UiLayout& layout) {
    // The copies are made from the layout's description of the template, not from the live
    // template object, so both that description and the container are needed.
    const engine::UiLayoutNode* tpl = layout.root().Find(LANGUAGE_TEMPLATE);
    if (!tpl || !languageButtons) return;
    std::vector<const engine::Localization::Language*> enabled;
    for (const auto& language : ScreenLayout::Texts().Languages())
        if (language.enabled) enabled.push_back(&language);
    const int count = static_cast<int>(enabled.size());
    // Rounds up, so a part-filled row counts: 6 languages in 4 columns give (6 + 3) / 4 = 2 rows,
    // 4 give 1, and none give 0.
    const int rows = (count + LANGUAGE_COLUMNS - 1) / LANGUAGE_COLUMNS;
    const auto* area = static_cast<engine::RectTransform*>(languageButtons->transform());
    // The cells share out the container's whole size. The test on rows avoids a division by zero
    // when no language is enabled.
    const engine::Vector2 cell(area->sizeDelta.x / LANGUAGE_COLUMNS, rows > 0 ? area->sizeDelta.y / rows : 0.0f);
    for (int i = 0; i < count; ++i) {
        engine::GameObject* button = UiLayout::BuildObject(*tpl, languageButtons->transform());
        button->SetName(enabled[static_cast<size_t>(i)]->code);
        button->SetActive(true);
        const int row = i / LANGUAGE_COLUMNS, column = i % LANGUAGE_COLUMNS;
        // The last row may be short: with 6 languages, row 1 holds min(4, 6 - 4) = 2 buttons.
        const int inRow = std::min(LANGUAGE_COLUMNS, count - row * LANGUAGE_COLUMNS);
        auto* rt = static_cast<engine::RectTransform*>(button->transform());
        // Offsets are counted from the middle of the row and of the block. With 6 languages the
        // first row sits at -1.5, -0.5, 0.5 and 1.5 cells and the second at -0.5 and 0.5;
        // vertically row 0 is at +0.5 cell and row 1 at -0.5, so the first languages are on top.
        rt->anchoredPosition = {(static_cast<float>(column) - static_cast<float>(inRow - 1) * 0.5f) * cell.x,
                                (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * cell.y};
        if (auto* label = UiLayout::Get<engine::Text>(button, "Label")) label->text = enabled[static_cast<size_t>(i)]->name;
        // The code serves twice: it is the language handed to OnButtonChangeLanguage, and it is
        // how UpdateLanguageButtons recognises a language button and compares it with the current
        // one.
        if (auto* binding = button->GetComponent<engine::UiButtonBinding>()) binding->argument = enabled[static_cast<size_t>(i)]->code;
        // The copy is made after the layout was built, so its handlers are connected to this panel
        // separately.
        UiLayout::Bind(button, Handlers().Bind(this));
    }
}

void UiPanelSettings::Show() {
    MView::Show();
    if (playerLaunccher) {
        // A swipe already begun is dropped before the launcher goes off, so that it is not still
        // pending when Hide turns the launcher back on.
        playerLaunccher->ResetSwipe();
        playerLaunccher->SetEnabled(false);
    }
    // The values live in the services and may have changed while the screen was hidden, so the
    // controls are redrawn at each showing.
    UpdateVibrationButton();
    UpdateSoundButton();
    UpdateComfortButtons();
    UpdateLanguageButtons();
}

void UiPanelSettings::Hide() {
    MView::Hide();
    if (playerLaunccher) playerLaunccher->SetEnabled(true);
    Pellmark::ShowCrossPromo();
}

void UiPanelSettings::UpdateVibrationButton() {
    Apply(vibrationBtnImage.get(), vibrationSprites[CrossPlatformVibration::IsEnabled() ? 0 : 1]);
}

// The service reports muted, not on, hence the index is the reverse of the vibration one: 1 while
// muted.
void UiPanelSettings::UpdateSoundButton() { Apply(soundBtnImage.get(), soundSprites[SoundManager::IsMuted() ? 1 : 0]); }

// Redraws both switches and the scale together, so the four comfort and privacy handlers can share
// it.
void UiPanelSettings::UpdateComfortButtons() {
    Apply(reducedMotionBtnImage.get(), reducedMotionSprites[ComfortSettings::ReducedMotion() ? 0 : 1]);
    Apply(countryLookupBtnImage.get(), countryLookupSprites[ComfortSettings::CountryLookup() ? 0 : 1]);
    const int scale = ComfortSettings::InterfaceScale();
    if (interfaceScaleLabel) interfaceScaleLabel->text = std::to_string(scale) + "%";
    // At the minimum the minus button stops taking presses and at the maximum the plus button
    // does; strictly between them both work.
    if (interfaceScaleDown) interfaceScaleDown->interactable = scale > ComfortSettings::MIN_INTERFACE_SCALE;
    if (interfaceScaleUp) interfaceScaleUp->interactable = scale < ComfortSettings::MAX_INTERFACE_SCALE;
}

void UiPanelSettings::OnButtonOnOffReducedMotion() {
    ComfortSettings::TurnOnOffReducedMotion();
    UpdateComfortButtons();
}

void UiPanelSettings::OnButtonOnOffCountryLookup() {
    ComfortSettings::TurnOnOffCountryLookup();
    UpdateComfortButtons();
}

void UiPanelSettings::OnButtonInterfaceScaleDown() {
    // The argument is a number of steps with a direction, not a percentage. The redraw shows the
    // scale the service reports afterwards.
    ComfortSettings::StepInterfaceScale(-1);
    UpdateComfortButtons();
}

void UiPanelSettings::OnButtonInterfaceScaleUp() {
    ComfortSettings::StepInterfaceScale(1);
    UpdateComfortButtons();
}

void UiPanelSettings::OnButtonClose() {
    // The manager assigned to the panel is preferred, with the global instance as the fallback;
    // with neither, the press does nothing.
    UiManager* manager = uiManager ? uiManager.get() : UiManager::Instance();
    if (manager) manager->SwitchPanel(UiPanelType::Menu);
}

void UiPanelSettings::OnGDPRButton() {
    // The callback may come after the panel is gone, so it holds a Ref and tests it instead of
    // capturing this.
    engine::Ref<UiPanelSettings> self(this);
    Pellmark::ShowGDPRSettings([self] {
        if (self) self->OnGDPRPopupColosed();
    });
}

void UiPanelSettings::OnButtonChangeLanguage(const std::string& language) {
    if (LocalizationController* controller = LocalizationController::Instance()) controller->SelectLanguageOrDefault(language);
    // Reads the controller's language back instead of trusting the argument, so the mark is right
    // even if the controller settles on another language. It redraws the whole set, which also
    // clears the mark from the previous button.
    UpdateLanguageButtons();
}

void UiPanelSettings::OnButtonOnOffVibration() {
    CrossPlatformVibration::TurnOnOffVibration();
    UpdateVibrationButton();
}

void UiPanelSettings::OnButtonOnOffSound() {
    SoundManager::TurnOnOffSounds();
    UpdateSoundButton();
}

}  // namespace Korvane::Zintaro
