/*
 * Loads a folder of language tables and answers text lookups from them, and works out which
 * languages the device asks for. Load or AddLanguage fills a language list and a table per code;
 * SetCurrentLanguage then picks one enabled entry, and GetText reads its table, then the
 * fallback's. Codes are compared in one normalised form, lower case with '-', so public calls
 * normalise their argument before they search. The Device calls read locale variables and return
 * names that MatchEnabled can turn into a code from the list.
 */
#include "engine/platform/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/core/JsonPrefetch.h"
#include "engine/core/Resources.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

// Static, so listeners are shared by all Localization objects. Load and AddLanguage don't raise
// it, even when they replace the table in use.
Event<const std::string&> Localization::onLanguageChanged;

namespace {

// "pt_BR" and "PT-br" both become "pt-br". The cast to unsigned char is needed because tolower is
// undefined for negative char values, which UTF-8 bytes can be.
std::string Normalise(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) out.push_back(c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// Expects a normalised code, since upper case is refused. Without '.', '/' or '\' in it, the code
// can't lead the table's file name out of the folder.
bool IsLanguageCode(std::string_view code) {
    if (code.empty() || code.size() > 16) return false;
    return std::all_of(code.begin(), code.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// A prefetched document is used first, and the disk is read when there is none. An unreadable file
// is recorded in the reader, so the caller has to log the reader's errors even when it gets
// nothing back.
std::optional<nlohmann::json> ReadJson(const fs::path& file, DataReader& reader) {
    if (auto prefetched = JsonPrefetch::Take(file.string())) return prefetched;
    const std::optional<std::string> text = Resources::ReadFileBytes(file.string());
    if (!text) {
        reader.Fail("", "the file can't be read");
        return std::nullopt;
    }
    return reader.Parse(*text);
}

}  // namespace

// Works in two stages: the list is read into locals and a fault there returns false, then the
// members are replaced. Faults in a single table file are logged but still give true. The current
// language is left as it was.
bool Localization::Load(const fs::path& folder) {
    const fs::path listFile = folder / "languages.json";
    DataReader reader(listFile.string());
    const auto list = ReadJson(listFile, reader);
    if (!list || !list->is_object()) {
        if (list) reader.Fail("", "expected an object");
        reader.LogErrors();
        return false;
    }
    std::vector<Language> languages;
    const std::string fallback = reader.OptString(*list, "", "fallback", "en");
    if (const auto* entries = reader.Array(*list, "", "languages", 1)) {
        for (size_t i = 0; i < entries->size(); ++i) {
            const auto& e = (*entries)[i];
            const std::string where = DataReader::Index("languages", i);
            if (!e.is_object()) {
                reader.Fail(where, "expected an object");
                continue;
            }
            Language lang;
            // The normalised code also names the file: an entry "pt_BR" reads "pt-br.json", so
            // table files need lower-case names where the file system tells case apart.
            lang.code = Normalise(reader.String(e, where, "code"));
            // The code names its table file beside this one: a plain name, never a path.
            if (!lang.code.empty() && !IsLanguageCode(lang.code)) {
                reader.Fail(DataReader::Member(where, "code"),
                            fmt::format("expected a language code of letters, digits and '-', found \"{}\"", lang.code));
                continue;
            }
            lang.name = reader.OptString(e, where, "name", lang.code);
            lang.enabled = reader.OptBool(e, where, "enabled", true);
            if (!lang.code.empty()) languages.push_back(std::move(lang));
        }
    }
    // Last exit before the members change: a bad list leaves the earlier languages and tables in
    // place.
    if (!reader.ok()) {
        reader.LogErrors();
        return false;
    }

    _languages.clear();
    _tables.clear();
    _missingLogged.clear();
    _fallback = Normalise(fallback);
    for (auto& lang : languages) {
        const fs::path file = folder / (lang.code + ".json");
        DataReader tableReader(file.string());
        Table table;
        // A table that can't be read stays empty and its language stays listed, so its lookups go
        // on to the fallback.
        if (const auto json = ReadJson(file, tableReader)) {
            if (const auto* terms = json->is_object() ? tableReader.Object(*json, "", "terms") : nullptr) {
                for (const auto& [key, value] : terms->items()) {
                    if (value.is_string())
                        table.emplace(key, value.get<std::string>());
                    else
                        tableReader.Fail(DataReader::Member("terms", key), "expected a text");
                }
            } else if (!json->is_object()) {
                tableReader.Fail("", "expected an object");
            }
        }
        tableReader.LogErrors();
        _tables[lang.code] = std::move(table);
        _languages.push_back(std::move(lang));
    }
    if (!_tables.count(_fallback))
        Log::Error("{}: fallback: \"{}\" is not one of the listed languages", listFile.string(), _fallback);
    return true;
}

// Adding a code twice replaces its table but leaves two entries in the list. The code isn't
// checked as in Load, as no file is named after it.
void Localization::AddLanguage(Language language, Table table) {
    language.code = Normalise(language.code);
    _tables[language.code] = std::move(table);
    _languages.push_back(std::move(language));
}

std::vector<std::string> Localization::EnabledLanguages() const {
    std::vector<std::string> out;
    for (const auto& l : _languages)
        if (l.enabled) out.push_back(l.code);
    return out;
}

// An exact match wins; otherwise the first enabled entry with the same primary language is taken.
// With only "pt-br" enabled, "pt_PT" gives "pt-br"; "zh-TW" doesn't match "zh" but does match
// "zh-hant".
std::optional<std::string> Localization::MatchEnabled(std::string_view name) const {
    const std::string wanted = Normalise(name);
    if (wanted.empty()) return std::nullopt;
    for (const auto& l : _languages)
        if (l.enabled && l.code == wanted) return l.code;
    // Chinese in traditional characters (Taiwan, Hong Kong, Macau, or the script
    // named) is not the simplified "zh": a reader of one is not served the other.
    const auto traditional = [](const std::string& code) {
        if (PrimaryLanguage(code) != "zh") return false;
        std::string lower = code;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* mark : {"-tw", "-hk", "-mo", "-hant"})
            if (lower.find(mark) != std::string::npos) return true;
        return false;
    };
    const std::string primary = PrimaryLanguage(wanted);
    for (const auto& l : _languages)
        if (l.enabled && PrimaryLanguage(l.code) == primary && traditional(l.code) == traditional(wanted)) return l.code;
    return std::nullopt;
}

bool Localization::SetCurrentLanguage(std::string_view code) {
    const std::string wanted = Normalise(code);
    for (const auto& l : _languages) {
        if (!l.enabled || l.code != wanted) continue;
        if (_current == wanted) return true;
        // Set before the event is raised, so a listener that calls GetText already gets the new
        // language.
        _current = wanted;
        onLanguageChanged.Raise(_current);
        return true;
    }
    return false;
}

// The code must already be normalised. The pointer refers into the table and is good only until
// that table is replaced.
const std::string* Localization::Lookup(std::string_view code, std::string_view key) const {
    const auto table = _tables.find(code);
    if (table == _tables.end()) return nullptr;
    const auto text = table->second.find(key);
    return text == table->second.end() ? nullptr : &text->second;
}

// Looks in the named language alone, without the fallback, and counts disabled languages too.
bool Localization::HasText(std::string_view language, std::string_view key) const {
    return Lookup(Normalise(language), key) != nullptr;
}

const Localization::Table* Localization::TableOf(std::string_view code) const {
    const auto it = _tables.find(Normalise(code));
    return it == _tables.end() ? nullptr : &it->second;
}

std::string Localization::GetText(std::string_view key) const {
    const std::string& language = _current.empty() ? _fallback : _current;
    if (const std::string* text = Lookup(language, key)) return *text;
    const std::string* fallback = language == _fallback ? nullptr : Lookup(_fallback, key);
    const std::string note = std::string(language).append("/").append(key);
    // The insert succeeds once per language and key, so a text asked for every frame is logged a
    // single time until Load clears the set.
    if (_missingLogged.insert(note).second) {
        if (fallback)
            Log::Warning("Localization: no text for \"{}\" in {}; showing the {} text", key, language, _fallback);
        else
            Log::Warning("Localization: no text for \"{}\" in {} or {}; showing the key", key, language, _fallback);
    }
    return fallback ? *fallback : std::string(key);
}

std::string Localization::PrimaryLanguage(std::string_view name) {
    const std::string n = Normalise(name);
    return n.substr(0, n.find('-'));
}

// "pt_BR.UTF-8" gives "pt-BR", and "C.UTF-8" gives an empty string. The upper-case region differs
// from the stored codes, so normalise the result before comparing it with them.
std::string Localization::LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    std::string_view core = locale.substr(0, locale.find_first_of(".@"));
    if (core.empty() || core == "C" || core == "POSIX") return {};
    std::string n = Normalise(core);
    // Regions are written in upper case by convention: "pt-BR".
    if (const auto dash = n.find('-'); dash != std::string::npos)
        for (size_t i = dash + 1; i < n.size(); ++i) n[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[i])));
    return n;
}

