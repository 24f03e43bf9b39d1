/*
 * Entries sit in a std::map, so AllEntries lists them in ascending key order, and the writing
 * calls report success unconditionally.
 */
#include "engine/platform/MemoryStore.h"

namespace engine {

std::optional<StoredValue> MemoryStore::Get(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

bool MemoryStore::Set(std::string_view key, const StoredValue& value) {
    // Looked up by string_view first, so overwriting an existing key builds no new std::string.
    auto it = _values.find(key);
    if (it == _values.end())
        _values.emplace(std::string(key), value);
    else
        it->second = value;
    return true;
}

bool MemoryStore::Has(std::string_view key) { return _values.find(key) != _values.end(); }

bool MemoryStore::Delete(std::string_view key) {
    // Deleting an absent key counts as success too.
    if (auto it = _values.find(key); it != _values.end()) _values.erase(it);
    return true;
}

bool MemoryStore::DeleteAll() {
    _values.clear();
    return true;
}

std::vector<KeyValueStore::Entry> MemoryStore::AllEntries() {
    std::vector<Entry> entries;
    entries.reserve(_values.size());
    for (const auto& [key, value] : _values) entries.push_back({key, value});
    return entries;
}

}  // namespace engine
