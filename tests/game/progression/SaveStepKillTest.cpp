// A won level and a credited result are each one step in the store: a SIGKILL
// at any write of the step, or a disk that fills at any of them, leaves the
// file with the whole old step or the whole new one, never a mix.
//
// Each case runs in a child process with its own fresh store. Writes are
// counted at two levels: the game's writes through PlayerPrefs (a wrapper
// around the real SQLite store) and SQLite's writes to its files (a VFS shim
// registered as the default). The full-disk cases run on a small private
// tmpfs, mounted in the child's own mount namespace.
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <map>

#include "engine/core/Resources.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/sqlite/SqliteStore.h"
#include "game/levels/ThemeManager.h"
#include "game/match/DifficultyManager.h"
#include "game/match/MatchFixture.h"
#include "game/progression/LeagueManager.h"
#include "game/progression/DataProvider.h"
#include "game/progression/PlayerSessionStats.h"
#include "game/shop/ChestRewardStorage.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using namespace Korvane::Zintaro::Testing;
namespace fs = std::filesystem;

namespace {

// Where the child dies or fails: the `at`-th write of the armed step.
struct Fault {
    enum class Level { GameWrite, FileWrite } level = Level::GameWrite;
    int at = 0;  // 0: never
};

// Counts writes while armed and kills the process at the chosen one.
struct Counter {
    bool armed = false;
    int writes = 0;
    int killAt = 0;
    void Hit() {
        if (!armed) return;
        if (++writes == killAt) raise(SIGKILL);
    }
};
Counter gameWrites, fileWrites;

// ---- SQLite file writes: a shim over the default VFS ------------------------

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs shimVfs;
sqlite3_io_methods shimMethods;

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int ShimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    const int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
    if (rc != SQLITE_OK || !shim->real->pMethods) {
        shim->base.pMethods = nullptr;
        return rc;
    }
    const sqlite3_io_methods* m = shim->real->pMethods;
    shimMethods = sqlite3_io_methods{
        m->iVersion,
        [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
        [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), p, n, o); },
        [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
            fileWrites.Hit();
            return Real(f)->pMethods->xWrite(Real(f), p, n, o);
        },
        [](sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); },
        [](sqlite3_file* f, int fl) { return Real(f)->pMethods->xSync(Real(f), fl); },
        [](sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); },
        [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
        [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
        [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); },
        [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
        [](sqlite3_file* f, int r, int s, int e, void volatile** p) {
            return Real(f)->pMethods->xShmMap(Real(f), r, s, e, p);
        },
        [](sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); },
        [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
        [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); },
        [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); },
        [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); },
    };
    shim->base.pMethods = &shimMethods;
    return rc;
}

void InstallShim() {
    realVfs = sqlite3_vfs_find(nullptr);
    shimVfs = *realVfs;
    shimVfs.zName = "counting";
    shimVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + realVfs->szOsFile;
    shimVfs.xOpen = ShimOpen;
    sqlite3_vfs_register(&shimVfs, /*makeDefault=*/1);
}

// ---- The game's writes: a wrapper around the store PlayerPrefs uses ---------

class CountingStore : public engine::KeyValueStore {
public:
    explicit CountingStore(std::unique_ptr<engine::KeyValueStore> s) : _s(std::move(s)) {}
    std::optional<engine::StoredValue> Get(std::string_view k) override { return _s->Get(k); }
    bool Set(std::string_view k, const engine::StoredValue& v) override {
        gameWrites.Hit();
        return _s->Set(k, v);
    }
    bool Has(std::string_view k) override { return _s->Has(k); }
    bool Delete(std::string_view k) override {
        gameWrites.Hit();
        return _s->Delete(k);
    }
    bool DeleteAll() override {
        gameWrites.Hit();
        return _s->DeleteAll();
    }
    std::vector<Entry> AllEntries() override { return _s->AllEntries(); }
    bool Begin() override { return _s->Begin(); }
    bool Commit() override {
        gameWrites.Hit();
        return _s->Commit();
    }
    void Rollback() override { _s->Rollback(); }
    bool Writable() const override { return _s->Writable(); }
    std::string LastError() const override { return _s->LastError(); }

private:
    std::unique_ptr<engine::KeyValueStore> _s;
};

