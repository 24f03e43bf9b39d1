/*
 * Turns parsed JSON into plain descriptions of sound players, and those into live objects.
 * FromJson reads the lists through ReadList, whose callback fills one entry; a fault is recorded
 * in the DataReader and reading goes on with a substitute value, so one pass can report several
 * faults. Checks that compare entries run once the lists are complete, and the startup block comes
 * last because it refers to them. Build does not check ranges again, so it relies on a bank that
 * already keeps them.
 */
#include "game/services/SoundBank.h"

#include <array>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundStartup.h"

namespace Korvane::Zintaro {
namespace {

using engine::DataReader;
using json = nlohmann::json;

// Each table pairs the names used in the data with enum values and serves both directions:
// ReadType goes from name to value, NameOf from value to name. A new enum value needs an entry
// here and a larger array size. The size must match the entries exactly, since a leftover slot
// would hold a null name. The first entry doubles as the substitute for unreadable input, so a
// table can't be empty.
template <class E> struct TypeNames;
template <> struct TypeNames<SfxSingleType> {
    static constexpr std::array<std::pair<const char*, SfxSingleType>, 6> values{{
        {"RimHit", SfxSingleType::RimHit},
        {"Swish", SfxSingleType::Swish},
        {"ButtonClick", SfxSingleType::ButtonClick},
        {"GemTick", SfxSingleType::GemTick},
        {"Whoosh", SfxSingleType::Whoosh},
        {"WinJingle", SfxSingleType::WinJingle},
    }};
};
template <> struct TypeNames<SfxSequenceType> {
    static constexpr std::array<std::pair<const char*, SfxSequenceType>, 1> values{{{"Bounce", SfxSequenceType::Bounce}}};
};
template <> struct TypeNames<SfxRandomType> {
    static constexpr std::array<std::pair<const char*, SfxRandomType>, 1> values{{{"Cheer", SfxRandomType::Cheer}}};
};
template <> struct TypeNames<SfxAmbientType> {
    static constexpr std::array<std::pair<const char*, SfxAmbientType>, 1> values{{{"Crowd", SfxAmbientType::Crowd}}};
};
template <> struct TypeNames<SfxMusicType> {
    static constexpr std::array<std::pair<const char*, SfxMusicType>, 1> values{
        {{"MainTheme", SfxMusicType::MainTheme}}};
};

// Gives the data name of a value for messages and object names; a value without a table entry
// yields "?".
template <class E> const char* NameOf(E value) {
    for (const auto& [name, v] : TypeNames<E>::values)
        if (v == value) return name;
    return "?";
}

// Compares the text with each name of the table, case included, and collects the names passed on
// the way. If none matches, the collected list goes into the message: "Rim" as a single's type is
// answered with "expected one of RimHit, Swish, ButtonClick, GemTick, Whoosh, WinJingle".
template <class E> E ReadType(DataReader& r, const json& obj, const std::string& where, const char* field) {
    const std::string text = r.String(obj, where, field);
    // An empty text takes the first value of the table and adds no message from here.
    if (text.empty()) return TypeNames<E>::values[0].second;
    std::string known;
    for (const auto& [name, v] : TypeNames<E>::values) {
        if (text == name) return v;
        known += known.empty() ? name : std::string(", ") + name;
    }
    r.Fail(DataReader::Member(where, field), fmt::format("unknown type \"{}\"; expected one of {}", text, known));
    // The caller still needs some valid value to go on reading; the recorded fault is what marks
    // it as a substitute.
    return TypeNames<E>::values[0].second;
}

// Reads one resource path, written without its extension, and checks that the .wav file exists.
// The path is returned even when the file is missing, so the fault in the reader, not the result,
// tells whether it can be used.
std::string ReadClip(DataReader& r, const json& obj, const std::string& where, const char* field) {
    std::string path = r.String(obj, where, field);
    if (path.empty()) return path;
    if (!engine::Resources::Exists(path, ".wav")) {
        r.Fail(DataReader::Member(where, field),
               fmt::format("expected a sound under data/, found no file {}.wav", path));
    }
    return path;
}

// Reads the clip list of a sequence or random set in the order of the data, which is the order a
// sequence plays in. Without a usable array the result is empty.
std::vector<std::string> ReadClips(DataReader& r, const json& obj, const std::string& where) {
    std::vector<std::string> clips;
    const json* list = r.Array(obj, where, "clips", 1);
    if (!list) return clips;
    const std::string at = DataReader::Member(where, "clips");
    for (size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        const std::string item = DataReader::Index(at, i);
        // The type is tested before get_ref, which needs an actual string. Such an entry is
        // reported and left out, whereas a path whose file is missing is reported but kept.
        if (!entry.is_string() || entry.get_ref<const std::string&>().empty()) {
            r.Fail(item, fmt::format("expected the resource path of a sound, found {}", entry.dump()));
            continue;
        }
        const std::string path = entry.get<std::string>();
        if (!engine::Resources::Exists(path, ".wav"))
            r.Fail(item, fmt::format("expected a sound under data/, found no file {}.wav", path));
        clips.push_back(path);
    }
    return clips;
}

// A pitch range both of whose ends play (above 0) and are in order.
void ReadPitch(DataReader& r, const json& obj, const std::string& where, float& lo, float& hi) {
    // Both ends default to 1, so an entry that names neither gets a fixed pitch.
    lo = r.Float(obj, where, "minPith", 1.0f, 0.01f, 4.0f);
    hi = r.Float(obj, where, "maxPith", 1.0f, 0.01f, 4.0f);
    if (hi < lo) {
        r.Fail(DataReader::Member(where, "maxPith"), fmt::format("expected at least minPith ({}), found {}", lo, hi));
        // With minPith 1.2 and maxPith 0.9 the fault is recorded and both ends become 1.2, so lo
        // never exceeds hi on return.
        hi = lo;
    }
}

// Each type may have one player per registry: the manager would only ever find the first.
template <class List, class Field>
void CheckUnique(DataReader& r, const List& list, const char* registry, const char* field, Field member) {
    // Each entry is compared only with those before it, so the later one gets the blame.
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (list[i].*member == list[j].*member) {
                r.Fail(DataReader::Member(DataReader::Index(registry, i), field),
                       fmt::format("type \"{}\" is already used by {}[{}]", NameOf(list[i].*member), registry, j));
                // One message per entry is enough: if entries 0, 1 and 2 share a type, 1 and 2 are
                // each reported once, both naming entry 0.
                break;
            }
}

// Appends one readOne result per array element, passing it the element's location for use in
// messages. Entries keep their data order, so an index in the bank equals the index in the JSON,
// which CheckUnique relies on when it names an entry.
template <class T, class Fn>
void ReadList(DataReader& r, const json& root, const char* field, std::vector<T>& out, Fn readOne) {
    if (!root.is_object() || !root.contains(field)) return;  // a registry may be left out
    const json* list = r.Array(root, "", field);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) out.push_back(readOne((*list)[i], DataReader::Index(field, i)));
}

}  // namespace

