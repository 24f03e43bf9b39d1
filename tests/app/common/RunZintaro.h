#pragma once
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/CommandLine.h"

namespace zintaro::test {

// What one `zintaro args...` printed, and its exit code.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs the command line in this process, keeping what it printed.
inline Outcome Zintaro(std::vector<std::string> args) {
    args.insert(args.begin(), "zintaro");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    Outcome r;
    r.code = zintaro::app::RunCommandLine(static_cast<int>(argv.size()), argv.data());
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace zintaro::test
