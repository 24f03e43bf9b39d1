/*
 * Turns designer JSON into effect descriptions, and those into particle systems in the scene.
 * Parsing goes through an effect and its nested children recursively, carrying a path for error
 * messages; building follows the same tree and mirrors it as nested game objects. Between the two
 * sits a library keyed by effect name and loaded as a resource, from which an effect is either
 * built at once or wrapped in a prefab for later. Bad values are reported to the reader during
 * parsing, while an unknown name is logged when an effect is requested by it.
 */
#include "game/presentation/EffectData.h"

#include <fmt/format.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "game/presentation/SelfDestruct.h"

namespace Korvane::Zintaro {

using engine::DataReader;

namespace {

// Accepts a lone number or a [min, max] pair; an absent field keeps `fallback` without a report.
// [0.5, 1.2] is taken as it stands, equal ends are allowed, and [1.2, 0.5] is reported. Any other
// form is reported and answered with the fallback.
engine::ParticleRange Range(const nlohmann::json& e, DataReader& reader, const std::string& where, const char* field,
                            engine::ParticleRange fallback) {
    if (!e.contains(field)) return fallback;
    const nlohmann::json& v = e[field];
    if (DataReader::IsDesignedNumber(v)) return {v.get<float>()};
    if (v.is_array() && v.size() == 2 && DataReader::IsDesignedNumber(v[0]) && DataReader::IsDesignedNumber(v[1])) {
        const float lo = v[0].get<float>(), hi = v[1].get<float>();
        if (lo > hi) reader.Fail(DataReader::Member(where, field), "expected [min, max] with min <= max");
        return {lo, hi};
    }
    reader.Fail(DataReader::Member(where, field), "expected a number or [min, max]");
    return fallback;
}

}  // namespace

// `where` is the effect's path in the document and serves only the messages, while `name` becomes
// the object's name and feeds the default seed. Most optional reads pass the field's current value
// as the fallback, so the defaults of EffectData apply to whatever the designer leaves out.
EffectData EffectData::FromJson(const nlohmann::json& e, DataReader& reader, const std::string& where,
                                const std::string& name) {
    EffectData d;
    d.name = name;
    if (!e.is_object()) {
        reader.Fail(where, "expected an effect object");
        return d;
    }
    d.duration = reader.OptFloat(e, where, "duration", d.duration);
    if (d.duration <= 0.0f) reader.Fail(DataReader::Member(where, "duration"), "expected a duration above 0");
    d.looping = reader.OptBool(e, where, "looping", d.looping);
    d.playOnAwake = reader.OptBool(e, where, "playOnAwake", d.playOnAwake);
    d.lifetime = Range(e, reader, where, "lifetime", d.lifetime);
    d.speed = Range(e, reader, where, "speed", d.speed);
    d.size = Range(e, reader, where, "size", d.size);
    // Read only when present, since this reader call takes no fallback; position and rotation
    // below are handled the same way.
    if (e.contains("color")) d.color = reader.ColorHex(e, where, "color");
    d.gravity = reader.OptFloat(e, where, "gravity", d.gravity);
    d.rate = reader.OptFloat(e, where, "rate", d.rate);
    // Zero is allowed, so an effect can emit through its bursts alone.
    if (d.rate < 0.0f) reader.Fail(DataReader::Member(where, "rate"), "expected a rate of at least 0");
    if (e.contains("bursts")) {
        // A null result means there is no array to walk, so the effect keeps its burst list as it
        // was.
        if (const nlohmann::json* bursts = reader.Array(e, where, "bursts")) {
            for (size_t i = 0; i < bursts->size(); ++i) {
                const std::string at = DataReader::Index(DataReader::Member(where, "bursts"), i);
                engine::ParticleBurst b;
                b.time = reader.Float((*bursts)[i], at, "time", 0.0f, 0.0f);
                b.count = reader.Int((*bursts)[i], at, "count", 0, 0);
                d.bursts.push_back(b);
            }
        }
    }
    // An absent shape means a cone, whatever default the struct holds; an unknown word is reported
    // and leaves the struct's value in place.
    const std::string shape = reader.OptString(e, where, "shape", "cone");
    if (shape == "cone") {
        d.shape = engine::ParticleShape::Cone;
    } else if (shape == "sphere") {
        d.shape = engine::ParticleShape::Sphere;
    } else if (shape == "point") {
        d.shape = engine::ParticleShape::Point;
    } else {
        reader.Fail(DataReader::Member(where, "shape"), fmt::format("expected cone, sphere or point, found \"{}\"", shape));
    }
    d.angle = reader.OptFloat(e, where, "angle", d.angle);
    d.radius = reader.OptFloat(e, where, "radius", d.radius);
    d.fade = reader.OptBool(e, where, "fade", d.fade);
    d.endAlpha = reader.OptFloat(e, where, "endAlpha", d.endAlpha);
    d.drag = reader.OptFloat(e, where, "drag", d.drag);
    d.attract = reader.OptFloat(e, where, "attract", d.attract);
    d.worldSpace = reader.OptBool(e, where, "worldSpace", d.worldSpace);
    d.maxParticles = reader.OptInt(e, where, "maxParticles", d.maxParticles);
    if (e.contains("position")) d.position = reader.Vec3(e, where, "position");
    if (e.contains("rotation")) d.rotation = reader.Vec3(e, where, "rotation");
    d.destroyAfter = reader.OptFloat(e, where, "destroyAfter", 0.0f);
    // Without an authored seed, the name's hash supplies one, so effects with different names
    // usually get different seeds. The mask keeps the low 31 bits, which makes the value fit an
    // int and never negative. std::hash differs between standard libraries, so a look that must be
    // the same everywhere needs an explicit seed.
    d.seed = reader.OptInt(e, where, "seed", static_cast<int>(std::hash<std::string>{}(name) & 0x7FFFFFFF));
    if (e.contains("children")) {
        // Children are full effects with the same fields and may nest further. Their names add a
        // number counted from 1: "Spark" has "Spark1" and "Spark2", and the first child of
        // "Spark1" is "Spark11". Reordering the list therefore changes the default seeds.
        if (const nlohmann::json* children = reader.Array(e, where, "children")) {
            for (size_t i = 0; i < children->size(); ++i)
                d.children.push_back(FromJson((*children)[i], reader,
                                              DataReader::Index(DataReader::Member(where, "children"), i),
                                              fmt::format("{}{}", name, i + 1)));
        }
    }
    return d;
}

// The pointer leads into the library's own storage, so it must not outlive the library; null means
// the name is unknown.
const EffectData* EffectLibrary::Find(const std::string& name) const {
    auto it = effects.find(name);
    return it != effects.end() ? &it->second : nullptr;
}

EffectLibrary EffectLibrary::FromJson(const nlohmann::json& json, DataReader& reader) {
    EffectLibrary library;
    // Without a usable "effects" object the library stays empty, and later lookups by name find
    // nothing.
    const nlohmann::json* list = reader.Object(json, "", "effects");
    if (!list) return library;
    for (auto it = list->begin(); it != list->end(); ++it)
        library.effects.emplace(it.key(), EffectData::FromJson(it.value(), reader, DataReader::Member("effects", it.key()),
                                                               it.key()));
    return library;
}

// Creates one object per effect, with its pose relative to `parent`, and returns the system of the
// outermost one; the children's systems are reachable only through the hierarchy.
engine::ParticleSystem* BuildEffect(const EffectData& d, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(d.name, parent);
    go->transform()->SetLocalPosition(d.position);
    go->transform()->SetLocalEulerAngles(d.rotation);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->duration = d.duration;
    ps->looping = d.looping;
    ps->playOnAwake = d.playOnAwake;
    ps->maxParticles = d.maxParticles;
    ps->startLifetime = d.lifetime;
    ps->startSpeed = d.speed;
    ps->startSize = d.size;
    ps->startColor = d.color;
    ps->gravityModifier = d.gravity;
    ps->worldSpace = d.worldSpace;
    ps->rateOverTime = d.rate;
    ps->bursts = d.bursts;
    ps->shape = d.shape;
    ps->shapeAngle = d.angle;
    ps->shapeRadius = d.radius;
    ps->fadeOverLifetime = d.fade;
    ps->endAlpha = d.endAlpha;
    ps->drag = d.drag;
    ps->attractorStrength = d.attract;
    ps->randomSeed = d.seed;
    // Children hang under this object, so their authored positions and rotations are relative to
    // it and they move along with it.
    for (const EffectData& child : d.children) BuildEffect(child, go->transform());
    // Zero, the default, adds no timer. Each level checks its own value, so a child can have a
    // shorter delay than its parent.
    if (d.destroyAfter > 0.0f) go->AddComponent<SelfDestruct>()->delay = d.destroyAfter;
    return ps;
}

// Looks the name up on each call and returns null after logging when it is unknown, so callers
// must check the result before using it.
engine::ParticleSystem* BuildEffect(const std::string& name, engine::Transform* parent) {
    auto library = engine::Resources::Load<EffectLibrary>(EffectLibrary::DATA_PATH);
    const EffectData* effect = library ? library->Find(name) : nullptr;
    if (!effect) {
        engine::Log::Error("Effect \"{}\" can't be found in {}", name, EffectLibrary::DATA_PATH);
        return nullptr;
    }
    return BuildEffect(*effect, parent);
}

// The name is resolved once, here, so a misspelt one is logged when the prefab is made rather than
// at each build. In that case `build` is left as the prefab's default.
engine::Prefab<engine::ParticleSystem> EffectPrefab(const std::string& name) {
    engine::Prefab<engine::ParticleSystem> prefab;
    auto library = engine::Resources::Load<EffectLibrary>(EffectLibrary::DATA_PATH);
    const EffectData* effect = library ? library->Find(name) : nullptr;
    if (!effect) {
        engine::Log::Error("Effect \"{}\" can't be found in {}", name, EffectLibrary::DATA_PATH);
        return prefab;
    }
    // `effect` points into the library, so the lambda captures the library handle along with it.
    // Each call builds a separate set of objects from the same description.
    prefab.build = [library, effect](engine::Transform* parent) { return BuildEffect(*effect, parent); };
    return prefab;
}

}  // namespace Korvane::Zintaro
