/*
 * One static State holds the entries, the worker threads and the lock between them. Start fills
 * the list and then launches workers, which claim entries through an atomic counter, parse outside
 * the lock, and publish under it before signalling ready. Take sleeps on that signal for its own
 * entry and then compares the file on disk with the stamp. The entry list may change shape only
 * while no worker runs, so Start calls End first and End joins before it clears.
 */
#include "engine/core/JsonPrefetch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/core/DataReader.h"
#include "engine/core/Resources.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The file's size and modification time, to tell whether it changed after it was read.
struct FileStamp {
    std::uintmax_t size = 0;
    fs::file_time_type modified{};
    bool operator==(const FileStamp&) const = default;
};

// The error_code overloads make a missing or unreadable file an empty result instead of an
// exception.
std::optional<FileStamp> StampOf(const std::string& file) {
    std::error_code ec;
    FileStamp stamp;
    stamp.size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    stamp.modified = fs::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return stamp;
}

struct Entry {
    std::string file;               // set before the workers start, never written after
    std::optional<nlohmann::json> json;  // the rest under State::mutex
    std::optional<FileStamp> stamp;
    // Set once a worker has finished with the entry, even when nothing could be parsed; otherwise
    // Take and Wait would sleep forever on a faulty file.
    bool done = false;
    bool taken = false;
};

struct State {
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<Entry> entries;
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    ~State() {
        // Pushing the counter to the end stops further claims. The join is needed because
        // destroying a thread that is still joinable terminates the program.
        next = entries.size();
        for (std::thread& worker : workers) worker.join();
    }
};

State& TheState() {
    static State state;
    return state;
}

void ReadOne(Entry& entry, std::optional<nlohmann::json>& json, std::optional<FileStamp>& stamp) {
    // The stamp is taken before the read: a file written meanwhile has a newer
    // time than this stamp, so it is never handed out as read.
    stamp = StampOf(entry.file);
    if (!stamp) return;
    const std::optional<std::string> text = Resources::ReadFileBytes(entry.file);
    // A length other than the stamped one means the file changed between the two steps, so the
    // text is dropped unparsed.
    if (!text || text->size() != stamp->size) return;
    DataReader reader(entry.file);
    json = reader.Parse(*text);
}

void Work(State& state) {
    // The post-increment is atomic, so no two workers get the same index. With 5 entries the
    // claims 0 to 4 do work and a claim of 5 or more ends its worker.
    for (size_t i = state.next++; i < state.entries.size(); i = state.next++) {
        Entry& entry = state.entries[i];
        std::optional<nlohmann::json> json;
        std::optional<FileStamp> stamp;
        // An exception leaving a thread's function would terminate the program.
        try {
            ReadOne(entry, json, stamp);
        } catch (...) {
            json.reset();  // out of memory and the like: its user reads it again
        }
        {
            std::lock_guard lock(state.mutex);
            entry.json = std::move(json);
            entry.stamp = stamp;
            entry.done = true;
        }
        state.ready.notify_all();
    }
}

}  // namespace

void JsonPrefetch::Start(std::vector<std::string> files) {
    End();
    State& state = TheState();
    if (files.empty()) return;
    state.entries.reserve(files.size());
    for (std::string& file : files) {
        Entry& entry = state.entries.emplace_back();
        entry.file = std::move(file);
    }
    // End left the counter at the old list's size; it must be back at 0 before the first worker
    // starts.
    state.next = 0;
    // hardware_concurrency may return 0 when unknown. One core is left to the main thread: 8 cores
    // and 10 files give min(3, 7, 10) = 3 workers, 2 cores give 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::min<size_t>({kMaxWorkers, std::max(1u, cores - 1), state.entries.size()});
    for (size_t i = 0; i < workers; ++i) state.workers.emplace_back([&state] { Work(state); });
}

std::optional<nlohmann::json> JsonPrefetch::Take(const std::string& file) {
    State& state = TheState();
    // Searching without the lock works because the paths and the list stay fixed while workers
    // run. A path listed twice is served from its first entry only.
    const auto it = std::find_if(state.entries.begin(), state.entries.end(),
                                 [&file](const Entry& e) { return e.file == file; });
    if (it == state.entries.end()) return std::nullopt;
    std::unique_lock lock(state.mutex);
    if (it->taken) return std::nullopt;
    state.ready.wait(lock, [&it] { return it->done; });
    // Marked before the stamp is compared, so a file found stale is used up as well.
    it->taken = true;
    std::optional<nlohmann::json> json = std::move(it->json);
    it->json.reset();
    const std::optional<FileStamp> stamp = it->stamp;
    // Released before StampOf goes to the disk, so workers can publish meanwhile.
    lock.unlock();
    if (!json || !stamp || StampOf(file) != stamp) return std::nullopt;
    return json;
}

void JsonPrefetch::Wait() {
    State& state = TheState();
    std::unique_lock lock(state.mutex);
    // True at once for an empty list, so Wait returns when nothing was started.
    state.ready.wait(lock, [&state] {
        return std::all_of(state.entries.begin(), state.entries.end(), [](const Entry& e) { return e.done; });
    });
}

void JsonPrefetch::End() {
    State& state = TheState();
    state.next = state.entries.size();  // the workers stop after the file in hand
    for (std::thread& worker : state.workers) worker.join();
    state.workers.clear();
    state.entries.clear();
}

std::vector<std::string> JsonPrefetch::Untaken() {
    State& state = TheState();
    std::vector<std::string> files;
    std::lock_guard lock(state.mutex);
    // Lists entries still being read or found faulty too, since only a Take marks them.
    for (const Entry& e : state.entries)
        if (!e.taken) files.push_back(e.file);
    return files;
}

}  // namespace engine
