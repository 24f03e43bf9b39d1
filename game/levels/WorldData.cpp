/*
 * Turns the JSON of one world into a WorldData and checks it on the way. WorldData::FromJson reads
 * the single fields first, then the path, the name lists, the designed stages and the loose
 * decorations, handing each stage and decoration to its own FromJson. Faults go to the shared
 * reader together with the place they were found, and reading carries on after them, so one pass
 * can report several. A result with reported faults may therefore hold gaps or unusable names.
 * Obstacle names are checked against the resources, so the obstacle templates must be reachable
 * while a world is read.
 */
#include "game/levels/WorldData.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Resources.h"
#include "game/levels/ObstacleData.h"
#include "game/levels/World.h"

namespace Korvane::Zintaro {

using engine::DataReader;

namespace {

// The match is exact and case-sensitive: "AV" is found, "av" is not.
bool IsBoardAnimation(const std::string& name) {
    return std::find(World::BOARD_ANIMATIONS.begin(), World::BOARD_ANIMATIONS.end(), name) != World::BOARD_ANIMATIONS.end();
}

void CheckBoardAnimation(DataReader& reader, const std::string& where, const std::string& name) {
    // The 13 in the message is typed by hand and has to change together with the size of
    // World::BOARD_ANIMATIONS. The name is only reported here; the caller keeps it.
    if (!IsBoardAnimation(name)) reader.Fail(where, fmt::format("\"{}\" is not one of the board's 13 animations", name));
}

std::vector<std::string> Names(const nlohmann::json& json, DataReader& reader, const char* field) {
    std::vector<std::string> out;
    // The list is optional: a missing field gives an empty result without a fault, which is why
    // its presence is tested before reader.Array.
    if (!json.is_object() || !json.contains(field)) return out;
    const nlohmann::json* list = reader.Array(json, "", field);
    if (!list) return out;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string where = DataReader::Index(field, i);
        // The type test has to come first, because get_ref throws on a value that is no string.
        // Bad entries are dropped, so the result can be shorter than the JSON list: ["Bricks", 5,
        // "Crates"] gives two names and one fault.
        if (!(*list)[i].is_string() || (*list)[i].get_ref<const std::string&>().empty()) {
            reader.Fail(where, "expected a non-empty text");
            continue;
        }
        out.push_back((*list)[i].get<std::string>());
    }
    return out;
}

}  // namespace

DecorationData DecorationData::FromJson(const nlohmann::json& json, DataReader& reader, const std::string& where) {
    DecorationData d;
    // Inline parts win over a library model: when "parts" is present, "model" is not read and
    // stays empty. Code that builds or checks decorations relies on an empty model to tell the two
    // kinds apart.
    if (json.is_object() && json.contains("parts")) {
        d.parts =
            PartData::ArrayFromJson(json["parts"], reader, DataReader::Member(where, "parts"), PartRules::Scenery());
    } else {
        d.model = reader.String(json, where, "model");
    }
    d.position = reader.Vec3(json, where, "position");
    if (json.is_object() && json.contains("rotation")) d.rotation = reader.Vec3(json, where, "rotation");
    d.scale = reader.OptFloat(json, where, "scale", 1.0f);
    d.bouncy = reader.OptBool(json, where, "bouncy", false);
    return d;
}

StageData StageData::FromJson(const nlohmann::json& json, DataReader& reader, const std::string& where) {
    StageData stage;
    stage.stageAnimation = reader.String(json, where, "stageAnimation");
    CheckBoardAnimation(reader, DataReader::Member(where, "stageAnimation"), stage.stageAnimation);
    stage.obstacle = reader.OptString(json, where, "obstacle", "");
    // Without an obstacle there is nothing to move, so "obstacleAnimation" is neither required nor
    // read and stays empty.
    if (stage.obstacle.empty()) return stage;
    stage.obstacleAnimation = reader.String(json, where, "obstacleAnimation");
    // The template itself is loaded, not just looked up, because its list of movements is needed
    // to check the animation name below.
    auto obstacle = engine::Resources::Load<ObstacleData>("obstacles/" + stage.obstacle);
    if (!obstacle) {
        reader.Fail(DataReader::Member(where, "obstacle"),
                    fmt::format("no usable obstacle template \"{}\" in obstacles/", stage.obstacle));
        return stage;
    }
    const auto names = obstacle->AnimationNames();
    if (std::find(names.begin(), names.end(), stage.obstacleAnimation) == names.end())
        reader.Fail(DataReader::Member(where, "obstacleAnimation"),
                    fmt::format("obstacle \"{}\" has no animation \"{}\"", stage.obstacle, stage.obstacleAnimation));
    return stage;
}

