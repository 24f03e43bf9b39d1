/*
 * Turns the JSON of the layer file into a list of layer names and a symmetric interaction matrix,
 * then hands both to the engine. FromJson reads the names first, as the rules are resolved against
 * the names accepted so far. A bad entry is reported through the reader and skipped, so one pass
 * can report several mistakes. The engine's own tables stay untouched until Apply runs, which
 * leaves the caller room to look at the reader's errors in between.
 */
#include "engine/physics/PhysicsLayerSettings.h"

#include <fmt/format.h>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The match is exact, case included. `out` keeps its old value on failure, so a misspelt "default"
// leaves the fallback at Collide.
bool ParseInteraction(const std::string& text, LayerInteraction& out) {
    if (text == "collide") {
        out = LayerInteraction::Collide;
    } else if (text == "trigger") {
        out = LayerInteraction::Trigger;
    } else if (text == "ignore") {
        out = LayerInteraction::Ignore;
    } else {
        return false;
    }
    return true;
}

constexpr const char* kInteractions = "one of \"collide\", \"trigger\", \"ignore\"";

}  // namespace

PhysicsLayerSettings PhysicsLayerSettings::FromJson(const nlohmann::json& json, DataReader& reader) {
    PhysicsLayerSettings s;
    if (const auto* layers = reader.Array(json, "", "layers")) {
        for (size_t i = 0; i < layers->size(); ++i) {
            const std::string where = DataReader::Index("layers", i);
            const auto& entry = (*layers)[i];
            NamedLayer layer;
            layer.index = reader.Int(entry, where, "index", -1, 8, Layers::kCount - 1);
            layer.name = reader.String(entry, where, "name");
            // A negative index marks an entry without a usable one.
            if (layer.index < 0 || layer.name.empty()) continue;
            bool clash = false;
            // The loop runs on after a clash, so an entry that shares its index with one layer and
            // its name with another gets two reports.
            for (const auto& other : s.layers) {
                if (other.index == layer.index) {
                    reader.Fail(DataReader::Member(where, "index"),
                                fmt::format("layer {} is already named '{}'", layer.index, other.name));
                    clash = true;
                } else if (other.name == layer.name) {
                    reader.Fail(DataReader::Member(where, "name"),
                                fmt::format("'{}' already names layer {}", layer.name, other.index));
                    clash = true;
                }
            }
            const int known = Layers::NameToLayer(layer.name);
            // Just the layers below 8 are refused here. A name the engine knows at 8 or above
            // passes, so a file can name such a layer again.
            if (known >= 0 && known < 8) {
                reader.Fail(DataReader::Member(where, "name"),
                            fmt::format("'{}' is the engine's layer {}", layer.name, known));
                clash = true;
            }
            if (!clash) s.layers.push_back(std::move(layer));
        }
    }

    // A layer name of this file, or one the engine knows; -2 stands for "*".
    auto resolve = [&](const nlohmann::json& rule, const std::string& where, const char* field) {
        const std::string name = reader.String(rule, where, field);
        if (name.empty()) return -1;
        if (name == "*") return -2;
        // The layers of this file come first, because they are not defined in the engine before
        // Apply. Failure gives -1, which drops the rule below.
        for (const auto& l : s.layers)
            if (l.name == name) return l.index;
        const int known = Layers::NameToLayer(name);
        if (known < 0)
            reader.Fail(DataReader::Member(where, field), fmt::format("unknown layer '{}'", name));
        return known;
    };

    LayerInteraction fallback = LayerInteraction::Collide;
    const std::string def = reader.OptString(json, "", "default", "collide");
    if (!ParseInteraction(def, fallback))
        reader.Fail("default", fmt::format("expected {}, found \"{}\"", kInteractions, def));
    // The fill has to come before the rules, which overwrite single cells of it.
    for (auto& row : s.matrix) row.fill(fallback);

    if (const auto* rules = reader.Array(json, "", "rules")) {
        for (size_t i = 0; i < rules->size(); ++i) {
            const std::string where = DataReader::Index("rules", i);
            const auto& rule = (*rules)[i];
            // Both names are resolved before either is checked, so a rule with two unknown names
            // gets both reported.
            const int a = resolve(rule, where, "a");
            const int b = resolve(rule, where, "b");
            const std::string text = reader.String(rule, where, "interaction");
            LayerInteraction interaction{};
            if (!text.empty() && !ParseInteraction(text, interaction)) {
                reader.Fail(DataReader::Member(where, "interaction"),
                            fmt::format("expected {}, found \"{}\"", kInteractions, text));
                continue;
            }
            if (a == -1 || b == -1 || text.empty()) continue;
            for (int x = 0; x < Layers::kCount; ++x) {
                if (a != -2 && a != x) continue;
                for (int y = 0; y < Layers::kCount; ++y) {
                    if (b != -2 && b != y) continue;
                    // Writing both cells keeps the matrix symmetric, whichever way round the rule
                    // names its layers. With a = 11 and b = "*", row 11 and column 11 are filled;
                    // with "*" on both sides the whole matrix is.
                    s.matrix[x][y] = interaction;
                    s.matrix[y][x] = interaction;
                }
            }
        }
    }
    return s;
}

// A name that can't be defined is logged and the rest still takes effect, as the matrix goes by
// index and not by name.
void PhysicsLayerSettings::Apply() const {
    for (const auto& l : layers) {
        if (!Layers::Define(l.index, l.name)) Log::Error("Physics: layer {} can't be named '{}'", l.index, l.name);
    }
    // Starting b at a visits every unordered pair once, a layer with itself included. This relies
    // on matrix[a][b] and matrix[b][a] being equal.
    for (int a = 0; a < Layers::kCount; ++a)
        for (int b = a; b < Layers::kCount; ++b) Physics::SetLayerInteraction(a, b, matrix[a][b]);
}

}  // namespace engine
