/*
 * Turns the ball catalogue's JSON into BallLook entries. FromJson reads the shared physics values,
 * then the list of balls, checking on the way that ids differ and that patterns are known to
 * BallPainter, and last that the default ball is there. Problems are passed to the reader with the
 * place they were found.
 */
#include "game/presentation/BallData.h"

#include <fmt/format.h>

#include "game/presentation/BallPainter.h"

namespace Korvane::Zintaro {

using engine::DataReader;

// The pointer leads into balls, so it goes stale when that vector grows or is destroyed.
const BallLook* BallCatalogue::Find(const std::string& id) const {
    for (const BallLook& b : balls)
        if (b.id == id) return &b;
    return nullptr;
}

BallCatalogue BallCatalogue::FromJson(const nlohmann::json& json, DataReader& reader) {
    BallCatalogue c;
    c.radius = reader.Float(json, "", "radius", c.radius, 0.05f, 1.0f);
    c.mass = reader.OptFloat(json, "", "mass", c.mass);
    c.bounciness = reader.OptFloat(json, "", "bounciness", c.bounciness);
    const nlohmann::json* balls = reader.Array(json, "", "balls", 1);
    if (!balls) return c;
    for (size_t i = 0; i < balls->size(); ++i) {
        const std::string where = DataReader::Index("balls", i);
        const nlohmann::json& e = (*balls)[i];
        BallLook b;
        b.id = reader.String(e, where, "id");
        // The new ball is not in the list yet, so a hit here is an earlier ball with the same id.
        if (c.Find(b.id)) reader.Fail(DataReader::Member(where, "id"), fmt::format("\"{}\" is listed twice", b.id));
        b.description = reader.OptString(e, where, "description", "");
        b.pattern = reader.String(e, where, "pattern");
        if (!b.pattern.empty() && !BallPainter::Knows(b.pattern))
            reader.Fail(DataReader::Member(where, "pattern"),
                        fmt::format("expected one of {}, found \"{}\"", fmt::join(BallPainter::Patterns(), ", "), b.pattern));
        b.base = reader.ColorHex(e, where, "base");
        b.lines = reader.ColorHex(e, where, "lines");
        if (e.is_object() && e.contains("extra")) {
            if (const nlohmann::json* extra = reader.Array(e, where, "extra")) {
                for (size_t k = 0; k < extra->size(); ++k) {
                    // ColorHex reads a named member, so the bare array entry is wrapped in a small
                    // object first.
                    const nlohmann::json holder = {{"color", (*extra)[k]}};
                    b.extra.push_back(reader.ColorHex(holder, DataReader::Index(DataReader::Member(where, "extra"), k), "color"));
                }
            }
        }
        b.count = reader.OptInt(e, where, "count", 0);
        b.width = reader.OptFloat(e, where, "width", 0.0f);
        // Without a seed, the ball at index 2 gets 3, so moving balls around in the list changes
        // the look of those drawn from noise.
        b.seed = reader.OptInt(e, where, "seed", static_cast<int>(i) + 1);
        if (e.is_object() && e.contains("emission")) b.emission = reader.ColorHex(e, where, "emission");
        if (e.is_object() && e.contains("trail")) b.trail = reader.ColorHex(e, where, "trail");
        b.flat = reader.OptBool(e, where, "flat", false);
        b.segments = reader.OptInt(e, where, "segments", 0);
        b.parts = PartData::ListFromJson(e, reader, where, "parts", PartRules::Figure());
        c.balls.push_back(std::move(b));
    }
    if (!c.Find("DefaultBall")) reader.Fail("balls", "expected a ball with the id \"DefaultBall\"");
    return c;
}

}  // namespace Korvane::Zintaro