// A variable set to an empty string counts as unset. A given env replaces the process environment,
// which lets a caller supply its own values.
std::string Localization::DeviceLanguage(const EnvReader& env) {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = env ? env(var) : std::getenv(var);
        if (value && *value) return LanguageFromLocale(value);  // the first one set decides, "C" included
    }
    return {};
}

// Ordered by preference, with the locale itself last: LANGUAGE "de:en" with LANG "en_US.UTF-8"
// gives "de", "en", "en-US". Empty parts and "C" are skipped.
std::vector<std::string> Localization::DeviceLanguages(const EnvReader& env) {
    const std::string locale = DeviceLanguage(env);
    if (locale.empty()) return {};  // "C" or nothing set: LANGUAGE is not read either
    std::vector<std::string> out;
    const char* list = env ? env("LANGUAGE") : std::getenv("LANGUAGE");
    std::string_view rest = list ? list : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        if (std::string one = LanguageFromLocale(rest.substr(0, colon)); !one.empty()) out.push_back(std::move(one));
        // Must come before the remove_prefix: npos + 1 wraps to 0, so nothing would be removed and
        // the loop would never end.
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    out.push_back(locale);
    return out;
}

// Replaces "{0}", "{1}" and so on by position: "{1}/{0}" with "a", "b" gives "b/a". Braces that
// hold no number, or a number with no argument, are copied as they stand. Inserted text isn't
// scanned again, so an argument containing "{0}" stays literal.
std::string Localization::Format(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const size_t close = text.find('}', i + 1);
            // Allows one to three digits ("{999}" has close - i = 4), which keeps stoul from
            // overflowing and throwing.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
                const std::string_view digits = text.substr(i + 1, close - i - 1);
                bool numeric = true;
                for (char c : digits) numeric = numeric && std::isdigit(static_cast<unsigned char>(c));
                if (numeric) {
                    const size_t index = static_cast<size_t>(std::stoul(std::string(digits)));
                    if (index < args.size()) {
                        out += args[index];
                        i = close;
                        continue;
                    }
                }
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace engine
