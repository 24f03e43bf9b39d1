#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The kind a value was stored as. The numbers are what the SQLite store keeps
// in its `kind` column, so they must not change.
enum class ValueKind : int { Int = 1, Float = 2, String = 3 };

const char* ValueKindName(ValueKind kind);

using StoredValue = std::variant<int32_t, float, std::string>;

inline ValueKind KindOf(const StoredValue& value) {
    return static_cast<ValueKind>(static_cast<int>(value.index()) + 1);
}

// A persistent map from text keys to one value of one kind each. Writing a key
// replaces its value and its kind. A store reports trouble through the log and
// carries on; no operation throws.
class KeyValueStore {
public:
    struct Entry {
        std::string key;
        StoredValue value;
    };

    virtual ~KeyValueStore() = default;

    virtual std::optional<StoredValue> Get(std::string_view key) = 0;
    virtual void Set(std::string_view key, const StoredValue& value) = 0;
    virtual bool Has(std::string_view key) = 0;
    virtual void Delete(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Every entry, ordered by key.
    virtual std::vector<Entry> AllEntries() = 0;
};

}  // namespace engine
