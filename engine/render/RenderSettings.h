#pragma once
#include "engine/core/Math.h"

namespace engine {

// The scene-wide look: ambient light, fog, the sky gradient and the default sun.
struct RenderSettings {
    static Color ambientLight;   // added to every lit surface
    static bool fog;
    static Color fogColor;
    static float fogStartDistance;  // linear fog, world units from the camera
    static float fogEndDistance;
    // The sky drawn behind everything by cameras that clear to the skybox:
    // skyTop straight up, skyHorizon at eye level, skyBottom straight down.
    static Color skyTop;
    static Color skyHorizon;
    static Color skyBottom;
    // The sun when the scene has no enabled Light: the direction it shines in.
    static Vector3 sunDirection;
    static Color sunColor;
    static float sunIntensity;

    static void Reset();
};

}  // namespace engine
