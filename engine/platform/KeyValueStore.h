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
// replaces its value and its kind. No operation throws: a write that could not
// be kept returns false and LastError() says why.
//
// Begin/Commit/Rollback group writes so that they are kept all together or not
// at all. They do not nest (PlayerPrefs::Transaction does the nesting); a store
// that keeps nothing beyond the process has nothing to group and accepts them.
class KeyValueStore {
public:
    struct Entry {
        std::string key;
        StoredValue value;
    };

    virtual ~KeyValueStore() = default;

    virtual std::optional<StoredValue> Get(std::string_view key) = 0;
    virtual bool Set(std::string_view key, const StoredValue& value) = 0;
    virtual bool Has(std::string_view key) = 0;
    virtual bool Delete(std::string_view key) = 0;
    virtual bool DeleteAll() = 0;
    // Every entry, ordered by key.
    virtual std::vector<Entry> AllEntries() = 0;

    virtual bool Begin() { return true; }
    // False when the group could not be kept; the store then holds none of it.
    virtual bool Commit() { return true; }
    virtual void Rollback() {}
    // False for a store that must not be written to (opened for reading only,
    // or written by a newer version of the game).
    virtual bool Writable() const { return true; }
    // Why the last write, Begin or Commit failed.
    virtual std::string LastError() const { return {}; }
};

}  // namespace engine
