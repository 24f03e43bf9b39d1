#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/core/Math.h"
#include "game/common/PartData.h"

namespace Korvane::Zintaro {

// One ball's look: a pattern painted on the sphere in the ball's colours.
struct BallLook {
    std::string id;
    std::string description;
    std::string pattern;                 // a pattern of BallPainter
    engine::Color base = engine::Color::White();
    engine::Color lines = engine::Color::Black();
    std::vector<engine::Color> extra;    // further colours some patterns use
    int count = 0;                       // stripes, dots, segments...; 0: the pattern's own
    float width = 0.0f;                  // line width; 0: the pattern's own
    int seed = 0;                        // for the patterns drawn from noise
    engine::Color emission = engine::Color::Black();
    bool flat = false;                   // faceted (flat-shaded) instead of smooth
    int segments = 0;                    // sphere resolution; 0: the default
    engine::Color trail = engine::Color(1.0f, 1.0f, 1.0f, 0.55f);
    std::vector<PartData> parts;         // extra pieces riding on the ball
};

// Every ball of the catalogue ("balls/Balls"):
//   { "radius": 0.24, "mass": 0.6, "bounciness": 0.55,
//     "balls": [ { "id": "DefaultBall", "pattern": "seams", "base": "#E8731C", "lines": "#1B1B1B",
//                  "extra": ["#..."], "count": 6, "width": 0.03, "seed": 3, "emission": "#000000",
//                  "flat": false, "segments": 24, "trail": "#FFFFFF88", "parts": [ ... ] } ] }
struct BallCatalogue {
    static constexpr const char* DATA_PATH = "balls/Balls";
    float radius = 0.24f;
    float mass = 0.6f;
    float bounciness = 0.55f;
    std::vector<BallLook> balls;

    const BallLook* Find(const std::string& id) const;
    static BallCatalogue FromJson(const nlohmann::json& json, engine::DataReader& reader);
};

}  // namespace Korvane::Zintaro
