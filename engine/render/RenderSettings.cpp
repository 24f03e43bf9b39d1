/*
 * Holds the program-wide look that RenderSystem copies into each view it builds, so a change shows
 * from the next view on. The starting values stand here twice, in the definitions and in Reset,
 * and both must be edited together.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

Color RenderSettings::ambientLight{0.45f, 0.47f, 0.52f, 1.0f};
bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.75f, 0.85f, 0.95f, 1.0f};
float RenderSettings::fogStartDistance = 30.0f;
float RenderSettings::fogEndDistance = 120.0f;
Color RenderSettings::skyTop{0.25f, 0.55f, 0.95f, 1.0f};
Color RenderSettings::skyHorizon{0.70f, 0.88f, 1.0f, 1.0f};
Color RenderSettings::skyBottom{0.95f, 0.85f, 0.75f, 1.0f};
Vector3 RenderSettings::sunDirection{-0.35f, -0.8f, 0.45f};
Color RenderSettings::sunColor{1.0f, 0.97f, 0.9f, 1.0f};
float RenderSettings::sunIntensity = 0.75f;

// Puts back all eleven settings; a new one needs a line here too.
void RenderSettings::Reset() {
    ambientLight = {0.45f, 0.47f, 0.52f, 1.0f};
    fog = false;
    fogColor = {0.75f, 0.85f, 0.95f, 1.0f};
    fogStartDistance = 30.0f;
    fogEndDistance = 120.0f;
    skyTop = {0.25f, 0.55f, 0.95f, 1.0f};
    skyHorizon = {0.70f, 0.88f, 1.0f, 1.0f};
    skyBottom = {0.95f, 0.85f, 0.75f, 1.0f};
    sunDirection = {-0.35f, -0.8f, 0.45f};
    sunColor = {1.0f, 0.97f, 0.9f, 1.0f};
    sunIntensity = 0.75f;
}

}  // namespace engine
