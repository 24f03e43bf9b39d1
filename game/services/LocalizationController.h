#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/common/Singleton.h"
#include "game/common/StoredKeys.h"

namespace engine {
class Localization;
}

namespace Korvane::Zintaro {

// Chooses the interface language once at start-up (the stored choice, else the
// device's language when autoSelectLanguage is set, else the first enabled
// language) and switches it when the settings screen asks.
class LocalizationController : public Singleton<LocalizationController> {
public:
    static constexpr std::string_view CURRENT_LANGUAGE_PREFS = StoredKeys::CURRENT_SELECTED_LANGUAGE.name;
    // The folder of the game's data that holds the translation tables.
    static constexpr const char* TABLES_FOLDER = "localization";

    // Authored: take the device's language when no choice is stored.
    bool autoSelectLanguage = true;
    // The chosen language's code, empty until chosen.
    std::string currentLanguage;

    // The localisation service, set when the scene is assembled (not owned).
    // When none is set, the controller loads the game's localization/ tables itself.
    engine::Localization* localization = nullptr;
    // The device's language as the service names it; by default read from the
    // environment (LANGUAGE's list, then LC_ALL, LC_MESSAGES, LANG).
    std::function<std::string()> deviceLanguage;

    void Start() override;

    // Makes `lang` (or, when no enabled language matches it even ignoring the
    // region, the first enabled language) the current language and stores it.
    void SelectLanguageOrDefault(std::string_view lang);

    // The text of a term in the current language.
    std::string GetText(std::string_view key);
    // Through the registered controller; the key itself when there is none.
    static std::string Translate(std::string_view key);

    engine::Localization& Service();

private:
    // SelectLanguageOrDefault, storing the choice or not.
    void Apply(std::string_view lang, bool store);
    std::unique_ptr<engine::Localization> _ownService;
};

}  // namespace Korvane::Zintaro
