// A run recorded headless plays back to the same event log, and a recording
// that does not fit the game or the save it meets is refused.
#include <gtest/gtest.h>

#include <fstream>

#include "app/host/GameHost.h"
#include "app/host/HeadlessGame.h"
#include "engine/automation/Recording.h"
#include "support/ScriptedGame.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;

namespace {

// A won match, a lost one, a pause of the platform and the quit question: the
// inputs of every kind a script gives (swipes, presses, keys, app commands).
constexpr const char* kPlay = R"(
{"until": "panel", "with": {"name": "Menu"}, "throw": "perfect"}
{"repeat": [{"until": "armed", "throw": "perfect"}], "stop": "onGameFinished"}
{"until": "panel", "with": {"name": "Win"}}
{"repeat": [{"until": "popup", "with": {"action": "open"}}, {"wait": 1.0, "press": "ClosePopup"}], "stop": "buttonShown", "with": {"handler": "OnButtonNoThanks"}}
{"press": "OnButtonNoThanks"}
{"until": "buttonShown", "with": {"handler": "OnButtonClosePopup"}, "press": "OnButtonClosePopup"}
{"until": "panel", "with": {"name": "Menu"}, "throw": "wild"}
{"wait": 0.5, "app": "pause"}
{"wait": 1.0, "app": "resume"}
{"repeat": [{"until": "armed", "throw": "wild"}], "stop": "onGameFinished"}
{"until": "buttonShown", "with": {"handler": "OnButtonCancelGame"}, "press": "OnButtonCancelGame"}
{"until": "panel", "with": {"name": "Menu"}, "key": "Escape"}
{"until": "popup", "with": {"type": "QuitConfirm", "action": "open"}, "press": "OnButtonQuit"}
)";

// A test calls Record first, which leaves run.zrec in dir, then Load, which reads that file, and
// hands the result to Replay. GoogleTest builds a new fixture for each test, so dir and the replay
// counter start afresh.
class ReplayTest : public ::testing::Test {
protected:
    // Records kPlay (or `script`) from a fresh save; returns the events it logged.
    std::vector<nlohmann::json> Record(const std::string& script = kPlay) {
        HeadlessGame::Options o = zintaro::test::ScriptedGame(script, 11);
        o.dataDir = dir.path() / "player";
        o.recordFile = dir / "run.zrec";
        HeadlessGame game(std::move(o));
        // EXPECT and not ASSERT here and in the other helpers: ASSERT returns without a value and
        // so compiles only in a function returning void. After a failure the method runs on, and
        // its caller must check what it gets.
        EXPECT_TRUE(game.host().ok()) << game.host().setUpError();
        EXPECT_TRUE(game.RunUntil([&] { return game.quit(); }, 900.0));
        EXPECT_EQ(game.host().exitCode(), 0);
        return game.events();
    }
    std::shared_ptr<const engine::Recording> Load() {
        std::string error;
        auto r = engine::Recording::Load(dir / "run.zrec", &error);
        EXPECT_TRUE(r) << error;
        return r ? std::make_shared<const engine::Recording>(std::move(*r)) : nullptr;
    }
    // Plays `recording` from a copy of its start-up save.
    std::vector<nlohmann::json> Replay(std::shared_ptr<const engine::Recording> recording, std::string* refused = nullptr) {
        // The counter goes up first, so the folders are replay1, replay2 and so on. A test that
        // replays several times gives each game its own copy of the save; a shared one would hold
        // whatever an earlier game wrote.
        const auto folder = dir.path() / ("replay" + std::to_string(++replays));
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(dir.path() / recording->header.storeFile, folder / "prefs.sqlite");
        HeadlessGame::Options o;
        o.assetsDir = zintaro::test::DataDir();
        o.dataDir = folder;
        // Moving empties the pointer, so this has to come after the copy above, which reads the
        // header through it.
        o.replay = std::move(recording);
        HeadlessGame game(std::move(o));
        if (refused) *refused = game.host().setUpError();
        // A refused recording gives an empty list without failing here: a caller expecting a
        // refusal checks for that, and one expecting a run catches it by the number of events.
        if (!game.host().ok()) return {};
        EXPECT_TRUE(game.RunUntil([&] { return game.quit(); }, 900.0));
        EXPECT_EQ(game.host().exitCode(), 0);
        return game.events();
    }
    zintaro::test::TempDir dir{"replay"};
    int replays = 0;
};

TEST_F(ReplayTest, AReplayLogsWhatTheRecordedRunLogged) {
    const std::vector<nlohmann::json> recorded = Record();
    ASSERT_GT(recorded.size(), 100u);
    auto recording = Load();
    ASSERT_TRUE(recording);
    EXPECT_TRUE(recording->ended);
    const std::vector<nlohmann::json> replayed = Replay(recording);
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(replayed[i].dump(), recorded[i].dump()) << "event " << i;
    // The run's moments are in it, not only its start.
    auto count = [&](const char* name) {
        return std::count_if(replayed.begin(), replayed.end(), [&](const auto& e) { return e["event"] == name; });
    };
    EXPECT_EQ(count("onGameFinished"), 2);
    // The pause and the resume in kPlay; its run ends by a button press, not by an app command.
    EXPECT_EQ(count("app"), 2);
}