using Entries = std::map<std::string, engine::StoredValue>;

Entries Read(const fs::path& file) {
    Entries out;
    auto store = engine::SqliteStore::Open(file);
    if (!store) return out;
    for (auto& e : store->AllEntries()) out.emplace(e.key, e.value);
    return out;
}

std::string Show(const Entries& entries) {
    std::string text;
    for (const auto& [k, v] : entries)
        text += k + "=" + std::visit([](const auto& x) { return fmt::format("{}", x); }, v) + " ";
    return text;
}

// The steps of a won match, from the win to what the win screen credits.
enum class Step { Won, KeyShown, Credited, Tripled, LeagueReward, Chest, NextStart };
using Steps = std::vector<Step>;

const char* Name(Step s) {
    switch (s) {
        case Step::Won: return "won level";
        case Step::KeyShown: return "key shown";
        case Step::Credited: return "result credited x1";
        case Step::Tripled: return "result credited x3";
        case Step::LeagueReward: return "league reward";
        case Step::Chest: return "chest opened";
        case Step::NextStart: return "pending credit at the next start";
    }
    return "?";
}

// A mount namespace of this process's own: directly when privileged, else
// inside a new user namespace that maps this user to root.
bool PrivateMountNamespace() {
    if (unshare(CLONE_NEWNS) == 0) return true;
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    auto write = [](const char* file, const std::string& text) {
        std::ofstream out(file);
        out << text;
        return static_cast<bool>(out.flush());
    };
    return write("/proc/self/setgroups", "deny") && write("/proc/self/uid_map", fmt::format("0 {} 1", uid)) &&
           write("/proc/self/gid_map", fmt::format("0 {} 1", gid));
}

// Exit codes of the child.
constexpr int kDone = 0;            // the step ran to its end
constexpr int kNotSaving = 3;       // the store failed before the armed step began
constexpr int kMemoryIsOld = 4;     // after a failed save the game did not play on with the new step
constexpr int kNoMount = 5;         // no private tmpfs here

class SaveStep : public MatchFixture {
protected:
    // The scene of a match at the last stage of the first world, one win from
    // completing it, with a league one win from its target.
    void BuildScene() {
        engine::Resources::SetRoot(zintaro::test::DataDir().string());
        {
            engine::World::ConstructionScope scope(world);
            auto* themes = engine::GameObject::Create("Themes")->AddComponent<ThemeManager>();
            for (int i = 0; i < 3; ++i) themes->themes.push_back(Theme{std::to_string(i), {}, {}, {}});
            engine::GameObject* managers = engine::GameObject::Create("Services");
            managers->AddComponent<DifficultyManager>()->LoadSettings(1);
            auto leagues = std::make_shared<LeagueDataScriptable>();
            leagues->data = {LeagueData{"First", 75, 50, engine::Color::White(), "cup"},
                             LeagueData{"Second", 100, 200, engine::Color::White(), "cup"}};
            leagues->leagueNemes = {"More"};
            leagues->leagueIcons = {"star"};
            leagues->leagueColors = {engine::Color::White()};
            auto flag = std::make_shared<FlagImage>();
            flag->countryCode = "DE";
            leagues->CountryData = {{"DE", flag}};
            leagues->fallbackCountry = leagues->CountryData[0];
            managers->AddComponent<LeagueManager>()->leagueDataScriptable = leagues;
            stats = managers->AddComponent<PlayerSessionStats>();
        }
        Build({TestWorld("A", 4, false), TestWorld("B", 4, false)});
        links->sessionGems.Reset(stats);
    }

    // The level before a key level (its win earns a key), two chest keys, and a
    // league one win from its target.
    static void Seed() {
        engine::PlayerPrefs::SetInt("CurrentGlobalLevelId", 5);
        engine::PlayerPrefs::SetInt("_currentlStageIndex", 2);
        engine::PlayerPrefs::SetInt("PlayerTrophies", 60);
        engine::PlayerPrefs::SetInt("PlayerGems", 120);
        engine::PlayerPrefs::SetInt("PlayerKeys", 2);
    }

