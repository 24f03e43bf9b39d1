#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/AutomationScript.h"
#include "game/common/StoredKeys.h"

namespace engine {
class AudioSystem;
class AutomationDriver;
class InputRecorder;
class InputReplayer;
class RunClock;
struct Recording;
class Http;
class RenderSystem;
class Runtime;
class Vibrator;
class Window;
class World;
namespace publisher {
class PellmarkView;
}
}  // namespace engine

namespace zintaro::host {

// What one run is assembled from. Headless chooses the stand-ins: no window
// and no renderer system at all, the null sound device, a recording vibrator
// and a publisher view that only keeps what it would show. Nothing else differs.
struct HostOptions {
    bool headless = true;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool offline = true;                 // a null HTTP client: nothing leaves the machine
    std::string geoEndpoint = "http://ip-api.com";
    std::filesystem::path assetsDir;     // the game's data/ folder
    // The player's data: the save file and the publisher's analytics. Empty:
    // an in-memory store and no files.
    std::filesystem::path dataDir;
    std::filesystem::path prefsFile;     // empty: dataDir/prefs.sqlite
    int seed = 1;                        // of the shared random generator
    std::string cohort;                  // experiment cohort (empty: the stored one)
    std::optional<std::vector<engine::ScriptLine>> script;
    // Writes a recording of the run here (with the start-up save beside it).
    std::filesystem::path recordFile;
    // Plays this recording back instead of taking the platform's input: its
    // seed, size and cohort replace the ones above, and the save opened must
    // be the one it started from.
    std::shared_ptr<const engine::Recording> replay;
    // The window's place and full-screen state are kept in the store: taken
    // from it at start (instead of width, height and fullscreen) when
    // restoreWindow, written back at the end when rememberWindow.
    bool restoreWindow = false;
    bool rememberWindow = false;
    // The player's data folder could not be made: the run plays from memory
    // and says so on screen, as it does when the store stops saving.
    bool progressUnsaved = false;
};

// The store's keys of the window's place.
struct WindowKeys {
    static constexpr std::string_view X = Korvane::Zintaro::StoredKeys::WINDOW_X.name;
    static constexpr std::string_view Y = Korvane::Zintaro::StoredKeys::WINDOW_Y.name;
    static constexpr std::string_view WIDTH = Korvane::Zintaro::StoredKeys::WINDOW_WIDTH.name;
    static constexpr std::string_view HEIGHT = Korvane::Zintaro::StoredKeys::WINDOW_HEIGHT.name;
    static constexpr std::string_view FULLSCREEN = Korvane::Zintaro::StoredKeys::WINDOW_FULLSCREEN.name;
};

// The store's key that asks for the 3D scene at the window's full resolution
// (1); otherwise a window larger than kSceneResolutionCap on its longer side
// draws the scene at that size and scales it up, the interface staying sharp.
struct RenderKeys {
    static constexpr const char* SCENE_FULL_RESOLUTION = "SceneFullResolution";
};
inline constexpr int kSceneResolutionCap = 1280;

// The window class and icon name of the game: its application id.
inline constexpr const char* kApplicationId = "com.korvane.Zintaro";
// The on-screen notice of a run whose progress is not saved.
inline constexpr const char* kProgressNotSavedKey = "_PROGRESS_NOT_SAVED";

// The one assembly of the engine systems and the game's process-wide
// services for every run: the game in a window, `zintaro --headless`, the
// designers' simulator, the benchmarks and the scenario tests. One at a time.
class GameHost {
public:
    explicit GameHost(HostOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // False when the run can't go on (the window couldn't open); logged.
    bool ok() const { return ok_; }
    // Loads the game's start-up scene (or another registered one).
    void Start();
    void Start(int sceneIndex);
    void Frame(float dt);
    // Takes the window's events without running a frame (a paused playback
    // still hears its keys and its close button).
    void PumpWindow();

    engine::World& world();
    engine::Runtime& runtime();
    engine::AutomationDriver* driver();
    // 2 when the automation script or the replay failed, or the recording
    // could not be written, else 0.
    int exitCode() const;
    // Why the run could not be set up, when !ok().
    const std::string& setUpError() const { return setUpError_; }
    engine::InputRecorder* recorder();
    engine::InputReplayer* replayer();
    void RequestScreenshot(const std::string& path);

    // What this run was assembled from.
    const HostOptions& options() const { return options_; }
    bool hasWindow() const;
    bool hasRenderer() const;
    engine::RenderSystem* render();  // null when headless
    engine::Window* window();        // null when headless
    engine::Http& http();
    engine::Vibrator& vibrator();
    engine::AudioSystem& audio();
    engine::publisher::PellmarkView& publisherView();

private:
    struct Systems;
    void StartRecording();
    bool CheckReplayStore();

    HostOptions options_;
    std::unique_ptr<engine::RunClock> runClock_;  // recorded and replayed runs only
    std::unique_ptr<Systems> systems_;
    bool ok_ = true;
    std::string setUpError_;
    static constexpr int kReadAheadFrames = 60;  // a second: the start-up's data is all read long before
    bool readingAhead_ = true;
    int framesRun_ = 0;
    bool unsavedNoticeShown_ = false;
    void ShowUnsavedNotice();
    void RememberWindow();
};

// The process-wide state of the engine and the game, in one list: the clock,
// input, quit and pause flags, the resource root, the store, the publisher
// library, the installed text engines, the automation's throw planner and the
// services handed to the game. A host resets it before it is assembled and
// after it is torn down.
struct ProcessState {
    static void Reset();
};

}  // namespace zintaro::host
