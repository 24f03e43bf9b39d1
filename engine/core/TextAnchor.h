#pragma once

namespace engine {

// Where a block of text sits in its box; shared by the 3D text and the UI text.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

}  // namespace engine
