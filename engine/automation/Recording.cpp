/*
 * Saves a run of the game as lines of JSON and plays it back frame by frame. InputRecorder gathers
 * platform events, script actions and HTTP answers between BeginFrame and EndFrame and writes one
 * array per frame; Recording::Load checks those lines and turns them back into frames, which
 * InputReplayer feeds to the game in place of live input. The writing and reading functions mirror
 * each other field by field, so a change to one needs the same change in the other. A recording
 * needs BeginFrame and EndFrame in pairs, then Finish; a playback needs NextDelta before
 * BeginFrame. The digests and RunClock give values that depend on content and game time rather
 * than on the machine's clock.
 */
#include "engine/automation/Recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include <fmt/format.h>

#include "engine/automation/AutomationDriver.h"
#include "engine/automation/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Written as the "recording" field and compared on reading, so a changed value makes existing
// recordings unreadable.
constexpr const char* kMagic = "zintaro-recording";

// Nine significant digits bring any float back exactly, even through a double.
std::string Num(float v) { return fmt::format("{:.9g}", v); }
// Quotes and escapes a text for JSON. Bytes that aren't valid UTF-8 become the replacement
// character; the default handler would throw in the middle of a frame.
std::string Str(const std::string& s) { return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// 64-bit FNV-1a: a digest to tell data apart, not a defence against forgery.
class Fnv {
public:
    void Add(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 0x100000001b3ull;
        }
    }
    // The zero byte marks where a text ends. Without it "ab" then "c" would give the same digest
    // as "a" then "bc".
    void Add(const std::string& s) {
        Add(s.data(), s.size());
        const char end = 0;
        Add(&end, 1);
    }
    // Padded to 16 digits, so digests have one length and can be compared as text.
    std::string Hex() const { return fmt::format("{:016x}", h_); }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

// Indexed by the numeric value of InputEvent::Kind when writing, and the position found here is
// cast back to it when reading. The order must follow that enum, and a changed letter breaks
// recordings already made.
const char* kInputKinds[] = {"P", "M", "T", "K", "X", "C", "B", "S", "N"};

// Builds the item as text so that floats go out through Num. A pointer pressed at (10.5, 20) with
// button 0 becomes [kind,1,10.5,20,0]. InputFromJson reads the fields at these same positions.
std::string InputItem(const InputEvent& e) {
    using K = InputEvent::Kind;
    const std::string kind = Str(kInputKinds[static_cast<int>(e.kind)]);
    switch (e.kind) {
        case K::Pointer:
            return fmt::format("[{},{},{},{},{}]", kind, e.down ? 1 : 0, Num(e.position.x), Num(e.position.y), e.button);
        case K::PointerMove: return fmt::format("[{},{},{}]", kind, Num(e.position.x), Num(e.position.y));
        case K::Touch:
            return fmt::format("[{},{},{},{},{}]", kind, e.finger, static_cast<int>(e.phase), Num(e.position.x),
                               Num(e.position.y));
        case K::Key: return fmt::format("[{},{},{}]", kind, Str(KeyName(e.key)), e.down ? 1 : 0);
        case K::Text:
        case K::Composition: return fmt::format("[{},{}]", kind, Str(e.text));
        case K::PadButton: return fmt::format("[{},{},{}]", kind, Str(GamepadButtonName(e.padButton)), e.down ? 1 : 0);
        case K::PadStick:
            return fmt::format("[{},{},{},{}]", kind, e.stick == GamepadStick::Left ? 0 : 1, Num(e.position.x),
                               Num(e.position.y));
        case K::PadCount: return fmt::format("[{},{}]", kind, e.count);
    }
    return "[]";
}

// The fields of an input item after its kind, checked.
class Fields {
public:
    // Keeps a reference to the item, which must outlive this object. `error` may be null when the
    // caller wants no message.
    Fields(const nlohmann::json& j, std::string* error) : j_(j), error_(error) {}
    // Has to pass before a field is read, because the accessors index the array without a bounds
    // check. `n` counts the kind too, so Size(5) on a shorter or longer item reports "4 fields
    // expected".
    bool Size(size_t n) {
        if (j_.size() == n) return true;
        return Bad(fmt::format("{} fields expected", n - 1));
    }
    std::optional<float> Float(size_t i) {
        // Whole numbers must pass as well, since Num writes 20.0f as "20". The comma runs Bad for
        // its message and then returns nullopt.
        if (!j_[i].is_number()) return Bad("expected a number"), std::nullopt;
        const double v = j_[i].get<double>();
        if (!std::isfinite(v) || std::fabs(v) > 1e9) return Bad("a number out of range"), std::nullopt;
        return static_cast<float>(v);
    }
    // Both limits are inclusive. A JSON number too big for long long turns negative in the
    // conversion, and so falls below `low`, which is 0 or 1 in the calls here.
    std::optional<long long> Int(size_t i, long long low, long long high) {
        if (!j_[i].is_number_integer()) return Bad("expected a whole number"), std::nullopt;
        const long long v = j_[i].get<long long>();
        if (v < low || v > high) return Bad("a whole number out of range"), std::nullopt;
        return v;
    }
    std::optional<std::string> Text(size_t i) {
        if (!j_[i].is_string()) return Bad("expected a text"), std::nullopt;
        return j_[i].get<std::string>();
    }
    // Keeps the first fault and ignores later ones, so the caller must pass an empty string to get
    // a message. Returns false so that checks can return it directly.
    bool Bad(const std::string& why) {
        if (error_ && error_->empty()) *error_ = fmt::format("{}: {}", j_.dump(), why);
        return false;
    }

private:
    const nlohmann::json& j_;
    std::string* error_;
};

// `kindIndex` is the item's position in kInputKinds. Sets the fields that its kind carries and
// leaves the others at their defaults; any missing, extra or out-of-range field gives nullopt.
std::optional<InputEvent> InputFromJson(const nlohmann::json& j, int kindIndex, std::string* error) {
    using K = InputEvent::Kind;
    Fields f(j, error);
    InputEvent e;
    e.kind = static_cast<K>(kindIndex);
    // Reads x at `i` and y at `i + 1`. The event is changed only when both are good.
    auto position = [&](size_t i) {
        auto x = f.Float(i), y = f.Float(i + 1);
        if (!x || !y) return false;
        e.position = Vector2(*x, *y);
        return true;
    };
    auto downFlag = [&](size_t i) {
        auto d = f.Int(i, 0, 1);
        if (!d) return false;
        e.down = *d == 1;
        return true;
    };
    switch (e.kind) {
        case K::Pointer: {
            if (!f.Size(5) || !downFlag(1) || !position(2)) return std::nullopt;
            auto b = f.Int(4, 0, 2);
            if (!b) return std::nullopt;
            e.button = static_cast<int>(*b);
            return e;
        }
        case K::PointerMove:
            if (!f.Size(3) || !position(1)) return std::nullopt;
            return e;
        case K::Touch: {
            if (!f.Size(5)) return std::nullopt;
            auto finger = f.Int(1, 0, 1 << 20);
            // Canceled serves as the upper limit, so a phase with a higher value would be refused
            // until this bound is moved.
            auto phase = f.Int(2, 0, static_cast<int>(TouchPhase::Canceled));
            if (!finger || !phase || !position(3)) return std::nullopt;
            e.finger = static_cast<int>(*finger);
            e.phase = static_cast<TouchPhase>(*phase);
            return e;
        }
        case K::Key: {
            if (!f.Size(3)) return std::nullopt;
            auto name = f.Text(1);
            if (!name || !downFlag(2)) return std::nullopt;
            // Keys are stored by name, so renumbering KeyCode leaves recordings readable, while
            // renaming a key makes them fail here. KeyFromName must accept what KeyName gives.
            // Controller buttons work the same way.
            auto key = KeyFromName(*name);
            if (!key) return f.Bad("unknown key"), std::nullopt;
            e.key = *key;
            return e;
        }
        case K::Text:
        case K::Composition: {
            if (!f.Size(2)) return std::nullopt;
            auto text = f.Text(1);
            if (!text) return std::nullopt;
            e.text = *text;
            return e;
        }
        case K::PadButton: {
            if (!f.Size(3)) return std::nullopt;
            auto name = f.Text(1);
            if (!name || !downFlag(2)) return std::nullopt;
            auto button = GamepadButtonFromName(*name);
            if (!button) return f.Bad("unknown controller button"), std::nullopt;
            e.padButton = *button;
            return e;
        }
        case K::PadStick: {
            if (!f.Size(4)) return std::nullopt;
            auto stick = f.Int(1, 0, 1);
            if (!stick || !position(2)) return std::nullopt;
            e.stick = *stick == 0 ? GamepadStick::Left : GamepadStick::Right;
            return e;
        }
        case K::PadCount: {
            if (!f.Size(2)) return std::nullopt;
            auto n = f.Int(1, 0, 64);
            if (!n) return std::nullopt;
            e.count = static_cast<int>(*n);
            return e;
        }
    }
    return std::nullopt;
}

}  // namespace

