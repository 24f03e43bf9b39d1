#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// Translated texts by key, the languages they exist in, the device's language
// and the current one.
//
// A language is named by its code: a primary language ("fr") optionally
// followed by a region ("fr-CA"); matching a name against the languages
// ignores the region and the case, and "_" counts as "-".
//
// The tables live in one folder: languages.json lists the languages in order
//   {"fallback": "en", "languages": [{"code": "en", "name": "English", "enabled": true}, ...]}
// and <code>.json holds each one's texts as {"terms": {"_KEY": "text", ...}}.
// A key missing from the current language reads from the fallback language,
// then as the key itself; each such key is logged once per language.
// Main thread only.
class Localization {
public:
    struct Language {
        std::string code;
        std::string name;  // in the language itself, for the language buttons
        bool enabled = true;
    };
    using Table = std::map<std::string, std::string, std::less<>>;
    using EnvReader = std::function<const char*(const char*)>;

    Localization() = default;

    // Reads languages.json and every listed language's table from `folder`.
    // False when the list is missing or faulty (each fault is logged with its
    // file and field); a language whose table is faulty is kept with no texts.
    bool Load(const std::filesystem::path& folder);
    // For tests and tools: one language and its table, appended to the list.
    void AddLanguage(Language language, Table table);
    void SetFallbackLanguage(std::string code) { _fallback = std::move(code); }

    const std::vector<Language>& Languages() const { return _languages; }
    std::vector<std::string> EnabledLanguages() const;
    // The code of the enabled language that `name` names (ignoring the region), or none.
    std::optional<std::string> MatchEnabled(std::string_view name) const;

    const std::string& CurrentLanguage() const { return _current; }
    // False (and nothing changes) when `code` is not an enabled language code.
    // onLanguageChanged is raised when the language really changes.
    bool SetCurrentLanguage(std::string_view code);

    // The text of `key` in the current language (see the fallbacks above).
    std::string GetText(std::string_view key) const;
    bool HasText(std::string_view language, std::string_view key) const;
    const Table* TableOf(std::string_view code) const;
    const std::string& FallbackLanguage() const { return _fallback; }

    // The device's language from the environment: the first non-empty of
    // LC_ALL, LC_MESSAGES and LANG, as "fr-FR" from "fr_FR.UTF-8@euro"; empty
    // when none is set or it is "C" or "POSIX" (no language chosen).
    static std::string DeviceLanguage(const EnvReader& env = {});
    // Every language the user asked for, in their order: LANGUAGE's list
    // ("de:fr", as gettext reads it, only when a locale names a language),
    // then the locale's own. Empty when no language is chosen.
    static std::vector<std::string> DeviceLanguages(const EnvReader& env = {});
    // "fr_FR.UTF-8" -> "fr-FR"; "C", "POSIX" and empty -> "".
    static std::string LanguageFromLocale(std::string_view locale);
    // The primary language of a name, lower case: "pt-BR" -> "pt".
    static std::string PrimaryLanguage(std::string_view name);

    // Replaces {0}, {1}... in `text` by the arguments; other braces stay.
    static std::string Format(std::string_view text, const std::vector<std::string>& args);

    // Raised after the current language has changed, with its code.
    static Event<const std::string&> onLanguageChanged;

private:
    const std::string* Lookup(std::string_view code, std::string_view key) const;

    std::vector<Language> _languages;
    std::map<std::string, Table, std::less<>> _tables;
    std::string _fallback = "en";
    std::string _current;
    mutable std::set<std::string, std::less<>> _missingLogged;  // "code/key"
};

}  // namespace engine
