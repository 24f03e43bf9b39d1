#pragma once
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "engine/platform/sqlite/SqliteStore.h"

namespace zintaro::test {

// Another process with a save open for writing, as a running game has it,
// from construction until Release() or destruction. The child stores
// PlayerGems = `gems` first, so a reader can tell it came through.
class StoreHeldElsewhere {
public:
    StoreHeldElsewhere(const std::filesystem::path& file, int32_t gems) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            close(ready[0]);
            close(release[1]);
            auto store = engine::SqliteStore::Open(file);
            if (!store || !store->Set("PlayerGems", gems)) _exit(10);
            const char ok = 1;
            if (write(ready[1], &ok, 1) != 1) _exit(11);
            char any;
            (void)!read(release[0], &any, 1);  // until the parent closes its end
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        _release = release[1];
        char ok = 0;
        _holding = _pid > 0 && read(ready[0], &ok, 1) == 1;
        close(ready[0]);
    }
    ~StoreHeldElsewhere() { Release(); }
    StoreHeldElsewhere(const StoreHeldElsewhere&) = delete;
    StoreHeldElsewhere& operator=(const StoreHeldElsewhere&) = delete;

    // The child opened the store and holds it.
    bool holding() const { return _holding; }
    pid_t pid() const { return _pid; }

    // Lets the child end; true when it ended cleanly.
    bool Release() {
        if (_release >= 0) close(_release);
        _release = -1;
        if (_pid <= 0) return false;
        int status = 0;
        const bool ended = waitpid(_pid, &status, 0) == _pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        _pid = -1;
        _holding = false;
        return ended;
    }

private:
    pid_t _pid = -1;
    int _release = -1;
    bool _holding = false;
};

}  // namespace zintaro::test