// --- header ---

nlohmann::ordered_json RecordingHeader::ToJson() const {
    // The ordered type keeps the fields in the order they are added, which puts "recording" and
    // "format" at the front of the file.
    nlohmann::ordered_json j;
    j["recording"] = kMagic;
    j["format"] = kFormat;
    j["gameVersion"] = gameVersion;
    j["dataDigest"] = dataDigest;
    j["storeDigest"] = storeDigest;
    j["store"] = storeFile;
    j["seed"] = seed;
    j["size"] = {width, height};
    j["headless"] = headless;
    j["cohort"] = cohort;
    j["network"] = network;
    j["startUnixSeconds"] = startUnixSeconds;
    j["utcOffsetSeconds"] = utcOffsetSeconds;
    return j;
}

std::optional<RecordingHeader> RecordingHeader::FromJson(const nlohmann::json& j, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<RecordingHeader> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Text that failed to parse arrives as a discarded value; it is not an object, so it is
    // refused here as well.
    if (!j.is_object() || j.value("recording", std::string()) != kMagic) return fail("not a recording of this game");
    // Checked before the other fields, so a file of another format gets this message instead of a
    // complaint about some missing field.
    const auto format = j.find("format");
    if (format == j.end() || !format->is_number_integer() || format->get<int>() != kFormat)
        return fail(fmt::format("a recording of another format (this game reads format {})", kFormat));
    RecordingHeader h;
    // at() throws when a field is missing and get() when it has the wrong type. Both exceptions
    // derive from json::exception and end up as one message.
    try {
        h.gameVersion = j.at("gameVersion").get<std::string>();
        h.dataDigest = j.at("dataDigest").get<std::string>();
        h.storeDigest = j.at("storeDigest").get<std::string>();
        h.storeFile = j.at("store").get<std::string>();
        h.seed = j.at("seed").get<int>();
        const auto& size = j.at("size");
        if (!size.is_array() || size.size() != 2) return fail("\"size\" must be [width, height]");
        h.width = size[0].get<int>();
        h.height = size[1].get<int>();
        h.headless = j.at("headless").get<bool>();
        h.cohort = j.at("cohort").get<std::string>();
        h.network = j.at("network").get<bool>();
        h.startUnixSeconds = j.at("startUnixSeconds").get<int64_t>();
        h.utcOffsetSeconds = j.at("utcOffsetSeconds").get<int>();
    } catch (const nlohmann::json::exception& e) {
        return fail(fmt::format("a damaged header: {}", e.what()));
    }
    if (h.width < 64 || h.width > 16384 || h.height < 64 || h.height > 16384) return fail("\"size\" out of range");
    // The limit is 18 hours either way, 64800 seconds.
    if (std::abs(h.utcOffsetSeconds) > 18 * 3600) return fail("\"utcOffsetSeconds\" out of range");
    // The copy of the save is a plain name beside the recording, never a path elsewhere.
    if (h.storeFile.empty() || h.storeFile.find('/') != std::string::npos || h.storeFile == "." || h.storeFile == "..")
        return fail("\"store\" must be a file name beside the recording");
    return h;
}