// Fills a bank from the root object. A bank comes back even when something was faulty, so the
// caller must ask the reader whether reading succeeded before using it.
SoundBank SoundBank::FromJson(const json& root, DataReader& r) {
    SoundBank bank;
    if (!root.is_object()) {
        r.Fail("", "expected an object with the sound players");
        return bank;
    }
    ReadList(r, root, "singles", bank.singles, [&](const json& o, const std::string& at) {
        Single s;
        s.sfxType = ReadType<SfxSingleType>(r, o, at, "sfxType");
        s.clip = ReadClip(r, o, at, "clip");
        ReadPitch(r, o, at, s.minPith, s.maxPith);
        s.delay = r.Float(o, at, "delay", 0.0f, 0.0f, 60.0f);
        s.volume = r.OptFloat(o, at, "volume", 1.0f);
        // The range of this optional value is checked here: a volume of 1.5 is reported and
        // replaced with 1, while both 0 and 1 are accepted.
        if (s.volume < 0.0f || s.volume > 1.0f) {
            r.Fail(DataReader::Member(at, "volume"), fmt::format("expected a number in 0..1, found {}", s.volume));
            s.volume = 1.0f;
        }
        return s;
    });
    ReadList(r, root, "sequences", bank.sequences, [&](const json& o, const std::string& at) {
        Sequence s;
        s.seqenceType = ReadType<SfxSequenceType>(r, o, at, "seqenceType");
        s.clips = ReadClips(r, o, at);
        ReadPitch(r, o, at, s.minPith, s.maxPith);
        s.volumeOveride = r.Float(o, at, "volumeOveride", 1.0f, 0.0f, 1.0f);
        return s;
    });
    ReadList(r, root, "randoms", bank.randoms, [&](const json& o, const std::string& at) {
        RandomSet s;
        s.type = ReadType<SfxRandomType>(r, o, at, "type");
        s.clips = ReadClips(r, o, at);
        ReadPitch(r, o, at, s.minPith, s.maxPith);
        s.volumeOveride = r.Float(o, at, "volumeOveride", 1.0f, 0.0f, 1.0f);
        return s;
    });
    ReadList(r, root, "ambients", bank.ambients, [&](const json& o, const std::string& at) {
        Bed b;
        b.type = ReadType<SfxAmbientType>(r, o, at, "type");
        b.clip = ReadClip(r, o, at, "clip");
        b.targetVolume = r.Float(o, at, "targetVolume", 0.5f, 0.0f, 1.0f);
        b.fadeTime = r.Float(o, at, "fadeTime", 2.0f, 0.0f, 60.0f);
        return b;
    });
    ReadList(r, root, "music", bank.music, [&](const json& o, const std::string& at) {
        Track t;
        t.type = ReadType<SfxMusicType>(r, o, at, "type");
        t.clip = ReadClip(r, o, at, "clip");
        t.targetVolume = r.Float(o, at, "targetVolume", 0.5f, 0.0f, 1.0f);
        t.fadeTime = r.Float(o, at, "fadeTime", 1.5f, 0.0f, 60.0f);
        return t;
    });
    // The member pointer selects the type field to compare, and the two strings only name the
    // place in messages; they must agree with the field names read above.
    CheckUnique(r, bank.singles, "singles", "sfxType", &Single::sfxType);
    CheckUnique(r, bank.sequences, "sequences", "seqenceType", &Sequence::seqenceType);
    CheckUnique(r, bank.randoms, "randoms", "type", &RandomSet::type);
    CheckUnique(r, bank.ambients, "ambients", "type", &Bed::type);
    CheckUnique(r, bank.music, "music", "type", &Track::type);

    // The block is optional, and so is each of its two keys; an absent key leaves its optional
    // empty, and nothing of that kind starts by itself.
    if (root.contains("startup")) {
        if (const json* start = r.Object(root, "", "startup")) {
            if (start->contains("music")) {
                bank.startupMusic = ReadType<SfxMusicType>(r, *start, "startup", "music");
                bool found = false;
                for (const Track& t : bank.music) found = found || t.type == *bank.startupMusic;
                // Only checked while no fault has been recorded. After one, the startup type may
                // be a substitute or the list incomplete, and a message about a missing track
                // could mislead.
                if (!found && r.ok())
                    r.Fail("startup.music", fmt::format("expected a type of the music list, found \"{}\"",
                                                        NameOf(*bank.startupMusic)));
            }
            if (start->contains("ambient")) {
                bank.startupAmbient = ReadType<SfxAmbientType>(r, *start, "startup", "ambient");
                bool found = false;
                for (const Bed& b : bank.ambients) found = found || b.type == *bank.startupAmbient;
                if (!found && r.ok())
                    r.Fail("startup.ambient", fmt::format("expected a type of the ambients list, found \"{}\"",
                                                          NameOf(*bank.startupAmbient)));
            }
        }
    }
    return bank;
}

