#pragma once
#include <iostream>
#include <ostream>
#include <string>

namespace zintaro::app {

// Prints the reminders pending in the player's data directory `dataDir` as a
// JSON array, soonest first: title, text, due time (unix seconds and local
// time) and the seconds left. [] when there are none. A schedule file that
// can't be read is reported on stderr with exit code 1.
int ListNotifications(const std::string& dataDir, std::ostream& out = std::cout);

}  // namespace zintaro::app
