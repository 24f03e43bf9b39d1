#include <CLI/CLI.hpp>

#include "app/common/Launcher.h"

int main(int argc, char** argv) {
    CLI::App cli{"Zintaro: a casual 3D basketball race"};
    cli.set_version_flag("--version", zintaro::app::Version());
    zintaro::app::LaunchOptions options;
    zintaro::app::AddLaunchOptions(cli, options);
    CLI11_PARSE(cli, argc, argv);
    return zintaro::app::RunGame(options);
}