    void Perform(Step step) {
        switch (step) {
            case Step::Won: game->OnPlayerFinishedGame(&P(PlayerType::User)); break;
            case Step::KeyShown: PlayerSessionStats::SettlePendingKey(); break;
            case Step::Credited:
            case Step::Tripled: {
                // As the win screen credits: the result and its gems in one step.
                engine::PlayerPrefs::Transaction credit;
                stats->SaveCurrentSessionResult(step == Step::Tripled ? 3 : 1);
                Data::DataProvider::AddPlayerGems(stats->CollectedInGameGems());
                break;
            }
            case Step::LeagueReward:
                PlayerSessionStats::SettleLeagueReward([](int gems) { Data::DataProvider::AddPlayerGems(gems); });
                break;
            case Step::Chest: ChestRewardStorage::CreditChest([] { Data::DataProvider::AddPlayerGems(50); }); break;
            case Step::NextStart: stats->SettleLeftOverResult(); break;
        }
    }

    // The child: a fresh store at `file` (or the one there), seeded when new,
    // the scene built, then `steps`, with `fault` armed in the last of them.
    [[noreturn]] void Child(const fs::path& file, const Steps& steps, Fault fault, bool seed = true) {
        InstallShim();
        auto opened = engine::SqliteStore::Open(file);
        if (!opened) _exit(kNotSaving);
        engine::PlayerPrefs::Use(std::make_unique<CountingStore>(std::move(opened)));
        if (seed) Seed();
        BuildScene();
        if (!engine::PlayerPrefs::Saving()) _exit(kNotSaving);
        stats->AddInGameGems(12);  // three scores
        Counter& counter = fault.level == Fault::Level::GameWrite ? gameWrites : fileWrites;
        counter.killAt = fault.at;
        for (size_t i = 0; i < steps.size(); ++i) {
            const bool armed = i + 1 == steps.size();
            if (armed && !engine::PlayerPrefs::Saving()) _exit(kNotSaving);
            counter.armed = armed;
            Perform(steps[i]);
            counter.armed = false;
        }
        // Whatever the file kept, the game plays on with the steps.
        auto has = [&](Step s) { return std::find(steps.begin(), steps.end(), s) != steps.end(); };
        if (has(Step::Won) && engine::PlayerPrefs::GetInt("CurrentGlobalLevelId") != 6) _exit(kMemoryIsOld);
        if ((has(Step::Credited) || has(Step::Tripled) || has(Step::NextStart)) &&
            engine::PlayerPrefs::GetInt("CurrentLeagueIndex") != 1)
            _exit(kMemoryIsOld);
        engine::PlayerPrefs::Close();
        _exit(kDone);
    }

    // Runs the child and returns its exit code, or -signal.
    int Run(const std::function<void()>& child) {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) child();
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    }

    // The file after an unfaulted run of `steps`.
    Entries Reference(const Steps& steps) {
        zintaro::test::TempDir d("step-ref");
        const fs::path file = d / "prefs.sqlite";
        const int rc = Run([&] { Child(file, steps, Fault{}); });
        EXPECT_EQ(rc, kDone);
        return Read(file);
    }

    PlayerSessionStats* stats = nullptr;
};

std::string Name(const Steps& steps) {
    std::string text;
    for (Step s : steps) text += (text.empty() ? "" : ", ") + std::string(Name(s));
    return text;
}

Steps Before(Steps steps) {
    steps.pop_back();
    return steps;
}

// The sequences whose last step is killed at each write, and how many game
// and file writes that step has at least.
struct Sequence {
    Steps steps;
    int gameWrites;
    int fileWrites;
};
const Sequence kSequences[] = {
    {{Step::Won}, 2, 2},
    {{Step::Won, Step::KeyShown}, 2, 1},
    {{Step::Won, Step::KeyShown, Step::Credited}, 2, 2},
    {{Step::Won, Step::KeyShown, Step::Tripled}, 2, 1},
    {{Step::Won, Step::KeyShown, Step::Credited, Step::LeagueReward}, 2, 1},
    {{Step::Won, Step::KeyShown, Step::Chest}, 2, 1},
    {{Step::Won, Step::NextStart}, 2, 1},
};