WorldData WorldData::FromJson(const nlohmann::json& json, DataReader& reader) {
    WorldData w;
    w.name = reader.String(json, "", "name");
    w.title = reader.String(json, "", "title");
    // The empty test guards front(), which is undefined on an empty string.
    if (!w.title.empty() && w.title.front() != '_')
        reader.Fail("title", fmt::format("expected a localisation key beginning with \"_\", found \"{}\"", w.title));
    w.isBonusWorld = reader.Bool(json, "", "isBonusWorld");
    w.walkingForward = reader.Bool(json, "", "walkingForward");
    w.ground = reader.ColorHex(json, "", "ground");

    // The limits depend on the kind of world, so isBonusWorld must be read before the path and the
    // stages.
    const size_t minSlots = w.isBonusWorld ? MIN_BONUS_SLOTS : MIN_SLOTS;
    if (const nlohmann::json* path = reader.Array(json, "", "path", minSlots)) {
        // Only normal worlds have an upper limit. A path that is too long is reported but still
        // read in full.
        if (!w.isBonusWorld && path->size() > MAX_SLOTS)
            reader.Fail("path", fmt::format("expected at most {} slots in a normal world, found {}", MAX_SLOTS, path->size()));
        for (size_t i = 0; i < path->size(); ++i) {
            const std::string where = DataReader::Index("path", i);
            const nlohmann::json& entry = (*path)[i];
            SlotData slot;
            slot.position = reader.Vec3(entry, where, "position");
            slot.ballTravelTime = reader.Float(entry, where, "ballTravelTime", 1.5f, 0.3f, 5.0f);
            // SPOTS_PER_SLOT is passed as the minimum length; further spots would be kept as well.
            if (const nlohmann::json* spots = reader.Array(entry, where, "spots", SPOTS_PER_SLOT)) {
                for (size_t s = 0; s < spots->size(); ++s) {
                    const std::string spotWhere = DataReader::Index(DataReader::Member(where, "spots"), s);
                    const nlohmann::json& v = (*spots)[s];
                    // Array type and length are tested before the elements are touched. A bad spot
                    // is left out, so those after it move up: if spots[1] is bad, spots[2] lands
                    // at index 1 and the slot has two spots.
                    if (!v.is_array() || v.size() != 3 || !DataReader::IsDesignedNumber(v[0]) || !DataReader::IsDesignedNumber(v[1]) ||
                        !DataReader::IsDesignedNumber(v[2])) {
                        reader.Fail(spotWhere, fmt::format("expected [x, y, z], found {}", v.dump()));
                        continue;
                    }
                    slot.spots.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
                }
            }
            if (entry.is_object() && entry.contains("deco")) {
                if (const nlohmann::json* deco = reader.Array(entry, where, "deco"))
                    for (size_t d = 0; d < deco->size(); ++d)
                        slot.deco.push_back(DecorationData::FromJson((*deco)[d], reader,
                                                                     DataReader::Index(DataReader::Member(where, "deco"), d)));
            }
            w.path.push_back(std::move(slot));
        }
    }

    w.obstacles = Names(json, reader, "obstacles");
    // Only the existence of the template is tested here, while an obstacle named by a stage is
    // loaded and its movement looked up.
    for (size_t i = 0; i < w.obstacles.size(); ++i)
        if (!engine::Resources::Exists("obstacles/" + w.obstacles[i]))
            reader.Fail(DataReader::Index("obstacles", i), fmt::format("no obstacle template \"{}\" in obstacles/", w.obstacles[i]));
    w.stageAnimations = Names(json, reader, "stageAnimations");
    for (size_t i = 0; i < w.stageAnimations.size(); ++i)
        CheckBoardAnimation(reader, DataReader::Index("stageAnimations", i), w.stageAnimations[i]);

    // A bonus world gets by with one stage, a normal one needs three; the upper limit of five
    // holds for both.
    const size_t minStages = w.isBonusWorld ? 1 : MIN_STAGES;
    if (const nlohmann::json* stages = reader.Array(json, "", "stages", minStages)) {
        if (stages->size() > MAX_STAGES)
            reader.Fail("stages", fmt::format("expected at most {} designed stages, found {}", MAX_STAGES, stages->size()));
        for (size_t i = 0; i < stages->size(); ++i)
            w.stages.push_back(StageData::FromJson((*stages)[i], reader, DataReader::Index("stages", i)));
    }

    if (json.is_object() && json.contains("decorations")) {
        if (const nlohmann::json* decos = reader.Array(json, "", "decorations"))
            for (size_t d = 0; d < decos->size(); ++d)
                w.decorations.push_back(DecorationData::FromJson((*decos)[d], reader, DataReader::Index("decorations", d)));
    }
    return w;
}

}  // namespace Korvane::Zintaro