TEST_F(ReplayTest, ARecordingCutShortPlaysUpToItsLastWholeFrame) {
    const std::vector<nlohmann::json> recorded = Record();
    std::string text = zintaro::test::ReadFileBytes(dir / "run.zrec");
    // Killed in the middle of writing a frame, somewhere in the first match.
    const size_t cut = text.find('\n', text.size() / 3) + 3;
    // The cut lies past the first line break after a third of the file and keeps two characters
    // more, so the file stops short and lacks its closing end line. Replay still waits for the
    // game to quit with code 0, although the press that quits was cut away with the rest.
    zintaro::test::WriteFileBytes(dir / "run.zrec", text.substr(0, cut));
    auto recording = Load();
    ASSERT_TRUE(recording);
    EXPECT_FALSE(recording->ended);
    const std::vector<nlohmann::json> replayed = Replay(recording);
    ASSERT_GT(replayed.size(), 10u);
    ASSERT_LT(replayed.size(), recorded.size());
    for (size_t i = 0; i < replayed.size(); ++i) ASSERT_EQ(replayed[i].dump(), recorded[i].dump()) << "event " << i;
}

TEST_F(ReplayTest, ARecordingThatDoesNotFitTheGameOrTheSaveIsRefusedNamingWhatDiffers) {
    // Only the header matters here, so the run quits as soon as the menu shows.
    Record("{\"until\": \"panel\", \"with\": {\"name\": \"Menu\"}, \"app\": \"quit\"}");
    struct Case {
        const char* what;
        void (*change)(engine::RecordingHeader&);
        const char* message;
    };
    const Case cases[] = {
        {"version", [](engine::RecordingHeader& h) { h.gameVersion = "0.0.1"; }, "made by version 0.0.1 of the game"},
        {"data", [](engine::RecordingHeader& h) { h.dataDigest = "0123456789abcdef"; }, "the game's data differs"},
        {"save", [](engine::RecordingHeader& h) { h.storeDigest = "0123456789abcdef"; }, "the save differs"},
    };
    for (const Case& c : cases) {
        auto recording = Load();
        ASSERT_TRUE(recording);
        // The loaded recording is const, so a copy takes the change. One header field differs per
        // case and storeFile stays, so Replay can still copy the save and the refusal comes from
        // the changed field.
        engine::Recording changed = *recording;
        c.change(changed.header);
        std::string refused;
        EXPECT_TRUE(Replay(std::make_shared<const engine::Recording>(changed), &refused).empty()) << c.what;
        EXPECT_NE(refused.find(c.message), std::string::npos) << c.what << ": " << refused;
    }
}

TEST(RecordingFileTest, FaultsNameTheLine) {
    zintaro::test::TempDir dir("recording");
    const std::string header = R"({"recording":"zintaro-recording","format":1,"gameVersion":"1","dataDigest":"a","storeDigest":"b","store":"x.store.sqlite","seed":1,"size":[540,960],"headless":true,"cohort":"","network":false,"startUnixSeconds":0,"utcOffsetSeconds":0})";
    struct Case {
        std::string text;
        const char* error;  // nullptr: it loads
    };
    // The first case holds three frames and an end line that says 3. Only its first frame gives a
    // time step; the empty second and the third with a key press take it over. The line that is
    // not JSON is followed by another one, so it is not the unfinished tail of a recording cut
    // short.
    const Case cases[] = {
        {header + "\n[0.0166666675]\n[]\n[[\"K\",\"Space\",1]]\n{\"end\":3}\n", nullptr},
        {"{\"events\": 1}\n", "line 1: not a recording of this game"},
        {R"({"recording":"zintaro-recording","format":2})" "\n", "line 1: a recording of another format"},
        {header + "\n[[\"K\",\"Hyper\",1]]\n", "line 2: [\"K\",\"Hyper\",1]: unknown key"},
        {header + "\n[[\"P\",1,10,20]]\n", "line 2: [\"P\",1,10,20]: 4 fields expected"},
        {header + "\n[[\"M\",1e300,0]]\n", "line 2: [\"M\",1e+300,0]: a number out of range"},
        {header + "\n[-1]\n", "line 2: a time step out of range"},
        {header + "\n{}\n[]\n", "line 2: a frame must be a JSON array"},
        {header + "\nnot json\n[]\n", "line 2: not JSON"},
        {header + "\n[[\"app\",\"explode\"]]\n", "\"app\" must be pause, resume or quit"},
        {std::string(header).replace(header.find("x.store.sqlite"), 14, "../x.sqlite") + "\n",
         "\"store\" must be a file name beside the recording"},
    };
    for (const Case& c : cases) {
        zintaro::test::WriteFileBytes(dir / "r.zrec", c.text);
        std::string error;
        auto r = engine::Recording::Load(dir / "r.zrec", &error);
        if (!c.error) {
            ASSERT_TRUE(r) << error;
            ASSERT_EQ(r->frames.size(), 3u);
            EXPECT_TRUE(r->ended);
            // Exact equality of floats works because the nine digits of 0.0166666675 in the file
            // read back as the float nearest to 1/60.
            EXPECT_EQ(r->frames[2].dt, 1.0f / 60.0f) << "a frame keeps the time step of the one before";
            ASSERT_EQ(r->frames[2].inputs.size(), 1u);
            EXPECT_EQ(r->frames[2].inputs[0].input.key, engine::KeyCode::Space);
            continue;
        }
        EXPECT_FALSE(r) << c.text;
        // A part of the message is enough, as some cases leave out the line number.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