TEST_F(SaveStep, ASigkillAtAnyWriteOfTheStepLeavesTheOldStepOrTheNew) {
    for (const Sequence& sequence : kSequences) {
        const Steps& steps = sequence.steps;
        const Entries before = Reference(Before(steps));
        const Entries after = Reference(steps);
        ASSERT_NE(before, after) << Name(steps);
        for (Fault::Level level : {Fault::Level::GameWrite, Fault::Level::FileWrite}) {
            int killed = 0;
            for (int at = 1;; ++at) {
                SCOPED_TRACE(fmt::format("{}, killed at {} write {}", Name(steps),
                                         level == Fault::Level::GameWrite ? "game" : "file", at));
                zintaro::test::TempDir d("step-kill");
                const fs::path file = d / "prefs.sqlite";
                const int rc = Run([&] { Child(file, steps, Fault{level, at}); });
                const Entries found = Read(file);
                EXPECT_TRUE(found == before || found == after) << "found: " << Show(found) << "\nold:   " << Show(before)
                                                                << "\nnew:   " << Show(after);
                if (rc == kDone) break;  // the step has fewer writes than `at`
                ASSERT_EQ(rc, -SIGKILL);
                ++killed;
            }
            // A step of one write would show nothing.
            EXPECT_GE(killed, level == Fault::Level::GameWrite ? sequence.gameWrites : sequence.fileWrites)
                << Name(steps);
            std::printf("%s: killed at each of %d %s writes\n", Name(steps).c_str(), killed,
                        level == Fault::Level::GameWrite ? "game" : "file");
        }
    }
}

// A game closed, crashed or killed anywhere on the win screen has its match
// credited at the next start, once: the totals are those of a screen that
// credited x1, however far it got, and a second start credits nothing more.
TEST_F(SaveStep, AMatchKilledOnTheWinScreenIsCreditedOnceAtTheNextStart) {
    const Steps screen = {Step::Won, Step::KeyShown, Step::Credited, Step::LeagueReward};
    const char* totals[] = {"PlayerGems", "PlayerKeys", "PlayerTrophies", "CurrentLeagueIndex", "CurrentGlobalLevelId",
                            "PendingMatchGems", "PendingMatchTrophies", "PendingMatchKey", "PendingLeagueReward"};
    auto totalsOf = [&](const Entries& e) {
        std::string text;
        for (const char* key : totals)
            text += fmt::format("{}={} ", key, e.count(key) ? std::visit([](const auto& x) { return fmt::format("{}", x); }, e.at(key)) : "-");
        return text;
    };
    const std::string credited = totalsOf(Reference(screen));
    EXPECT_NE(credited.find("PlayerGems=207 "), std::string::npos) << credited;  // 120 + 12 + the league's 75
    int kills = 0;
    for (size_t last = 2; last <= screen.size(); ++last) {
        const Steps upTo(screen.begin(), screen.begin() + static_cast<std::ptrdiff_t>(last));
        for (int at = 1;; ++at) {
            SCOPED_TRACE(fmt::format("{}, killed at game write {}", Name(upTo), at));
            zintaro::test::TempDir d("screen-kill");
            const fs::path file = d / "prefs.sqlite";
            const int rc = Run([&] { Child(file, upTo, Fault{Fault::Level::GameWrite, at}); });
            // The next start, twice.
            for (int start = 0; start < 2; ++start) {
                SCOPED_TRACE(start);
                EXPECT_EQ(Run([&] { Child(file, {Step::NextStart}, Fault{}, /*seed=*/false); }), kDone);
                EXPECT_EQ(totalsOf(Read(file)), credited);
            }
            if (rc == kDone) break;
            ASSERT_EQ(rc, -SIGKILL);
            ++kills;
        }
    }
    EXPECT_GE(kills, 6);
    std::printf("killed on the win screen at %d points, each credited once at the next start\n", kills);
}

