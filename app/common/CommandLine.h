#pragma once
#include <optional>
#include <string_view>

namespace CLI {
class App;
}

namespace zintaro::app {

// Usage errors end a run with this code and one line on stderr.
inline constexpr int kUsageError = 1;

// Parses the command line into what `cli` was given. None when the program
// may go on; otherwise the exit code: 0 after --help or --version (printed),
// kUsageError after a usage error ("<program>: <what is wrong>" on one line).
std::optional<int> ParseCommandLine(CLI::App& cli, int argc, char** argv, std::string_view program);

// The whole of `zintaro`: the game, or one of its commands (prefs,
// notifications, check-data, save export/import). Returns the process exit code.
int RunCommandLine(int argc, char** argv);

}  // namespace zintaro::app
