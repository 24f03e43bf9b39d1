/*
 * Starts one notify-send process per notification and goes on without waiting for it. Show first
 * collects children that have ended, then runs the spawner on a fresh argument vector and keeps
 * the pid for a later collection. A failed start and a failing exit status are each logged once
 * per notifier, so repeated reminders do not fill the log.
 */
#include "engine/platform/DesktopNotifier.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

NotifySendNotifier::NotifySendNotifier(std::string appName, std::string icon, Spawner spawner)
    : _appName(std::move(appName)), _icon(std::move(icon)), _spawner(std::move(spawner)) {
    if (!_spawner) {
        _spawner = &NotifySendNotifier::PosixSpawn;
        // Only pids from PosixSpawn are known to be child processes, so only those are kept for
        // waitpid.
        _usesPosixSpawn = true;
    }
}

NotifySendNotifier::~NotifySendNotifier() {
    // notify-send returns at once; one still running when the game closes is
    // left to finish and be reaped by the system, rather than waited for.
    ReapFinished();
}

std::vector<std::string> NotifySendNotifier::Arguments(const std::string& title, const std::string& text) const {
    std::vector<std::string> argv{"notify-send", "--app-name=" + _appName};
    if (!_icon.empty()) argv.push_back("--icon=" + _icon);
    argv.push_back("--");  // what follows is the title and the text, even when they start with '-'
    argv.push_back(title);
    argv.push_back(text);
    return argv;
}

bool NotifySendNotifier::Show(const std::string& title, const std::string& text) {
    ReapFinished();
    // Cleared so that a spawner failing without setting errno is logged as "unknown error" and not
    // with a stale code.
    errno = 0;
    const int pid = _spawner(Arguments(title, text));
    if (pid < 0) {
        const int err = errno;
        if (!_missingLogged) {
            _missingLogged = true;
            Log::Warning("Notifications: notify-send could not be started ({}); install libnotify-bin to see reminders",
                         err ? std::strerror(err) : "unknown error");
        }
        return false;
    }
    if (_usesPosixSpawn) _children.push_back(pid);
    return true;
}

void NotifySendNotifier::ReapFinished() {
    std::erase_if(_children, [this](int pid) {
        int status = 0;
        // WNOHANG returns 0 at once while the child still runs, which keeps its pid in the list.
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0 && !_failureLogged) {
            _failureLogged = true;
            Log::Warning("Notifications: notify-send ended with status {}; is a notification service running?",
                         WEXITSTATUS(status));
        }
        return r != 0;  // finished (r == pid) or no longer ours (r < 0)
    });
}

int NotifySendNotifier::PosixSpawn(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        errno = EINVAL;
        return -1;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow from argv's strings, which stay alive through the call.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        // posix_spawnp returns its error code, while Show reads errno.
        errno = rc;
        return -1;
    }
    return static_cast<int>(pid);
}

}  // namespace engine