std::shared_ptr<const SoundBank> SoundBank::Load(std::string_view path) {
    return engine::Resources::Load<SoundBank>(path);
}

// Appends to the manager's lists without clearing them. A second call on the same manager would
// add a second set of objects, while lookups by type would go on finding the first set.
void SoundBank::Build(SoundManager& manager) const {
    using engine::AudioClip;
    using engine::AudioSource;
    using engine::GameObject;

    // Clips loaded during this call, by path, so that players naming the same file share one clip.
    // The result of a failed load is kept as well, so that path is not tried again.
    std::map<std::string, std::shared_ptr<const AudioClip>> loaded;
    auto clip = [&](const std::string& path) -> std::shared_ptr<const AudioClip> {
        auto it = loaded.find(path);
        if (it != loaded.end()) return it->second;
        return loaded[path] = AudioClip::Load(path);
    };
    auto source = [&](GameObject* go, const std::string& path, float volume, bool loop) {
        auto* s = go->AddComponent<AudioSource>();
        // The source must stay quiet when the objects are woken; its player decides when it
        // sounds.
        s->playOnAwake = false;
        // An empty path gives a source without a clip, as the random sets need.
        s->clip = path.empty() ? nullptr : clip(path);
        s->volume = volume;
        s->loop = loop;
        return s;
    };
    engine::Transform* parent = manager.transform();

    // Everything is woken together once its fields are set.
    engine::World::ConstructionScope scope(*manager.gameObject()->world());
    for (const Single& d : singles) {
        GameObject* go = GameObject::Create(fmt::format("SfxSingle {}", NameOf(d.sfxType)), parent);
        // SfxSingle looks for its source with GetComponent in Awake, so the source has to be on
        // this object before waking. The volume is set here because SfxSingle itself only changes
        // the pitch.
        source(go, d.clip, d.volume, false);
        auto* p = go->AddComponent<SfxSingle>();
        p->sfxType = d.sfxType;
        p->minPith = d.minPith;
        p->maxPith = d.maxPith;
        p->delay = d.delay;
        manager.sfxSinleSounds.emplace_back(p);
    }
    for (const Sequence& d : sequences) {
        GameObject* go = GameObject::Create(fmt::format("SfxSeqence {}", NameOf(d.seqenceType)), parent);
        auto* p = go->AddComponent<SfxSeqence>();
        // Each clip gets its own source on the shared object, so a step can still ring while the
        // next one starts. A clip that fails to load keeps its source and its turn: with three
        // clips and the second missing, the second play is silent.
        for (const std::string& c : d.clips) p->sources.emplace_back(source(go, c, d.volumeOveride, false));
        p->seqenceType = d.seqenceType;
        p->minPith = d.minPith;
        p->maxPith = d.maxPith;
        p->volumeOveride = d.volumeOveride;
        manager.sfxSeqences.emplace_back(p);
    }
    for (const RandomSet& d : randoms) {
        GameObject* go = GameObject::Create(fmt::format("SfxRandom {}", NameOf(d.type)), parent);
        auto* p = go->AddComponent<SfxRandom>();
        // One source serves the whole set and starts without a clip, since SfxRandom assigns the
        // drawn one on each play.
        p->audioSource = source(go, "", d.volumeOveride, false);
        // Clips that fail to load are dropped, so the draw is made only among those that can
        // sound; if none is left, Play returns early.
        for (const std::string& c : d.clips)
            if (auto loadedClip = clip(c)) p->clips.push_back(loadedClip);
        p->type = d.type;
        p->minPith = d.minPith;
        p->maxPith = d.maxPith;
        p->volumeOveride = d.volumeOveride;
        manager.sfxRandomSounds.emplace_back(p);
    }
    // Beds and tracks loop and start silent: their first fade brings them in.
    for (const Bed& d : ambients) {
        GameObject* go = GameObject::Create(fmt::format("SfxAmbient {}", NameOf(d.type)), parent);
        auto* p = go->AddComponent<SfxAmbient>();
        p->source = source(go, d.clip, 0.0f, true);
        p->type = d.type;
        p->targetVolume = d.targetVolume;
        p->fadeTime = d.fadeTime;
        manager.sfxAmbients.emplace_back(p);
    }
    for (const Track& d : music) {
        GameObject* go = GameObject::Create(fmt::format("SfxMainMusic {}", NameOf(d.type)), parent);
        auto* p = go->AddComponent<SfxMainMusic>();
        p->source = source(go, d.clip, 0.0f, true);
        p->type = d.type;
        p->targetVolume = d.targetVolume;
        // Replaces the value set by the SfxMainMusic constructor, so the bank decides the length
        // of the fade.
        p->fadeTime = d.fadeTime;
        manager.sfxMainMusic.emplace_back(p);
    }
    // Added only when there is something to start, and still inside the construction scope, so
    // both fields are set before the component wakes.
    if (startupMusic || startupAmbient) {
        auto* start = manager.gameObject()->AddComponent<SoundStartup>();
        start->music = startupMusic;
        start->ambient = startupAmbient;
    }
}

}  // namespace Korvane::Zintaro