// --- inputs ---

nlohmann::json RecordedInput::ToJson() const {
    using K = Kind;
    switch (kind) {
        // Goes through the text of InputItem, so the layout of an input event is defined in one
        // place.
        case K::Input: return nlohmann::json::parse(InputItem(input));
        // A braced list of plain values becomes a JSON array, the form FromJson expects. A list
        // made up of [text, value] pairs would become an object instead.
        case K::Size: return {"size", width, height};
        case K::Pause: return {"pause", paused ? 1 : 0};
        case K::Quit: return {"quit"};
        case K::Press: return {"press", text};
        case K::App: return {"app", text};
        case K::Http:
            return {"http", request, response.ok ? 1 : 0, response.status, response.body, response.error};
    }
    return nlohmann::json::array();
}

std::optional<RecordedInput> RecordedInput::FromJson(const nlohmann::json& j, std::string* error) {
    Fields f(j, error);
    // The tests run left to right: j[0] may be looked at only once the array is known to have an
    // element.
    if (!j.is_array() || j.empty() || !j[0].is_string()) return f.Bad("expected an input: [kind, ...]"), std::nullopt;
    const std::string kind = j[0].get<std::string>();
    RecordedInput r;
    // Fills `input` and leaves `kind` as constructed, as the recorder's tap does. The default of
    // `kind` therefore has to be Kind::Input.
    for (size_t i = 0; i < std::size(kInputKinds); ++i)
        if (kind == kInputKinds[i]) {
            auto e = InputFromJson(j, static_cast<int>(i), error);
            if (!e) return std::nullopt;
            r.input = std::move(*e);
            return r;
        }
    if (kind == "size") {
        if (!f.Size(3)) return std::nullopt;
        // A resize during the run may go down to 1 pixel, while the header demands at least 64 for
        // the starting size.
        auto w = f.Int(1, 1, 16384), h = f.Int(2, 1, 16384);
        if (!w || !h) return std::nullopt;
        r.kind = Kind::Size;
        r.width = static_cast<int>(*w);
        r.height = static_cast<int>(*h);
        return r;
    }
    if (kind == "pause") {
        if (!f.Size(2)) return std::nullopt;
        auto p = f.Int(1, 0, 1);
        if (!p) return std::nullopt;
        r.kind = Kind::Pause;
        r.paused = *p == 1;
        return r;
    }
    if (kind == "quit") {
        if (!f.Size(1)) return std::nullopt;
        r.kind = Kind::Quit;
        return r;
    }
    if (kind == "press" || kind == "app") {
        if (!f.Size(2)) return std::nullopt;
        auto text = f.Text(1);
        if (!text) return std::nullopt;
        // Playback treats an "app" text other than pause or resume as quit, so a mistyped state
        // must be stopped here.
        if (kind == "app" && *text != "pause" && *text != "resume" && *text != "quit")
            return f.Bad("\"app\" must be pause, resume or quit"), std::nullopt;
        r.kind = kind == "press" ? Kind::Press : Kind::App;
        r.text = *text;
        return r;
    }
    if (kind == "http") {
        if (!f.Size(6)) return std::nullopt;
        // Numbers start at 1 because RecordingHttp raises its counter before using it.
        auto request = f.Int(1, 1, 1LL << 40);
        auto ok = f.Int(2, 0, 1);
        auto status = f.Int(3, 0, 999);
        auto body = f.Text(4), err = f.Text(5);
        if (!request || !ok || !status || !body || !err) return std::nullopt;
        r.kind = Kind::Http;
        r.request = static_cast<uint64_t>(*request);
        r.response.ok = *ok == 1;
        r.response.status = static_cast<long>(*status);
        r.response.body = *body;
        r.response.error = *err;
        return r;
    }
    f.Bad("unknown input kind");
    return std::nullopt;
}

