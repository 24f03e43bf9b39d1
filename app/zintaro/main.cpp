#include <CLI/CLI.hpp>

#include <iostream>

#include "app/common/Launcher.h"
#include "app/common/NotificationsCommand.h"
#include "app/common/PrefsCommand.h"

int main(int argc, char** argv) {
    CLI::App cli{"Zintaro: a casual 3D basketball race"};
    cli.set_version_flag("--version", zintaro::app::Version());
    zintaro::app::LaunchOptions options;
    zintaro::app::AddLaunchOptions(cli, options);

    std::string prefsDir = zintaro::app::DefaultDataDir();
    CLI::App* prefs = cli.add_subcommand("prefs", "Print every stored key and value as one JSON object");
    prefs->add_option("--data-dir", prefsDir, "The player's data directory");

    std::string remindersDir = zintaro::app::DefaultDataDir();
    CLI::App* notifications = cli.add_subcommand("notifications", "List the pending reminder notifications");
    notifications->add_option("--data-dir", remindersDir, "The player's data directory");

    CLI11_PARSE(cli, argc, argv);
    if (*prefs) return zintaro::app::PrintPrefs(prefsDir, std::cout);
    if (*notifications) return zintaro::app::ListNotifications(remindersDir, std::cout);
    return zintaro::app::RunGame(options);
}
