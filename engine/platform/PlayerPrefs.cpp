/*
 * Routes reads and writes through one process-wide PrefsState. A write goes through Perform, which
 * applies it to the store and, inside a Transaction on a saving store, also records it in the
 * step. When Begin, a write or Commit fails on such a store, PlayOnFromMemory rolls it back,
 * copies it to a MemoryStore, replays the recorded step there and makes that the store in use. The
 * state has no lock, so calls have to stay on one thread.
 */
#include "engine/platform/PlayerPrefs.h"

#include <cmath>
#include <set>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/MemoryStore.h"

namespace engine {

namespace {

// A write made inside the open step, kept so that the step can be replayed in
// memory when the store cannot keep it.
struct PendingWrite {
    enum class Kind { Set, Delete, DeleteAll } kind;
    std::string key;
    StoredValue value;
};

struct PrefsState {
    std::unique_ptr<KeyValueStore> store;
    std::set<std::string, std::less<>> wrongKindWarned;
    std::set<std::string, std::less<>> noticed;
    bool saving = false;  // the store keeps what is written beyond the process
    int depth = 0;        // open Transaction scopes
    bool begun = false;   // the store in use has begun the outermost scope's step
    std::vector<PendingWrite> step;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

void Replace(std::unique_ptr<KeyValueStore> store, bool saving) {
    auto& s = State();
    // An open step belongs to the old store and is rolled back there. Clearing begun keeps the
    // scope's destructor from committing on a store that never began the step.
    if (s.store && s.begun) s.store->Rollback();
    s.begun = false;
    s.store = std::move(store);
    s.saving = saving;
    s.wrongKindWarned.clear();
    s.noticed.clear();
    s.step.clear();
}

bool Apply(KeyValueStore& store, const PendingWrite& w) {
    switch (w.kind) {
        case PendingWrite::Kind::Set: return store.Set(w.key, w.value);
        case PendingWrite::Kind::Delete: return store.Delete(w.key);
        case PendingWrite::Kind::DeleteAll: return store.DeleteAll();
    }
    return false;
}

// A copy in memory of everything `store` holds.
std::unique_ptr<MemoryStore> CopyToMemory(KeyValueStore& store) {
    auto memory = std::make_unique<MemoryStore>();
    for (const auto& e : store.AllEntries()) memory->Set(e.key, e.value);
    return memory;
}

// The store could not keep a write or a step: leave the whole step out of it
// and carry on in memory with the step applied.
void PlayOnFromMemory(std::string_view why) {
    auto& s = State();
    // The rollback comes first so that the copy holds what was there before the step, and the
    // replay then adds the step's writes on top. Both have to be done before Replace, which clears
    // s.step and destroys the old store.
    s.store->Rollback();
    std::unique_ptr<MemoryStore> memory = CopyToMemory(*s.store);
    for (const PendingWrite& w : s.step) Apply(*memory, w);
    Log::Error("PlayerPrefs: {}; the last step was not saved, and the game goes on from memory: nothing more is "
               "saved until it starts again",
               why);
    const int depth = s.depth;
    Replace(std::move(memory), false);
    s.depth = depth;
}

void Perform(PendingWrite w) {
    auto& s = State();
    KeyValueStore& store = PlayerPrefs::Store();
    // Recorded before it is applied, so a write that fails is in the step too. If a scope sets a
    // and then b, and b fails, the rollback takes a out of the store and the replay puts both into
    // memory.
    if (s.saving && s.depth > 0) s.step.push_back(w);
    if (Apply(store, w)) return;
    if (!s.saving) return;
    // Outside a scope the failed write is a step of its own.
    if (s.depth == 0) s.step.push_back(std::move(w));
    PlayOnFromMemory(store.LastError());
}

template <class T>
T Read(std::string_view key, T defaultValue) {
    auto& s = State();
    const std::optional<StoredValue> value = PlayerPrefs::Store().Get(key);
    if (!value) return defaultValue;
    // Kinds are not converted: a stored float read by GetInt gives the default.
    if (const T* v = std::get_if<T>(&*value)) return *v;
    if (s.wrongKindWarned.insert(std::string(key)).second)
        Log::Warning("PlayerPrefs: \"{}\" holds a {}, not a {}; reading the default", key,
                     ValueKindName(KindOf(*value)), ValueKindName(KindOf(StoredValue(T{}))));
    return defaultValue;
}

void Write(std::string_view key, StoredValue value) {
    Perform({PendingWrite::Kind::Set, std::string(key), std::move(value)});
    // The new value may be of another kind, so a later mismatch is warned about again.
    State().wrongKindWarned.erase(std::string(key));
}

}  // namespace

PlayerPrefs::Transaction::Transaction() {
    auto& s = State();
    // The depth is raised before the early return because the destructor lowers it in either case.
    if (s.depth++ > 0 || !s.saving) return;
    s.step.clear();
    KeyValueStore& store = Store();
    s.begun = store.Begin();
    if (!s.begun) PlayOnFromMemory(store.LastError());
}

PlayerPrefs::Transaction::~Transaction() {
    auto& s = State();
    if (--s.depth > 0) return;
    // Cleared before Commit, so that Replace does not roll back again after a failed commit. It is
    // already false when the store was replaced inside the scope, and then there is nothing to
    // commit.
    const bool begun = std::exchange(s.begun, false);
    if (s.saving && begun && !s.store->Commit()) PlayOnFromMemory(s.store->LastError());
    s.step.clear();
}

void PlayerPrefs::Use(std::unique_ptr<KeyValueStore> store) {
    if (store) Replace(std::move(store), true);
    else {
        Log::Warning("PlayerPrefs: keeping settings and progress in memory only; nothing will be saved");
        Replace(std::make_unique<MemoryStore>(), false);
    }
}

// The copy is finished before Replace drops the old store, so `store` may be the one in use.
void PlayerPrefs::UseCopyOf(KeyValueStore& store) { Replace(CopyToMemory(store), false); }

void PlayerPrefs::Close() { Replace(nullptr, false); }

bool PlayerPrefs::Saving() { return State().saving; }

bool PlayerPrefs::FirstNoticeOf(std::string_view key) { return State().noticed.insert(std::string(key)).second; }

KeyValueStore& PlayerPrefs::Store() {
    auto& s = State();
    if (!s.store) {
        Log::Warning("PlayerPrefs: no store opened; keeping settings and progress in memory only");
        s.store = std::make_unique<MemoryStore>();
        s.saving = false;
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

void PlayerPrefs::DeleteKey(std::string_view key) { Perform({PendingWrite::Kind::Delete, std::string(key), {}}); }

void PlayerPrefs::DeleteAll() { Perform({PendingWrite::Kind::DeleteAll, {}, {}}); }

void PlayerPrefs::Save() {}

}  // namespace engine