// --- the file read back ---

std::optional<Recording> Recording::Load(const fs::path& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Recording> {
        if (error) *error = fmt::format("{}: {}", path.string(), why);
        return std::nullopt;
    };
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return fail("not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("can't be read");
    std::string line;
    if (!std::getline(in, line)) return fail("empty");
    // With exceptions off, a bad line gives a discarded value, which the header check refuses.
    nlohmann::json header = nlohmann::json::parse(line, nullptr, false);
    std::string why;
    auto h = RecordingHeader::FromJson(header, &why);
    if (!h) return fail("line 1: " + why);
    Recording r;
    r.header = std::move(*h);
    // Carried from frame to frame, as EndFrame writes a step only when it changes: the lines
    // [0.5], [] and [0.25] give steps of 0.5, 0.5 and 0.25. The value here serves frames before
    // the first written step.
    float dt = 1.0f / 60.0f;
    long number = 1;
    while (std::getline(in, line)) {
        ++number;
        // True for the final line with or without a newline after it. A broken line there ends the
        // reading with the frames so far and `ended` still false; a broken line earlier refuses
        // the file.
        const bool last = in.peek() == std::char_traits<char>::eof();
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            // A kill while the last frame was being written cuts its line short.
            if (last) break;
            return fail(fmt::format("line {}: not JSON", number));
        }
        // Reading stops at the end marker, so lines after it are not looked at.
        if (j.is_object() && j.contains("end")) {
            r.ended = true;
            break;
        }
        if (!j.is_array()) return fail(fmt::format("line {}: a frame must be a JSON array", number));
        RecordedFrame frame;
        size_t i = 0;
        // Inputs are arrays, so a number in first place can only be the time step.
        if (!j.empty() && j[0].is_number()) {
            const double v = j[0].get<double>();
            if (!std::isfinite(v) || v < 0 || v > 1.0) return fail(fmt::format("line {}: a time step out of range", number));
            dt = static_cast<float>(v);
            i = 1;
        }
        frame.dt = dt;
        for (; i < j.size(); ++i) {
            // Fields::Bad writes only into an empty string, so text left from before would hide
            // the new fault.
            why.clear();
            auto input = RecordedInput::FromJson(j[i], &why);
            if (!input) return fail(fmt::format("line {}: {}", number, why));
            frame.inputs.push_back(std::move(*input));
        }
        r.frames.push_back(std::move(frame));
    }
    return r;
}

