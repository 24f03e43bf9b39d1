/*
 * Declares the options and subcommands of the program, parses the arguments and hands over to the
 * one command chosen, or to the game when there is none. CLI11 writes the parsed values straight
 * into the local variables bound here, so these are read only after ParseCommandLine has returned
 * nothing. Any code it does return ends the run before a command starts.
 */
#include "app/common/CommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "app/common/CheckDataCommand.h"
#include "app/common/Launcher.h"
#include "app/common/NotificationsCommand.h"
#include "app/common/PrefsCommand.h"
#include "app/common/SaveCommand.h"

namespace zintaro::app {

std::optional<int> ParseCommandLine(CLI::App& cli, int argc, char** argv, std::string_view program) {
    try {
        cli.parse(argc, argv);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        // --help and --version are "errors" of code 0 that print what was asked.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return cli.exit(e);
        // CLI11 messages may span lines; joining them keeps the promise of one line on stderr.
        std::string what = e.what();
        std::replace(what.begin(), what.end(), '\n', ' ');
        std::cerr << program << ": " << what << " (see " << program << " --help)\n";
        return kUsageError;
    }
}

int RunCommandLine(int argc, char** argv) {
    // Named as typed, not by the path it was started from.
    CLI::App cli{"Zintaro: a casual 3D basketball race", "zintaro"};
    cli.set_version_flag("--version", std::string("zintaro ") + Version() + "\nLicence: MIT (see LICENSE)");
    LaunchOptions options;
    AddLaunchOptions(cli, options);

    // Set before it is bound, so the default stands unless --data-dir is given after the
    // subcommand.
    std::string prefsDir = DefaultDataDir();
    CLI::App* prefs = cli.add_subcommand("prefs", "Print every stored key and value as one JSON object (read-only)");
    prefs->add_option("--data-dir", prefsDir, "The player's data directory");

    std::string remindersDir = DefaultDataDir();
    CLI::App* notifications =
        cli.add_subcommand("notifications", "List the pending reminder notifications (read-only)");
    notifications->add_option("--data-dir", remindersDir, "The player's data directory");

    std::string checkedAssets;
    CLI::App* checkData =
        cli.add_subcommand("check-data", "Load every designer file and report every fault; exit 1 on any");
    checkData->add_option("--assets", checkedAssets, "The game's data folder (default: as the game finds it)");

    CLI::App* save = cli.add_subcommand("save", "Export the save file as JSON, or import one in its place");
    // Exactly one of export and import must follow, so a bare "save" is a usage error and doesn't
    // fall through to starting the game. It also lets both share saveDir.
    save->require_subcommand(1);
    std::string saveDir = DefaultDataDir();
    std::string exportFile;
    CLI::App* saveExport = save->add_subcommand("export", "Write every stored key to FILE as JSON (read-only)");
    saveExport->add_option("FILE", exportFile, "The JSON file to write")->required();
    saveExport->add_option("--data-dir", saveDir, "The player's data directory");
    std::string importFile, importAssets;
    CLI::App* saveImport = save->add_subcommand(
        "import", "Check FILE and replace the save with it, keeping a copy of the old save file");
    saveImport->add_option("FILE", importFile, "A file written by zintaro save export")->required();
    saveImport->add_option("--data-dir", saveDir, "The player's data directory");
    saveImport->add_option("--assets", importAssets, "The game's data folder (default: as the game finds it)");

    if (auto code = ParseCommandLine(cli, argc, argv, "zintaro")) return *code;
    // A subcommand converts to true once it was parsed. `save` itself needs no test, since one of
    // its two children is set whenever it is.
    if (*saveExport) return ExportSave(saveDir, exportFile, std::cout, std::cerr);
    if (*saveImport) return ImportSave(saveDir, ResolveAssetsDir(importAssets), importFile, std::cout, std::cerr);
    if (*prefs) return PrintPrefs(prefsDir, std::cout);
    if (*notifications) return ListNotifications(remindersDir, std::cout);
    // The folder is resolved only now, because an empty string here means that --assets wasn't
    // given.
    if (*checkData) return CheckData(ResolveAssetsDir(checkedAssets), std::cout);
    return RunGame(options);
}

}  // namespace zintaro::app
