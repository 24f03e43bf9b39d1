// The log file: a time stamp on every line, the logs of the last runs kept.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/Log.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::Log;

namespace {

// A file that can't be opened reads as an empty text, so a search in it finds nothing and the test
// fails with a message instead of throwing.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the caller goes on.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

TEST(LogFile, EveryLineCarriesItsLocalDateAndTimeToTheMillisecond) {
    zintaro::test::TempDir dir;
    const fs::path file = dir / "zintaro.log";
    ASSERT_TRUE(Log::OpenFile(file.string()));
    Log::Info("first {}", 1);
    Log::Debug("not below the file's level");
    Log::Warning("second");
    Log::OpenFile("");
    // Matches are searched for, so a line of another shape would be skipped, not reported. That is
    // why the debug text is looked for separately below.
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(info|warning)\] (first 1|second)\n)");
    const std::string text = Read(file);
    std::sregex_iterator it(text.begin(), text.end(), line), end;
    EXPECT_EQ(std::distance(it, end), 2) << text;
    EXPECT_EQ(text.find("not below"), std::string::npos);

    // A fixed moment: the milliseconds are the moment's own, zero-padded.
    const auto when = std::chrono::system_clock::from_time_t(86400 * 365) + std::chrono::milliseconds(7);
    // The moment is 1 January 1971 in UTC but may still be 31 December 1970 in local time, so the
    // pattern leaves the date open.
    EXPECT_TRUE(std::regex_match(Log::FileLine(engine::LogLevel::Error, "x", when),
                                 std::regex(R"(19\d\d-\d\d-\d\d \d\d:\d\d:\d\d\.007 \[error\] x)")));
}

TEST(LogFile, EachStartTurnsTheLogsOverKeepingTheLastFew) {
    zintaro::test::TempDir dir;
    const std::string file = (dir / "zintaro.log").string();
    const int keep = 4;
    // Six runs, each writing its number.
    for (int run = 1; run <= 6; ++run) {
        // Rotation must come before opening, as it moves the previous run's file out of the way.
        // In the first run there is no file yet, and that counts as success.
        ASSERT_TRUE(Log::RotateFiles(file, keep));
        ASSERT_TRUE(Log::OpenFile(file));
        Log::Info("run {}", run);
        Log::OpenFile("");
    }
    EXPECT_NE(Read(file).find("run 6"), std::string::npos);
    // With four kept after six runs, .1 holds run 5 and .4 holds run 2; run 1 has dropped off the
    // end.
    for (int n = 1; n <= keep; ++n) EXPECT_NE(Read(file + "." + std::to_string(n)).find("run " + std::to_string(6 - n)), std::string::npos) << n;
    EXPECT_FALSE(fs::exists(file + "." + std::to_string(keep + 1))) << "the oldest run is gone";

    // A gap in the numbers (a file removed by hand) is no fault.
    fs::remove(file + ".2");
    // Before this call .1, .3 and .4 hold runs 5, 3 and 2. Each moves up one, run 3 replacing run
    // 2, and .3 stays empty because nothing was at .2.
    EXPECT_TRUE(Log::RotateFiles(file, keep));
    EXPECT_FALSE(fs::exists(file)) << "the current log moved to .1";
    EXPECT_NE(Read(file + ".1").find("run 6"), std::string::npos);
    EXPECT_NE(Read(file + ".2").find("run 5"), std::string::npos);
    EXPECT_FALSE(fs::exists(file + ".3"));
    EXPECT_NE(Read(file + ".4").find("run 3"), std::string::npos);
}

TEST(LogFile, ALinkOrADeviceIsNeverTurnedOver) {
    zintaro::test::TempDir dir;
    const fs::path target = dir / "elsewhere.txt";
    Write(target, "keep");
    const fs::path link = dir / "zintaro.log";
    fs::create_symlink(target, link);
    // Leaving the link alone is a success, not an error, so a start is not held up by it.
    EXPECT_TRUE(Log::RotateFiles(link.string(), 3));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(dir / "zintaro.log.1"));
    EXPECT_TRUE(Log::RotateFiles("/dev/null", 3));
    EXPECT_TRUE(fs::exists("/dev/null"));
}

}  // namespace