// --- digests ---

std::string DataDigest(const fs::path& assetsDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // Collects paths relative to `assetsDir`, so the same files give the same digest wherever the
    // directory lies.
    for (auto it = fs::recursive_directory_iterator(assetsDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), assetsDir, ec));
    // Directories are listed in no fixed order; without sorting, equal data could give different
    // digests.
    std::sort(files.begin(), files.end());
    Fnv h;
    std::string content;
    for (const fs::path& file : files) {
        // The name goes in along with the content, so renaming a file changes the digest.
        h.Add(file.generic_string());
        std::ifstream in(assetsDir / file, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        h.Add(content);
    }
    return h.Hex();
}

// Entries are hashed in the order given, so the same entries in another order give another digest.
std::string StoreDigest(const std::vector<KeyValueStore::Entry>& entries) {
    Fnv h;
    for (const auto& e : entries) {
        h.Add(e.key);
        // The kind keeps values apart that read the same as text, such as the number 1 and the
        // text "1".
        h.Add(std::to_string(static_cast<int>(KindOf(e.value))));
        // Floats go through Num because std::to_string keeps six decimals: 0.0000001f would become
        // "0.000000", the same as zero.
        std::visit(
            [&h](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) h.Add(v);
                else if constexpr (std::is_same_v<T, float>) h.Add(Num(v));
                else h.Add(std::to_string(v));
            },
            e.value);
    }
    return h.Hex();
}

// --- the run's clock ---

