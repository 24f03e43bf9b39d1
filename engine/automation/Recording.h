#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/platform/Date.h"
#include "engine/platform/Http.h"
#include "engine/platform/Input.h"
#include "engine/platform/KeyValueStore.h"

namespace engine {

// A recording of a run: what it started from, then frame by frame the time
// step and every input the game received. Played back from the same start,
// the same frames give the same run, event for event.
//
// The file is JSON lines. The first is the header (RecordingHeader). Each
// frame is one line after it, a JSON array written at the end of that frame:
// its time step when it differs from the frame before (a number, first),
// then its inputs, each an array led by its kind. `[]` is a frame with the
// time step of the one before and no input. A run that ends cleanly adds
// `{"end": <frames>}`. A run that is killed keeps every frame it finished.
struct RecordingHeader {
    static constexpr int kFormat = 1;
    std::string gameVersion;
    std::string dataDigest;    // of the game's data/ folder (DataDigest)
    std::string storeDigest;   // of the save as the run found it (StoreDigest)
    std::string storeFile;     // the copy of that save, beside the recording
    int seed = 1;
    int width = 540;
    int height = 960;
    bool headless = true;
    std::string cohort;
    bool network = false;          // the run's HTTP client reached the network
    int64_t startUnixSeconds = 0;  // the wall clock the run started at
    int utcOffsetSeconds = 0;      // and its zone, so that a replay has the same days

    // In a fixed order, the kind of the file first, so that a reader sees at once what it is.
    nlohmann::ordered_json ToJson() const;
    // None (and `error`) for a line that is not a header of a known format.
    static std::optional<RecordingHeader> FromJson(const nlohmann::json& j, std::string* error);
};

// One thing a frame received from outside the game.
struct RecordedInput {
    enum class Kind {
        Input,  // an event of the input queue
        Size,   // the window's drawable size changed
        Pause,  // the platform paused or resumed the game (focus, minimised)
        Quit,   // the platform asked the game to end (the window closed)
        Press,  // a script pressed a button by path or handler
        App,    // a script told the game what the platform would ("pause", "resume", "quit")
        Http,   // the answer to the game's n-th HTTP request arrived
    };
    Kind kind = Kind::Input;
    InputEvent input;
    int width = 0, height = 0;
    bool paused = false;
    std::string text;  // the press target or the app state
    uint64_t request = 0;  // Http: which request (1 for the first the run made)
    HttpResponse response;

    // A script's press (its target) or app command (its state).
    static RecordedInput Script(Kind kind, std::string text) {
        RecordedInput r;
        r.kind = kind;
        r.text = std::move(text);
        return r;
    }

    nlohmann::json ToJson() const;
    static std::optional<RecordedInput> FromJson(const nlohmann::json& j, std::string* error);
};

struct RecordedFrame {
    float dt = 1.0f / 60.0f;
    std::vector<RecordedInput> inputs;
};

// A whole recording, read back.
struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    bool ended = false;  // the run ended cleanly (else it was cut off)

    // None and `error` naming the line for a file that is not a recording.
    // A last line cut off in the middle (a kill while writing) is dropped.
    static std::optional<Recording> Load(const std::filesystem::path& path, std::string* error);
};

// What a recording must match to be played back: a digest of every file of
// the game's data/ folder (names and contents), and of a save's entries.
std::string DataDigest(const std::filesystem::path& assetsDir);
std::string StoreDigest(const std::vector<KeyValueStore::Entry>& entries);

// The wall clock of a recorded or replayed run: the start time moved on with
// the run's real-time clock, so that dates and stamps depend on the frames
// alone. The host installs it before anything reads the clock.
// The local zone's offset from UTC at that time, in seconds.
int LocalUtcOffset(int64_t unixSeconds);

class RunClock : public Clock {
public:
    RunClock(int64_t startUnixSeconds, int utcOffsetSeconds)
        : start_(startUnixSeconds), offset_(utcOffsetSeconds) {}
    Date Today() const override;
    int64_t UnixSeconds() const override;
    int utcOffset() const { return offset_; }

private:
    int64_t start_;
    int offset_;
};

