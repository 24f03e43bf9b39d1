#include "engine/platform/PlayerPrefs.h"

#include <cmath>
#include <set>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/MemoryStore.h"

namespace engine {

namespace {

struct PrefsState {
    std::unique_ptr<KeyValueStore> store;
    std::set<std::string, std::less<>> wrongKindWarned;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

void Replace(std::unique_ptr<KeyValueStore> store) {
    auto& s = State();
    s.store = std::move(store);
    s.wrongKindWarned.clear();
}

template <class T>
T Read(std::string_view key, T defaultValue) {
    auto& s = State();
    const std::optional<StoredValue> value = PlayerPrefs::Store().Get(key);
    if (!value) return defaultValue;
    if (const T* v = std::get_if<T>(&*value)) return *v;
    if (s.wrongKindWarned.insert(std::string(key)).second)
        Log::Warning("PlayerPrefs: \"{}\" holds a {}, not a {}; reading the default", key,
                     ValueKindName(KindOf(*value)), ValueKindName(KindOf(StoredValue(T{}))));
    return defaultValue;
}

void Write(std::string_view key, StoredValue value) {
    PlayerPrefs::Store().Set(key, value);
    State().wrongKindWarned.erase(std::string(key));
}

}  // namespace

void PlayerPrefs::Use(std::unique_ptr<KeyValueStore> store) {
    if (store) Replace(std::move(store));
    else {
        Log::Warning("PlayerPrefs: keeping settings and progress in memory only; nothing will be saved");
        Replace(std::make_unique<MemoryStore>());
    }
}

void PlayerPrefs::Close() { Replace(nullptr); }

KeyValueStore& PlayerPrefs::Store() {
    auto& s = State();
    if (!s.store) {
        Log::Warning("PlayerPrefs: no store opened; keeping settings and progress in memory only");
        s.store = std::make_unique<MemoryStore>();
    }
    return *s.store;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Read<int32_t>(key, defaultValue); }

void PlayerPrefs::SetInt(std::string_view key, int value) { Write(key, int32_t(value)); }

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Read<float>(key, defaultValue); }

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::Warning("PlayerPrefs: not storing NaN under \"{}\"; the previous value stays", key);
        return;
    }
    Write(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Read<std::string>(key, std::string(defaultValue));
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

bool PlayerPrefs::HasKey(std::string_view key) { return Store().Has(key); }

void PlayerPrefs::DeleteKey(std::string_view key) { Store().Delete(key); }

void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }

void PlayerPrefs::Save() {}

}  // namespace engine