int LocalUtcOffset(int64_t unixSeconds) {
    // The offset in force at that moment, daylight saving included, in seconds east of UTC: two
    // hours ahead gives 7200. A time that can't be converted gives 0.
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff);
}

Date RunClock::Today() const {
    // Days are rounded down, also before 1970. One second before the epoch gives -((1 + 86399) /
    // 86400) = -1, the day before, where plain division would give 0.
    const int64_t local = UnixSeconds() + offset_;
    return Date::FromDaysSinceEpoch(local >= 0 ? local / 86400 : -((-local + 86399) / 86400));
}

// Counts whole seconds of unscaled game time from the start: a start of 1000 and 2.9 seconds
// played give 1002. Replaying the same time steps therefore gives the same dates, whatever the
// system clock says.
int64_t RunClock::UnixSeconds() const { return start_ + static_cast<int64_t>(std::floor(Time::unscaledTime)); }

// --- recording ---

std::unique_ptr<InputRecorder> InputRecorder::Create(const fs::path& path, const RecordingHeader& header,
                                                     std::string* error) {
    // Never through a symlink, and only for the player to read: it holds all they typed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        if (error) *error = fmt::format("{} can't be written: {}", path.string(), std::strerror(errno));
        return nullptr;
    }
    // Looks at the opened descriptor, not the path, so the answer is about the very file that will
    // be written. O_NONBLOCK kept the open from hanging on a named pipe without a reader; it is
    // cleared once the file proves regular.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = fmt::format("{} is not a regular file", path.string());
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here the recorder owns the descriptor and closes it in its destructor.
    return std::unique_ptr<InputRecorder>(new InputRecorder(fd, header));
}

InputRecorder::InputRecorder(int fd, const RecordingHeader& header) : fd_(fd) {
    Write(header.ToJson().dump());
    // The starting state, against which BeginFrame compares: only later changes become inputs.
    width_ = Screen::width;
    height_ = Screen::height;
    paused_ = Application::paused();
    // Events wait in `pending_` for the next BeginFrame. Returning true lets the event go on to
    // the game, where the replayer's tap returns false to hold it back.
    Input::SetInjectionTap([this](const InputEvent& e) {
        RecordedInput r;
        r.input = e;
        pending_.push_back(std::move(r));
        return true;
    });
}

InputRecorder::~InputRecorder() {
    // The tap captured `this`, so it must be gone before the object is. No end line is written
    // here; without Finish the recording loads with `ended` false.
    Input::SetInjectionTap(nullptr);
    if (fd_ >= 0) ::close(fd_);
}

