#pragma once
#include <map>

#include "engine/platform/KeyValueStore.h"

namespace engine {

// A KeyValueStore that lives only as long as the process: for tests, and the
// fallback when no file store is open.
class MemoryStore : public KeyValueStore {
public:
    std::optional<StoredValue> Get(std::string_view key) override;
    bool Set(std::string_view key, const StoredValue& value) override;
    bool Has(std::string_view key) override;
    bool Delete(std::string_view key) override;
    bool DeleteAll() override;
    std::vector<Entry> AllEntries() override;

private:
    std::map<std::string, StoredValue, std::less<>> _values;
};

}  // namespace engine
