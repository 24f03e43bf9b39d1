#pragma once
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/InputField.h"
#include "game/common/StoredKeys.h"

namespace Korvane::Zintaro {

class PlayerLauncher;

// The player-name field is the toolkit's single-line input field: its onSelect
// is raised after the toolkit's own selection handling, when the player taps it.
using ChangeNameInputField = engine::InputField;

// Keeps the player's name: shows the stored one, stores every edit, keeps the
// launcher off while typing, and opens the publisher's cohort debug menu when
// the configured code is typed as the name.
class ChangeNameFx : public engine::Behaviour {
public:
    static constexpr std::string_view PLAYER_PREFS_KEY = StoredKeys::PLAYER_NAME.name;
    static constexpr std::string_view DEFAULT_COHORT_DEBUG_CODE = "K42ZibUrn7393";
    // Shown for the stored default name ("YOU").
    static constexpr std::string_view YOU_TEXT = "_YOU";

    engine::Ref<PlayerLauncher> playerLaunccher;
    // The name that opens the cohort debug menu (a deployment setting; compared case-sensitively).
    std::string cohortDebugCode{DEFAULT_COHORT_DEBUG_CODE};

    void Awake() override;
    void OnDestroy() override;

    void OnSelect();
    void OnEndEdit(const std::string& newValue);

private:
    void ShowStoredName();
    void OnLanguageChanged(const std::string&);
    ChangeNameInputField* _input = nullptr;
};

}  // namespace Korvane::Zintaro