TEST_F(SaveStep, ADiskThatFillsAtAnyWriteOfTheStepLeavesTheOldStepOrTheNew) {
    constexpr int kDiskPages = 64;  // 256 KiB
    for (const Steps& steps : {Steps{Step::Won}, Steps{Step::Won, Step::KeyShown, Step::Credited}}) {
        const Entries before = Reference(Before(steps));
        const Entries after = Reference(steps);
        int failedInStep = 0, keptWhole = 0;
        for (int freePages = 0; freePages < kDiskPages; ++freePages) {
            SCOPED_TRACE(fmt::format("{}, {} KiB free", Name(steps), freePages * 4));
            zintaro::test::TempDir d("step-full");
            const fs::path disk = d / "disk";
            const fs::path copy = d / "copy";
            fs::create_directories(disk);
            fs::create_directories(copy);
            const int rc = Run([&] {
                if (!PrivateMountNamespace() || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    mount("tmpfs", disk.c_str(), "tmpfs", 0, fmt::format("size={}k", kDiskPages * 4).c_str()) != 0)
                    _exit(kNoMount);
                // Fill the disk but for `freePages`.
                {
                    std::ofstream fill(disk / "filler", std::ios::binary);
                    const std::string page(4096, 'x');
                    for (int i = 0; i < kDiskPages - freePages; ++i) fill << page;
                }
                const pid_t inner = fork();
                if (inner == 0) Child(disk / "prefs.sqlite", steps, Fault{});
                int status = 0;
                waitpid(inner, &status, 0);
                // The tmpfs vanishes with this namespace: copy what it holds out.
                for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal"})
                    if (fs::exists(disk / name)) fs::copy_file(disk / name, copy / name);
                _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100);
            });
            if (rc == kNoMount) GTEST_SKIP() << "no private tmpfs can be mounted here";
            if (rc == kNotSaving) continue;  // the disk was full before the step began
            ASSERT_EQ(rc, kDone);
            const Entries found = Read(copy / "prefs.sqlite");
            EXPECT_TRUE(found == before || found == after) << "found: " << Show(found) << "\nold:   " << Show(before)
                                                            << "\nnew:   " << Show(after);
            if (found == before) ++failedInStep;
            if (found == after) ++keptWhole;
        }
        std::printf("%s: %d disks failed the step, %d kept it whole\n", Name(steps).c_str(), failedInStep, keptWhole);
        // The range of free space reaches from a disk that fails the step to one that keeps it.
        EXPECT_GE(failedInStep, 1) << Name(steps);
        EXPECT_GE(keptWhole, 1) << Name(steps);
    }
}

}  // namespace

namespace {

// A disk with no room left: the store cannot be opened for writing, and the
// failed open leaves an empty -wal beside it. The progress is still read and
// played from memory, with one warning that nothing is saved, and a reader
// (`zintaro prefs`) lists it.
TEST(FullDisk, TheProgressStaysVisibleAndTheGameSaysOnceItCannotSave) {
    constexpr int kOk = 0, kNoMount = 5, kNotRead = 6, kSaving = 7, kNoReader = 8, kNotOnce = 9;
    zintaro::test::TempDir d("full-disk");
    const fs::path disk = d / "disk";
    fs::create_directories(disk);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!PrivateMountNamespace() || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
            _exit(kNoMount);
        const fs::path file = disk / "prefs.sqlite";
        {
            auto store = engine::SqliteStore::Open(file);
            if (!store) _exit(kNotRead);
            store->Set("CurrentGlobalLevelId", int32_t(7));
            store->Set("PlayerGems", int32_t(1234));
        }
        fs::remove(file.string() + ".lock");
        {
            std::ofstream fill(disk / "filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {}
        }
        zintaro::test::LogCapture log;
        engine::PlayerPrefs::Open(file);
        if (engine::PlayerPrefs::GetInt("CurrentGlobalLevelId") != 7 || engine::PlayerPrefs::GetInt("PlayerGems") != 1234)
            _exit(kNotRead);
        if (engine::PlayerPrefs::Saving()) _exit(kSaving);
        engine::PlayerPrefs::SetInt("PlayerGems", 1300);  // played on from memory
        if (engine::PlayerPrefs::GetInt("PlayerGems") != 1300) _exit(kNotRead);
        if (log.Warnings("nothing will be saved") + log.Errors("nothing more is saved") != 1) _exit(kNotOnce);
        engine::PlayerPrefs::Close();
        auto reader = engine::SqliteStore::Open(file, engine::SqliteStore::Access::ReadOnly);
        if (!reader || reader->Get("PlayerGems") != engine::StoredValue(int32_t(1234))) _exit(kNoReader);
        _exit(kOk);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoMount) GTEST_SKIP() << "no private tmpfs can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), kOk) << "6: the progress was not read, 7: it claims to save, 8: a reader "
                                           "cannot list it, 9: not one notice";
}

}  // namespace
