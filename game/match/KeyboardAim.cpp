/*
 * Turns held keys into a throw direction and draws the arrow that shows it. KeyboardAim stores
 * just an angle relative to the hoop, so Direction follows a moving hoop without the angle
 * changing. AimArrow works from the origin and direction it is given and draws nothing unless
 * shown is set.
 */
#include "game/match/KeyboardAim.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

namespace Korvane::Zintaro {

using engine::Vector2;

void KeyboardAim::Turn(float direction, float seconds) {
    // Scaling by the elapsed seconds makes the turn independent of the frame rate. From straight
    // ahead, 1.5 seconds of holding a key reaches the 75 degree limit.
    _angle = std::clamp(_angle + direction * TURN_DEGREES_PER_SECOND * seconds, -MAX_TURN_DEGREES, MAX_TURN_DEGREES);
}

Vector2 KeyboardAim::Direction(Vector2 toHoop) const {
    const float length = glm::length(toHoop);
    const Vector2 d = length > 1e-6f ? toHoop / length : Vector2(0.0f, 1.0f);
    const float r = _angle * engine::Mathf::Deg2Rad;
    // A plain counter-clockwise rotation: straight up (0, 1) turned by 30 degrees becomes about
    // (-0.5, 0.87), which leans left.
    return {d.x * std::cos(r) - d.y * std::sin(r), d.x * std::sin(r) + d.y * std::cos(r)};
}

namespace {

void AddArrow(engine::UiDrawList& list, Vector2 origin, Vector2 dir, float length, float width, engine::Color c) {
    const Vector2 side(dir.y, -dir.x);
    const float head = width * 2.2f;
    const Vector2 start = origin + dir * (width * 2.0f);  // leaves the ball itself clear
    const Vector2 neck = origin + dir * (length - head);
    const Vector2 tip = origin + dir * length;
    std::vector<engine::UiVertex> v = {
        {start - side * (width * 0.5f), {0.5f, 0.5f}, c}, {start + side * (width * 0.5f), {0.5f, 0.5f}, c},
        {neck + side * (width * 0.5f), {0.5f, 0.5f}, c},  {neck - side * (width * 0.5f), {0.5f, 0.5f}, c},
        {neck - side * (width * 1.3f), {0.5f, 0.5f}, c},  {neck + side * (width * 1.3f), {0.5f, 0.5f}, c},
        {tip, {0.5f, 0.5f}, c}};
    // The first two triangles form the shaft and the third the head. Every vertex samples the
    // middle of a white texture, so the vertex colour alone shows.
    list.AddTriangles(engine::UiTexture::White(), std::move(v), {0, 1, 2, 0, 2, 3, 4, 5, 6});
}

}  // namespace

void AimArrow::Draw(engine::UiDrawList& list, float alpha) {
    if (!shown) return;
    const engine::RectTransform* rt = rectTransform();
    const float scale = rt && rt->canvas() ? rt->canvas()->scaleFactor() : 1.0f;
    const Vector2 dir = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vector2(0.0f, 1.0f);
    // The dark arrow goes first so that the coloured one covers its middle and leaves a rim. At
    // scale 1 it is 32 wide against 26, and its tip lies at 325 against 320.
    const float rim = 3.0f * scale;
    AddArrow(list, origin - dir * rim, dir, (LENGTH + 2.0f) * scale + 2.0f * rim, WIDTH * scale + 2.0f * rim,
             engine::Color(0.05f, 0.06f, 0.12f, 0.5f * alpha));
    const engine::Color c = DrawColor(alpha);
    AddArrow(list, origin, dir, LENGTH * scale, WIDTH * scale, c);
}

}  // namespace Korvane::Zintaro
