#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Shows a notification on the desktop, outside the game's window.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // False when it could not be handed to the desktop (the reason is logged).
    virtual bool Show(const std::string& title, const std::string& text) = 0;
};

// Runs the freedesktop `notify-send` tool (package libnotify-bin) for each
// notification. The program is started directly with an argument vector, never
// through a shell, so a title or text cannot be read as a command or an option.
class NotifySendNotifier : public DesktopNotifier {
public:
    // Starts `argv[0]` (looked up on PATH) with `argv`; returns the child's
    // pid, or -1 with errno set when it could not be started.
    using Spawner = std::function<int(const std::vector<std::string>& argv)>;

    // `icon` is a themed icon name or an image path; empty for none.
    explicit NotifySendNotifier(std::string appName, std::string icon = {}, Spawner spawner = {});
    ~NotifySendNotifier() override;

    bool Show(const std::string& title, const std::string& text) override;

    // The argument vector Show starts.
    std::vector<std::string> Arguments(const std::string& title, const std::string& text) const;

    // The default spawner: posix_spawnp with the process's environment.
    static int PosixSpawn(const std::vector<std::string>& argv);

private:
    void ReapFinished();

    std::string _appName;
    std::string _icon;
    Spawner _spawner;
    bool _usesPosixSpawn = false;
    std::vector<int> _children;  // started and not yet reaped
    bool _missingLogged = false;
    bool _failureLogged = false;
};

}  // namespace engine
