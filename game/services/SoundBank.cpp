/*
 * Turns the sound designer's JSON into a checked SoundBank, and a finished bank into live player
 * objects. FromJson reads the registries of players first, then the moments, buttons and startup
 * block, which refer to those players by type name. The readers share one DataReader: a fault is
 * recorded there and a fallback value takes the place of the bad one, so a single pass can report
 * several faults. The name tables serve both ways, from text to enum when reading and from enum to
 * text in messages and object names. Build then creates the players and registers them with the
 * manager.
 */
#include "game/services/SoundBank.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "game/services/SoundBindings.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundStartup.h"

namespace Korvane::Zintaro {
namespace {

using engine::DataReader;
using json = nlohmann::json;

// Declared without a body, so using ReadType or NameOf with an enum that has no table below fails
// to compile.
template <class E> struct TypeNames;
template <> struct TypeNames<SfxSingleType> {
    // The size must equal the number of entries: a spare slot would hold a null name, which
    // ReadType would compare with the text. A new enumerator needs a line here too, or the data
    // cannot name it and NameOf gives "?" for it. The first entry doubles as ReadType's fallback.
    static constexpr std::array<std::pair<const char*, SfxSingleType>, 19> values{{
        {"RimHit", SfxSingleType::RimHit},
        {"Swish", SfxSingleType::Swish},
        {"ButtonClick", SfxSingleType::ButtonClick},
        {"GemTick", SfxSingleType::GemTick},
        {"Whoosh", SfxSingleType::Whoosh},
        {"WinJingle", SfxSingleType::WinJingle},
        {"BoardHit", SfxSingleType::BoardHit},
        {"WhooshHard", SfxSingleType::WhooshHard},
        {"Score", SfxSingleType::Score},
        {"Miss", SfxSingleType::Miss},
        {"Fever", SfxSingleType::Fever},
        {"SlotStep", SfxSingleType::SlotStep},
        {"LoseJingle", SfxSingleType::LoseJingle},
        {"ChestOpen", SfxSingleType::ChestOpen},
        {"BoxOpen", SfxSingleType::BoxOpen},
        {"ItemUnlock", SfxSingleType::ItemUnlock},
        {"LeagueDone", SfxSingleType::LeagueDone},
        {"WorldDone", SfxSingleType::WorldDone},
        {"ButtonBack", SfxSingleType::ButtonBack},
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

// Walks the table of E and returns the string literal itself, so the pointer stays valid for the
// whole run.
template <class E> const char* NameOf(E value) {
    for (const auto& [name, v] : TypeNames<E>::values)
        if (v == value) return name;
    return "?";
}

// Finds the enum value whose table name equals the text exactly, case included. The return value
// alone does not show a failure, because the fallback is an ordinary type; ReadCue therefore looks
// at the reader's fault count before it trusts the result.
template <class E> E ReadType(DataReader& r, const json& obj, const std::string& where, const char* field) {
    const std::string text = r.String(obj, where, field);
    // Leaves before the search, so an empty text does not also produce an "unknown type" message.
    if (text.empty()) return TypeNames<E>::values[0].second;
    std::string known;
    for (const auto& [name, v] : TypeNames<E>::values) {
        if (text == name) return v;
        // Builds the comma-separated list for the message on the way; it is complete by the time
        // it is used, since the loop has then passed every name without a match.
        known += known.empty() ? name : std::string(", ") + name;
    }
    r.Fail(DataReader::Member(where, field), fmt::format("unknown type \"{}\"; expected one of {}", text, known));
    return TypeNames<E>::values[0].second;
}

// The path is written in the data without its extension, which is added here for the check. A path
// with no file behind it is still returned; the recorded fault is what marks it as bad.
std::string ReadClip(DataReader& r, const json& obj, const std::string& where, const char* field) {
    std::string path = r.String(obj, where, field);
    if (path.empty()) return path;
    if (!engine::Resources::Exists(path, ".wav")) {
        r.Fail(DataReader::Member(where, field),
               fmt::format("expected a sound under data/, found no file {}.wav", path));
    }
    return path;
}

// Reads the "clips" list in order, which matters for a sequence because it is the order of play.
// Each bad entry gets a fault under its own index, so one wrong path does not hide the next.
std::vector<std::string> ReadClips(DataReader& r, const json& obj, const std::string& where) {
    std::vector<std::string> clips;
    const json* list = r.Array(obj, where, "clips", 1);
    if (!list) return clips;
    const std::string at = DataReader::Member(where, "clips");
    for (size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        const std::string item = DataReader::Index(at, i);
        // Only an entry with no usable text is left out of the result. One that names a missing
        // file is reported below but keeps its place.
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
    lo = r.Float(obj, where, "minPith", 1.0f, 0.01f, 4.0f);
    hi = r.Float(obj, where, "maxPith", 1.0f, 0.01f, 4.0f);
    if (hi < lo) {
        // The message is made before hi is changed, so it quotes the value from the data. With
        // minPith 1.2 and maxPith 0.9 it reports 0.9, and both ends then become 1.2, which keeps
        // the range in order for the rest of the reading.
        r.Fail(DataReader::Member(where, "maxPith"), fmt::format("expected at least minPith ({}), found {}", lo, hi));
        hi = lo;
    }
}

// Each type may have one player per registry: the manager would only ever find the first.
template <class List, class Field>
void CheckUnique(DataReader& r, const List& list, const char* registry, const char* field, Field member) {
    // Compares each entry with the ones before it and stops at the first match, so a later
    // duplicate yields one fault that names the earliest holder. If entries 0, 2 and 3 share a
    // type, both 2 and 3 are reported as already used by entry 0.
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (list[i].*member == list[j].*member) {
                r.Fail(DataReader::Member(DataReader::Index(registry, i), field),
                       fmt::format("type \"{}\" is already used by {}[{}]", NameOf(list[i].*member), registry, j));
                break;
            }
}

// The member pointer picks the type field, which has a different name from registry to registry,
// so one search serves them all.
template <class List, class Field, class Type>
bool Registered(const List& list, Field member, Type type) {
    for (const auto& entry : list)
        if (entry.*member == type) return true;
    return false;
}

// The one player a cue names: "single", "sequence" or "random" with a type that
// the bank registers, plus its volume, sequence reset and music duck.
SoundBank::Cue ReadCue(DataReader& r, const json& o, const std::string& at, const SoundBank& bank) {
    // Needs the bank's singles, sequences and randoms to be filled already, since the player named
    // here is looked up in them.
    SoundBank::Cue cue;
    int given = 0;
    for (const char* kind : {"single", "sequence", "random"}) given += o.is_object() && o.contains(kind) ? 1 : 0;
    // Past this point o is known to be an object holding exactly one of the three keys, so the
    // contains calls below are valid and the last else can only mean "random".
    if (given != 1) {
        r.Fail(at, "expected exactly one of \"single\", \"sequence\" or \"random\" naming the player that sounds");
        return cue;
    }
    const auto missing = [&](const char* field, const char* registry, const char* name) {
        r.Fail(DataReader::Member(at, field),
               fmt::format("no player of type \"{}\" in {}: the sound is missing from the bank", name, registry));
    };
    // Taken before the type is read. The reader also holds the faults of everything read earlier,
    // so asking it for ok() would skip the registry check after any unrelated fault; comparing
    // counts looks at this cue's type alone.
    const size_t faultsBefore = r.errors().size();
    // A type that did not read is already a fault of its own.
    const auto read = [&] { return r.errors().size() == faultsBefore; };
    if (o.contains("single")) {
        cue.kind = SoundBank::Cue::Kind::Single;
        cue.single = ReadType<SfxSingleType>(r, o, at, "single");
        if (read() && !Registered(bank.singles, &SoundBank::Single::sfxType, cue.single))
            missing("single", "singles", NameOf(cue.single));
    } else if (o.contains("sequence")) {
        cue.kind = SoundBank::Cue::Kind::Sequence;
        cue.sequence = ReadType<SfxSequenceType>(r, o, at, "sequence");
        if (read() && !Registered(bank.sequences, &SoundBank::Sequence::seqenceType, cue.sequence))
            missing("sequence", "sequences", NameOf(cue.sequence));
        // Read for a sequence only. The current value is passed as the default, so leaving the key
        // out keeps the 0.5 seconds set in Cue.
        cue.resetSeqenceAfter = r.OptFloat(o, at, "resetSeqenceAfter", cue.resetSeqenceAfter);
    } else {
        cue.kind = SoundBank::Cue::Kind::Random;
        cue.random = ReadType<SfxRandomType>(r, o, at, "random");
        if (read() && !Registered(bank.randoms, &SoundBank::RandomSet::type, cue.random))
            missing("random", "randoms", NameOf(cue.random));
    }
    cue.volume = r.OptFloat(o, at, "volume", 1.0f);
    // A volume outside the range is reported and then replaced by full volume, after the message
    // has quoted it.
    if (cue.volume < 0.0f || cue.volume > 1.0f) {
        r.Fail(DataReader::Member(at, "volume"), fmt::format("expected a number in 0..1, found {}", cue.volume));
        cue.volume = 1.0f;
    }
    // Without this block the cue keeps level 1 and 0 seconds, which means no duck.
    if (o.contains("duckMusic")) {
        if (const json* duck = r.Object(o, at, "duckMusic")) {
            const std::string where = DataReader::Member(at, "duckMusic");
            cue.duckLevel = r.Float(*duck, where, "level", 1.0f, 0.0f, 1.0f);
            cue.duckSeconds = r.Float(*duck, where, "seconds", 0.0f, 0.0f, 30.0f);
        }
    }
    return cue;
}

// Takes the moment because "who" makes sense only where a competitor is involved. Leaving the key
// out means Anyone, and so does each fault, so the binding always ends up with a valid owner.
SoundOwner ReadOwner(DataReader& r, const json& o, const std::string& at, SoundMoment moment) {
    if (!o.contains("who")) return SoundOwner::Anyone;
    const std::string who = r.String(o, at, "who");
    if (!IsCompetitorMoment(moment)) {
        r.Fail(DataReader::Member(at, "who"),
               fmt::format("\"{}\" belongs to no competitor; leave \"who\" out", SoundMomentName(moment)));
        return SoundOwner::Anyone;
    }
    if (who == "User") return SoundOwner::User;
    if (who == "Bot") return SoundOwner::Bot;
    r.Fail(DataReader::Member(at, "who"), fmt::format("expected \"User\" or \"Bot\", found \"{}\"", who));
    return SoundOwner::Anyone;
}

SoundBank::Binding ReadBinding(DataReader& r, const json& o, const std::string& at, const SoundBank& bank) {
    SoundBank::Binding b;
    const std::string name = r.String(o, at, "moment");
    bool known = false;
    std::string names;
    // Does two jobs in one pass: looks for the moment and gathers all the names for the message in
    // case none matches.
    for (const auto& [n, m] : SOUND_MOMENTS) {
        if (name == n) {
            b.moment = m;
            known = true;
        }
        names += fmt::format("{}{}", names.empty() ? "" : ", ", n);
    }
    if (!known && !name.empty())
        r.Fail(DataReader::Member(at, "moment"), fmt::format("unknown moment \"{}\"; expected one of {}", name, names));
    // Without a known moment the rest is not read: whether "who" is allowed depends on the moment,
    // so going on could add faults that only follow from the first one.
    if (!known) return b;
    b.owner = ReadOwner(r, o, at, b.moment);
    b.fromMagnitude = r.OptFloat(o, at, "from", b.fromMagnitude);
    b.toMagnitude = r.OptFloat(o, at, "to", b.toMagnitude);
    // The upper end is not part of the range, so equal ends would match nothing: from 5 to 5 is a
    // fault. With "to" left out the default of 1e9 applies, and a lone "from" of 5 passes.
    if (b.toMagnitude <= b.fromMagnitude)
        r.Fail(DataReader::Member(at, "to"),
               fmt::format("expected more than \"from\" ({}), found {}", b.fromMagnitude, b.toMagnitude));
    if (o.contains("volumeByMagnitude")) {
        if (const json* v = r.Object(o, at, "volumeByMagnitude")) {
            const std::string where = DataReader::Member(at, "volumeByMagnitude");
            b.softAt = r.Float(*v, where, "softAt", 0.0f, 0.0f, 1000.0f);
            b.loudAt = r.Float(*v, where, "loudAt", 0.0f, 0.0f, 1000.0f);
            b.softVolume = r.Float(*v, where, "softVolume", 1.0f, 0.0f, 1.0f);
            // Once the block is given, the volume must have a stretch to grow over. Equal or
            // reversed ends would make VolumeFor ignore softVolume and return the plain cue
            // volume.
            if (b.loudAt <= b.softAt)
                r.Fail(DataReader::Member(where, "loudAt"),
                       fmt::format("expected more than softAt ({}), found {}", b.softAt, b.loudAt));
        }
    }
    b.cue = ReadCue(r, o, at, bank);
    return b;
}

// Every handler a layout under data/ui/ binds a button's click to.
void CollectHandlers(const json& node, std::set<std::string>& out) {
    // Goes down through objects and arrays alike, so a button is found however deeply the layout
    // nests it. The set keeps a handler shared by several buttons once.
    if (node.is_object()) {
        if (auto it = node.find("onClick"); it != node.end() && it->is_string()) out.insert(it->get<std::string>());
        for (const auto& [key, value] : node.items()) CollectHandlers(value, out);
    } else if (node.is_array()) {
        for (const auto& value : node) CollectHandlers(value, out);
    }
}

// Uses the error_code forms of the directory calls, so a folder that cannot be opened gives an
// empty set instead of an exception.
std::set<std::string> LayoutHandlers() {
    std::set<std::string> handlers;
    std::error_code ec;
    const std::filesystem::path ui = std::filesystem::path(engine::Resources::Root()) / "ui";
    for (auto it = std::filesystem::recursive_directory_iterator(ui, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        std::filesystem::path rel = std::filesystem::relative(it->path(), engine::Resources::Root(), ec);
        // Resource paths are relative to the root, without extension and with forward slashes: a
        // file ui/menu.json under the root is loaded as "ui/menu".
        rel.replace_extension();
        // A layout that does not load adds no handlers, and the walk goes on with the next file.
        if (const json* layout = engine::Resources::LoadJson(rel.generic_string())) CollectHandlers(*layout, handlers);
    }
    return handlers;
}

template <class T, class Fn>
void ReadList(DataReader& r, const json& root, const char* field, std::vector<T>& out, Fn readOne) {
    if (!root.is_object() || !root.contains(field)) return;  // a registry may be left out
    const json* list = r.Array(root, "", field);
    if (!list) return;
    // Adds an entry even when reading it recorded faults, so position i in the bank is also
    // position i in the JSON. CheckUnique and the button checks rely on this when they build the
    // path of a fault from an index.
    for (size_t i = 0; i < list->size(); ++i) out.push_back(readOne((*list)[i], DataReader::Index(field, i)));
}

}  // namespace

// The order of the steps matters: cues and the startup block look players up in the registries, so
// these must be complete first. The bank is returned even after faults, and the caller has to ask
// the reader whether it may be used.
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
    CheckUnique(r, bank.singles, "singles", "sfxType", &Single::sfxType);
    CheckUnique(r, bank.sequences, "sequences", "seqenceType", &Sequence::seqenceType);
    CheckUnique(r, bank.randoms, "randoms", "type", &RandomSet::type);
    CheckUnique(r, bank.ambients, "ambients", "type", &Bed::type);
    CheckUnique(r, bank.music, "music", "type", &Track::type);

    // Bound sounds name players, so they are read after the registries.
    ReadList(r, root, "moments", bank.moments,
             [&](const json& o, const std::string& at) { return ReadBinding(r, o, at, bank); });
    // Runs only while there are no faults, because a binding whose moment failed to read carries
    // the default moment and would distort the result. A file without a "moments" list is
    // accepted. The reader is asked once, before the loop, so every unbound moment is reported and
    // not just the first.
    if (root.contains("moments") && r.ok()) {
        for (const auto& [name, moment] : SOUND_MOMENTS) {
            bool bound = false;
            // Any binding of the moment counts, whatever its owner or magnitude range.
            for (const Binding& b : bank.moments) bound = bound || b.moment == moment;
            if (!bound) r.Fail("moments", fmt::format("expected a sound for every moment; \"{}\" has none", name));
        }
    }
    ReadList(r, root, "buttons", bank.buttons, [&](const json& o, const std::string& at) {
        ButtonBinding b;
        b.handler = r.String(o, at, "handler");
        b.cue = ReadCue(r, o, at, bank);
        return b;
    });
    // The layouts are walked only when there are bindings to check, which spares a bank without
    // buttons the reading of every layout file.
    if (!bank.buttons.empty()) {
        const std::set<std::string> handlers = LayoutHandlers();
        for (size_t i = 0; i < bank.buttons.size(); ++i) {
            const std::string& h = bank.buttons[i].handler;
            // "*" stands for the remaining buttons and is no handler name, so it is not looked for
            // in the layouts.
            if (h != "*" && !h.empty() && !handlers.count(h))
                r.Fail(DataReader::Member(DataReader::Index("buttons", i), "handler"),
                       fmt::format("no layout under data/ui/ has a button bound to \"{}\"", h));
        }
    }
    // A handler may be bound once, and this includes "*". As in CheckUnique, each repeat gets one
    // fault that names the first binding.
    for (size_t i = 0; i < bank.buttons.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (bank.buttons[i].handler == bank.buttons[j].handler) {
                r.Fail(DataReader::Member(DataReader::Index("buttons", i), "handler"),
                       fmt::format("\"{}\" is already bound by buttons[{}]", bank.buttons[i].handler, j));
                break;
            }

    if (root.contains("startup")) {
        if (const json* start = r.Object(root, "", "startup")) {
            if (start->contains("music")) {
                bank.startupMusic = ReadType<SfxMusicType>(r, *start, "startup", "music");
                bool found = false;
                for (const Track& t : bank.music) found = found || t.type == *bank.startupMusic;
                // The reader must be free of faults here, since a misread type or a faulty music
                // list could make this message misleading.
                if (!found && r.ok())
                    r.Fail("startup.music", fmt::format("expected a type of the music list, found \"{}\"",
                                                        NameOf(*bank.startupMusic)));
            }
            if (start->contains("ambient")) {
                bank.startupAmbient = ReadType<SfxAmbientType>(r, *start, "startup", "ambient");
                bool found = false;
                for (const Bed& b : bank.ambients) found = found || b.type == *bank.startupAmbient;
                // The same rule as for the music, this time against the ambients list.
                if (!found && r.ok())
                    r.Fail("startup.ambient", fmt::format("expected a type of the ambients list, found \"{}\"",
                                                          NameOf(*bank.startupAmbient)));
            }
        }
    }
    return bank;
}

std::string SoundBank::Cue::Name() const {
    switch (kind) {
        case Kind::Single: return fmt::format("single {}", NameOf(single));
        case Kind::Sequence: return fmt::format("sequence {}", NameOf(sequence));
        case Kind::Random: return fmt::format("random {}", NameOf(random));
    }
    // Reached only if kind holds a value outside the enum.
    return "?";
}

float SoundBank::Binding::VolumeFor(float magnitude) const {
    // Covers the default of 0 and 0, where volume does not depend on magnitude, and keeps the
    // division below from dividing by zero.
    if (loudAt <= softAt) return cue.volume;
    // The clamp holds the volume level outside the stretch from softAt to loudAt. With softAt 2,
    // loudAt 10, softVolume 0.4 and a cue volume of 0.5, magnitude 4 gives t = 0.25, then 0.4 +
    // 0.6 × 0.25 = 0.55, and a result of 0.275. Magnitude 20 gives t = 1 and the full 0.5.
    const float t = std::clamp((magnitude - softAt) / (loudAt - softAt), 0.0f, 1.0f);
    return cue.volume * (softVolume + (1.0f - softVolume) * t);
}

std::shared_ptr<const SoundBank> SoundBank::Load(std::string_view path) {
    return engine::Resources::Load<SoundBank>(path);
}

void SoundBank::Build(SoundManager& manager) const {
    using engine::AudioClip;
    using engine::AudioSource;
    using engine::GameObject;

    // Lets players that use the same path share one clip. The result is stored whatever it is, so
    // a path that failed to load is not tried again during this build.
    std::map<std::string, std::shared_ptr<const AudioClip>> loaded;
    auto clip = [&](const std::string& path) -> std::shared_ptr<const AudioClip> {
        auto it = loaded.find(path);
        if (it != loaded.end()) return it->second;
        return loaded[path] = AudioClip::Load(path);
    };
    auto source = [&](GameObject* go, const std::string& path, float volume, bool loop) {
        auto* s = go->AddComponent<AudioSource>();
        // Keeps the source quiet when its object wakes; sound starts only when a player asks for
        // it.
        s->playOnAwake = false;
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
        // SfxSingle is not handed its source: its Awake looks it up on the same object. The source
        // therefore has to be on this object before the construction scope ends and the object is
        // woken.
        source(go, d.clip, d.volume, false);
        auto* p = go->AddComponent<SfxSingle>();
        p->sfxType = d.sfxType;
        p->minPith = d.minPith;
        p->maxPith = d.maxPith;
        p->delay = d.delay;
        p->volume = d.volume;
        manager.sfxSinleSounds.emplace_back(p);
    }
    for (const Sequence& d : sequences) {
        GameObject* go = GameObject::Create(fmt::format("SfxSeqence {}", NameOf(d.seqenceType)), parent);
        auto* p = go->AddComponent<SfxSeqence>();
        // Each clip gets a source of its own, so a quick next step does not cut off the previous
        // sound. The clips [a, b, a] make three sources but load only two files. A clip that fails
        // to load still gets its source, which keeps the later sounds at their places in the row.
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
        // One source serves the whole set and starts without a clip, because SfxRandom puts the
        // drawn clip on it at each play.
        p->audioSource = source(go, "", d.volumeOveride, false);
        // Unlike in a sequence, a clip that fails to load is dropped here, so the draw is made
        // only among clips that can sound.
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
        // The volume from the data goes into targetVolume below and not onto the source, which
        // stays at 0 until a fade.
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
        p->fadeTime = d.fadeTime;
        manager.sfxMainMusic.emplace_back(p);
    }
    // The bindings sit on the manager's own object, not on a child, and are added only when the
    // bank binds something.
    if (!moments.empty() || !buttons.empty()) {
        auto* bindings = manager.gameObject()->AddComponent<SoundBindings>();
        bindings->moments = moments;
        bindings->buttons = buttons;
    }
    // One of the two is enough to add the component; the other is then passed on as an empty
    // optional.
    if (startupMusic || startupAmbient) {
        auto* start = manager.gameObject()->AddComponent<SoundStartup>();
        start->music = startupMusic;
        start->ambient = startupAmbient;
    }
}

}  // namespace Korvane::Zintaro