void InputRecorder::Write(const std::string& line) {
    if (fd_ < 0 || writeFailed_) return;
    // Whole lines, straight to the file: a kill keeps every frame written before it.
    std::string text = line + "\n";
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write() may take part of the text, so the loop goes on with what is left. An interrupted
        // call is repeated, and a result of 0 counts as a failure, which keeps the loop from
        // running forever.
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Stops all later writing. A frame added behind a half-written line would make that
            // line unreadable in the middle of the file.
            writeFailed_ = true;
            Log::Error("The recording can't be written: {}", std::strerror(errno));
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void InputRecorder::Note(RecordedInput input) {
    // Follows the script's own pause or resume, so that BeginFrame sees no difference and doesn't
    // record the same change again as a Pause.
    if (input.kind == RecordedInput::Kind::App) {
        if (input.text == "pause") paused_ = true;
        else if (input.text == "resume") paused_ = false;
    }
    // An answer arrives in the middle of the frame being run; what a script
    // does comes before the input queue of the frame it starts.
    if (input.kind == RecordedInput::Kind::Http && inFrame_) frame_.inputs.push_back(std::move(input));
    else pending_.push_back(std::move(input));
}

// Needs the frame's time step to be set already. Pending inputs come first, then changes of size,
// pause and quit, and playback applies them in that order.
void InputRecorder::BeginFrame() {
    if (finished_) return;
    frame_.dt = Time::unscaledDeltaTime;
    frame_.inputs = std::move(pending_);
    // A moved-from vector has no promised content, so it is emptied before new events are added.
    pending_.clear();
    if (Screen::width != width_ || Screen::height != height_) {
        width_ = Screen::width;
        height_ = Screen::height;
        RecordedInput r;
        r.kind = RecordedInput::Kind::Size;
        r.width = width_;
        r.height = height_;
        frame_.inputs.push_back(r);
    }
    if (Application::paused() != paused_) {
        paused_ = Application::paused();
        RecordedInput r;
        r.kind = RecordedInput::Kind::Pause;
        r.paused = paused_;
        frame_.inputs.push_back(r);
    }
    // A quit from the script is already among the inputs as "app"; a Quit beside it would record
    // the same request twice.
    const bool quitByScript = std::any_of(frame_.inputs.begin(), frame_.inputs.end(), [](const RecordedInput& r) {
        return r.kind == RecordedInput::Kind::App && r.text == "quit";
    });
    if (Application::quitRequested() && !quitByScript) {
        RecordedInput r;
        r.kind = RecordedInput::Kind::Quit;
        frame_.inputs.push_back(r);
    }
    inFrame_ = true;
}

// The line is written at the end of the frame because HTTP answers may join it while the frame
// runs. Does nothing without a BeginFrame before it.
void InputRecorder::EndFrame() {
    if (!inFrame_ || finished_) return;
    inFrame_ = false;
    std::string line = "[";
    bool first = true;
    // An exact comparison is right here, as Num brings back the very same float. A frame with a
    // new step of 0.5 and a quit gives [0.5,["quit"]]; a quiet one with the same step gives [].
    if (frame_.dt != lastDt_) {
        line += Num(frame_.dt);
        lastDt_ = frame_.dt;
        first = false;
    }
    for (const RecordedInput& r : frame_.inputs) {
        if (!first) line += ",";
        // Input events use their text directly, without the parse in ToJson. The others replace
        // invalid UTF-8, since an HTTP body may hold any bytes and a plain dump would throw.
        line += r.kind == RecordedInput::Kind::Input ? InputItem(r.input) : r.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        first = false;
    }
    line += "]";
    Write(line);
    ++frames_;
    frame_.inputs.clear();
}

void InputRecorder::Finish() {
    if (finished_) return;
    // After this BeginFrame and EndFrame do nothing, so a frame still open is lost: call Finish
    // after EndFrame.
    finished_ = true;
    Write(fmt::format("{{\"end\":{}}}", frames_));
}

RequestId RecordingHttp::Get(std::string url, HttpOptions options, Callback done) {
    // Requests are numbered in the order they are made, not by the id of `inner_`. ReplayHttp
    // counts the same way, so an answer finds its request as long as the game asks in the same
    // order.
    const uint64_t n = ++made_;
    return inner_.Get(std::move(url), options, [this, n, done = std::move(done)](const HttpResponse& response) {
        RecordedInput r;
        r.kind = RecordedInput::Kind::Http;
        r.request = n;
        r.response = response;
        // Noted before the game's callback runs, so whatever the callback sets off is recorded
        // after the answer.
        recorder_.Note(std::move(r));
        if (done) done(response);
    });
}

// --- playback ---

InputReplayer::InputReplayer(std::shared_ptr<const Recording> recording) : recording_(std::move(recording)) {
    // Taken from the recording, so the network state of the machine playing it back doesn't
    // matter.
    http_.reaches_ = recording_->header.network;
    Input::SetInjectionTap([this](const InputEvent& e) { return OnPlatformInput(e); });
}

InputReplayer::~InputReplayer() { Input::SetInjectionTap(nullptr); }

float InputReplayer::NextDelta() const {
    // Must be asked before BeginFrame, which moves `next_` on to the following frame. After the
    // last frame it gives an ordinary 60th of a second.
    return finished() ? 1.0f / 60.0f : recording_->frames[next_].dt;
}

bool InputReplayer::OnPlatformInput(const InputEvent& e) {
    // The window's own keys steer the playback; nothing of the platform reaches the game.
    if (e.kind == InputEvent::Kind::Key && e.down) {
        switch (e.key) {
            case KeyCode::Space: controls_.paused = !controls_.paused; break;
            case KeyCode::RightArrow:
            case KeyCode::N:
                // Each press while paused adds one more frame to step; while running the key does
                // nothing.
                if (controls_.paused) ++controls_.stepFrames;
                break;
            // Choosing a speed also runs a paused playback on.
            case KeyCode::Alpha1: controls_ = {false, 0, 1.0f}; break;
            // The braces also set the waiting steps to 0, so none are left over for the next
            // pause.
            case KeyCode::Alpha2: controls_ = {false, 0, 2.0f}; break;
            case KeyCode::Alpha4: controls_ = {false, 0, 4.0f}; break;
            case KeyCode::Alpha0: controls_ = {false, 0, 0.0f}; break;
            default: break;
        }
    }
    return false;
}

void InputReplayer::Fail(const std::string& why) {
    // The first failure is the one kept, since later ones may merely follow from it.
    if (failed_) return;
    failed_ = true;
    failure_ = why;
    Log::Error("replay: {}", why);
    Application::Quit();
}

void InputReplayer::BeginFrame() {
    if (finished() || failed_) return;
    // `next_` is raised at once, so the messages below count frames from 1.
    const RecordedFrame& frame = recording_->frames[next_++];
    for (const RecordedInput& r : frame.inputs) {
        using K = RecordedInput::Kind;
        switch (r.kind) {
            case K::Input: Input::Queue(r.input); break;
            case K::Size:
                Screen::width = r.width;
                Screen::height = r.height;
                break;
            case K::Pause:
                paused_ = r.paused;
                Application::SetPaused(r.paused);
                break;
            case K::Quit: Application::Quit(); break;
            case K::Press: {
                // An empty answer means the press worked. Any other text means the game is not
                // where it was in the recorded run, and the playback ends.
                const std::string why = AutomationDriver::Press(r.text);
                if (!why.empty()) Fail(fmt::format("frame {}: \"press\" {}: {}", next_, r.text, why));
                break;
            }
            case K::App:
                // Puts the event, such as {"state": "pause"}, in the event log before the state
                // itself changes.
                EventLog::Record("app", {{"state", r.text}});
                if (r.text == "pause") paused_ = true, Application::SetPaused(true);
                else if (r.text == "resume") paused_ = false, Application::SetPaused(false);
                else Application::Quit();
                break;
            case K::Http: http_.Deliver(r); break;
        }
    }
    // A window that lost its focus during playback does not pause what was recorded running.
    if (Application::paused() != paused_) Application::SetPaused(paused_);
}

RequestId InputReplayer::ReplayHttp::Get(std::string, HttpOptions, Callback done) {
    // The address and options are ignored: the request is known by its number alone, and `done`
    // waits until Poll finds the recorded answer.
    waiting_.push_back({++made_, std::move(done)});
    return made_;
}

void InputReplayer::ReplayHttp::Poll() {
    // Takes the list away first, so answers delivered while callbacks run wait for the next Poll
    // instead of changing the list being walked.
    std::vector<RecordedInput> due = std::move(due_);
    due_.clear();
    for (const RecordedInput& answer : due) {
        auto it = std::find_if(waiting_.begin(), waiting_.end(),
                               [&](const Waiting& w) { return w.request == answer.request; });
        if (it == waiting_.end()) continue;  // cancelled meanwhile, as it was in the run
        // The callback is moved out and its entry erased before the call, because it may call Get
        // or Cancel, which change `waiting_` and would leave `it` invalid.
        Callback done = std::move(it->done);
        waiting_.erase(it);
        if (done) done(answer.response);
    }
}

void InputReplayer::ReplayHttp::Cancel(RequestId id) {
    // With the entry gone, Poll skips the recorded answer. An unknown id changes nothing.
    std::erase_if(waiting_, [id](const Waiting& w) { return w.request == id; });
}

}  // namespace engine