// Writes the run as it happens, from the header on. Add it to the runtime right before the input
// system, after whatever feeds input (automation driver, window): it watches
// the input queue, the window's size and the platform's pause, and the
// driver and the HTTP client report what else arrives.
class InputRecorder : public EngineSystem {
public:
    // None (and `error`) when the file can't be written.
    static std::unique_ptr<InputRecorder> Create(const std::filesystem::path& path, const RecordingHeader& header,
                                                 std::string* error);
    ~InputRecorder() override;

    void BeginFrame() override;
    void EndFrame() override;

    // A script's press or app command, carried out now.
    void Note(RecordedInput input);
    // Ends the file with the clean end mark.
    void Finish();
    bool writeFailed() const { return writeFailed_; }
    long frames() const { return frames_; }

private:
    InputRecorder(int fd, const RecordingHeader& header);
    void Write(const std::string& line);

    int fd_ = -1;
    std::vector<RecordedInput> pending_;  // for the next frame's queue
    RecordedFrame frame_;                 // the frame being run
    float lastDt_ = -1.0f;
    int width_ = 0, height_ = 0;
    bool paused_ = false;
    bool inFrame_ = false;
    bool finished_ = false;
    bool writeFailed_ = false;
    long frames_ = 0;
};

// An HTTP client that passes every request to `inner` and tells the recorder
// each answer as it is delivered.
class RecordingHttp : public Http {
public:
    RecordingHttp(Http& inner, InputRecorder& recorder) : inner_(inner), recorder_(recorder) {}
    using Http::Get;
    RequestId Get(std::string url, HttpOptions options, Callback done) override;
    void Poll() override { inner_.Poll(); }
    void Cancel(RequestId id) override { inner_.Cancel(id); }
    size_t PendingCount() const override { return inner_.PendingCount(); }
    bool reachesNetwork() const override { return inner_.reachesNetwork(); }

private:
    Http& inner_;
    InputRecorder& recorder_;
    uint64_t made_ = 0;
};

// Feeds a recording back: each frame's inputs, on the frame they arrived,
// and its time step (NextDelta). Add it where the recorder was. The
// platform's own input is kept out while it plays, except what the player
// uses to steer the playback in a window (see Controls).
class InputReplayer : public EngineSystem {
public:
    explicit InputReplayer(std::shared_ptr<const Recording> recording);
    ~InputReplayer() override;

    // The time step of the frame about to run.
    float NextDelta() const;
    // Every recorded frame has run.
    bool finished() const { return next_ >= recording_->frames.size(); }
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }
    long frame() const { return static_cast<long>(next_); }

    void BeginFrame() override;

    // The HTTP answers are delivered by this client's Poll, on the frame they were recorded.
    Http& http() { return http_; }

    // Keys of the window that steer a windowed playback (the game sees none):
    // Space pauses and resumes, Right (or N) runs one frame while paused,
    // 1, 2 and 4 set the speed and 0 runs as fast as it can (each of them
    // runs a paused playback on).
    struct Controls {
        bool paused = false;
        int stepFrames = 0;  // frames to run while paused
        float speed = 1.0f;  // 0: as fast as possible
    };
    Controls& controls() { return controls_; }

private:
    class ReplayHttp : public Http {
    public:
        using Http::Get;
        RequestId Get(std::string url, HttpOptions options, Callback done) override;
        void Poll() override;
        void Cancel(RequestId id) override;
        size_t PendingCount() const override { return waiting_.size(); }
        bool reachesNetwork() const override { return reaches_; }
        void Deliver(const RecordedInput& answer) { due_.push_back(answer); }
        bool reaches_ = true;

    private:
        struct Waiting {
            uint64_t request;
            Callback done;
        };
        std::vector<Waiting> waiting_;
        std::vector<RecordedInput> due_;
        uint64_t made_ = 0;
    };

    bool OnPlatformInput(const InputEvent& e);
    void Fail(const std::string& why);

    std::shared_ptr<const Recording> recording_;
    size_t next_ = 0;
    ReplayHttp http_;
    Controls controls_;
    bool paused_ = false;
    bool failed_ = false;
    std::string failure_;
};

}  // namespace engine
