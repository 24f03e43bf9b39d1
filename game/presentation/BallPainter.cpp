/*
 * Paints the pictures of balls by computing a colour for each direction on the unit sphere, with
 * no image files. A look's pattern name picks a function from Table, which gets the look through
 * Ctx and a unit normal; most functions measure a distance to some shape, turn it into coverage
 * from 0 to 1 and mix the look's colours by it. PaintPixels runs the function over a map of the
 * whole sphere, PaintPortrait over a lit disc seen from the front, and Paint wraps the first in a
 * deferred texture. A name the table lacks gives the plain base colour. The noise comes from a
 * hash of the look's seed, so the same look gives the same picture each time.
 */
#include "game/presentation/BallPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "engine/render/Texture.h"
#include "game/presentation/BallData.h"

namespace Korvane::Zintaro {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kPi = engine::Mathf::PI;
constexpr float kTau = 2.0f * kPi;
constexpr float kEdge = 0.012f;  // anti-aliasing band of shape edges, in units of the unit sphere

// The weight is clamped, so callers can pass steep ramps that run far outside 0 to 1 without
// leaving the range between the two colours. Alpha is mixed as well.
Color Mix(const Color& a, const Color& b, float t) {
    t = engine::Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Factors above 1 brighten, with each channel capped at 1; alpha is left alone.
Color Scale(const Color& c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }

// Coverage of a shape from a signed distance (negative inside).
float Inside(float signedDistance) { return engine::Mathf::Clamp01(0.5f - signedDistance / kEdge); }
// Coverage of a line of half width `w` at distance `d` from its centre.
float Line(float d, float w) { return Inside(std::fabs(d) - w); }

// Uses floor, not truncation, so negative values wrap the same way as positive ones: -0.25 gives
// 0.75. The longitudes from atan2 are negative on half the ball.
float Fract(float x) { return x - std::floor(x); }
// Distance of x to the nearest whole number.
float NearWhole(float x) { return std::fabs(Fract(x + 0.5f) - 0.5f); }
// Angle in radians between two unit vectors. Rounding can push their dot product slightly past 1,
// where acos gives NaN, hence the clamp.
float Angle(const Vector3& a, const Vector3& b) { return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)); }

// Spreads each input bit over the whole word, so neighbouring inputs give unrelated results. It
// relies on unsigned arithmetic wrapping round.
uint32_t HashInt(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Gives a repeatable value from 0 up to but not including 1. The casts to unsigned keep the
// products from overflowing a signed int, and only 24 bits are kept because a float holds that
// many exactly.
float Hash(int a, int b, int c, int seed) {
    uint32_t h = HashInt(static_cast<uint32_t>(a) * 73856093U ^ static_cast<uint32_t>(b) * 19349663U ^
                         static_cast<uint32_t>(c) * 83492791U ^ static_cast<uint32_t>(seed) * 2654435761U);
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// Smooth noise from 0 to 1: hashes the eight corners of the unit cell around p and blends them
// along x, then y, then z.
float ValueNoise(const Vector3& p, int seed) {
    const Vector3 f = glm::floor(p);
    const Vector3 t = p - f;
    // The weights flatten out at both ends of a cell (0.25 becomes about 0.16, 0.5 stays 0.5), so
    // no creases show where cells meet.
    const Vector3 s = t * t * (3.0f - 2.0f * t);
    const int x = static_cast<int>(f.x), y = static_cast<int>(f.y), z = static_cast<int>(f.z);
    float v[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) v[i][j][k] = Hash(x + i, y + j, z + k, seed);
    const auto lerp = [](float a, float b, float u) { return a + (b - a) * u; };
    const float x00 = lerp(v[0][0][0], v[1][0][0], s.x), x10 = lerp(v[0][1][0], v[1][1][0], s.x);
    const float x01 = lerp(v[0][0][1], v[1][0][1], s.x), x11 = lerp(v[0][1][1], v[1][1][1], s.x);
    return lerp(lerp(x00, x10, s.y), lerp(x01, x11, s.y), s.z);
}

// Adds layers of noise, each half as strong and about twice as fine as the one before. It needs at
// least one octave, since the sum is divided by the total strength.
float Fbm(const Vector3& p, int seed, int octaves = 4) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    Vector3 q = p;
    for (int o = 0; o < octaves; ++o) {
        // Each layer has its own seed, and the factor 2.03 instead of 2 keeps the cell borders of
        // the layers from falling on one another.
        sum += ValueNoise(q, seed + o * 17) * amp;
        norm += amp;
        amp *= 0.5f;
        q *= 2.03f;
    }
    // Four octaves add up to a strength of 0.9375 and two to 0.75; dividing by it keeps the result
    // within 0 to 1, which the thresholds in the patterns count on.
    return sum / norm;
}

// Evenly spread points on the sphere.
Vector3 FibonacciPoint(int i, int count) {
    // The golden angle, about 2.4 radians: successive points turned by it do not line up in
    // columns.
    const float golden = kPi * (3.0f - std::sqrt(5.0f));
    // Equal steps in height cut the sphere into bands of equal area. The half step keeps points
    // off the poles: with 14 points the first lies at y = 0.93.
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float a = golden * static_cast<float>(i);
    return {r * std::cos(a), y, r * std::sin(a)};
}

// Random points on the sphere for a seed.
std::vector<Vector3> RandomPoints(int count, int seed) {
    std::vector<Vector3> points;
    for (int i = 0; i < count; ++i) {
        const float u = Hash(i, 1, 7, seed), v = Hash(i, 2, 11, seed);
        // The height is drawn evenly, not the polar angle, which would crowd the points at the
        // poles.
        const float y = 1.0f - 2.0f * u, r = std::sqrt(std::max(0.0f, 1.0f - y * y)), a = kTau * v;
        points.push_back({r * std::cos(a), y, r * std::sin(a)});
    }
    return points;
}

// Orthographic coordinates of `n` in the plane touching the sphere at `centre`
// (x to the right, y up when looking at the centre from outside); none behind it.
bool Tangent(const Vector3& n, const Vector3& centre, Vector2& uv) {
    // The far half is refused because it would project onto the same coordinates as the near half.
    // On false, uv is left untouched.
    if (glm::dot(n, centre) <= 0.0f) return false;
    // Close to a pole the y axis is nearly parallel to centre and their cross product nearly zero,
    // so the z axis takes its place.
    Vector3 up = std::fabs(centre.y) > 0.95f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Vector3 right = glm::normalize(glm::cross(up, centre));
    up = glm::cross(centre, right);
    // The length of uv is the sine of the angle from centre, not the angle itself: 0.42 lies about
    // 25 degrees away. The shape sizes in the patterns are in this measure.
    uv = {glm::dot(n, right), glm::dot(n, up)};
    return true;
}

// Signed distance from p to a polygon (negative inside).
float PolygonDistance(const Vector2& p, const std::vector<Vector2>& poly) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vector2 a = poly[j], b = poly[i];
        const Vector2 e = b - a, w = p - a;
        // Clamping t to the edge makes points beyond a corner measure to that corner. Neighbouring
        // corners must differ, or this divides 0 by 0.
        const float t = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::length(w - e * t));
        // Counts the edges crossed by a ray from p towards positive x; an odd number means inside.
        // A level edge fails the first test, so the division by its zero height is not reached.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) inside = !inside;
    }
    return inside ? -d : d;
}

// Distance from p to the nearest point of the segment, ends included. The two ends must differ, or
// the division is by zero.
float SegmentDistance(const Vector2& p, const Vector2& a, const Vector2& b) {
    const Vector2 e = b - a;
    const float t = std::clamp(glm::dot(p - a, e) / glm::dot(e, e), 0.0f, 1.0f);
    return glm::length(p - a - e * t);
}

// Corners alternate between the outer and inner radius, starting with an outer one at the top.
// When inner is outer times cos(pi / points), the inner corners fall on the middles of the sides
// and the shape is a regular polygon.
std::vector<Vector2> StarPolygon(float outer, float inner, int points = 5) {
    std::vector<Vector2> poly;
    for (int i = 0; i < points * 2; ++i) {
        const float a = kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 ? inner : outer;
        poly.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return poly;
}

// Turns p into the ellipse's own axes, where k is 1 on the outline. The result has the right sign
// but is only exact along the shorter axis: with half axes 0.085 and 0.032, a point 10% beyond the
// long end gives 0.0032 instead of 0.0085.
float Ellipse(const Vector2& p, const Vector2& centre, float a, float b, float angle) {
    const Vector2 d = p - centre;
    const float c = std::cos(angle), s = std::sin(angle);
    const Vector2 q(d.x * c + d.y * s, -d.x * s + d.y * c);
    const float k = std::sqrt((q.x * q.x) / (a * a) + (q.y * q.y) / (b * b));
    return (k - 1.0f) * std::min(a, b);
}

// The look as the patterns see it, with each pattern's own defaults for a count or width of 0 and
// for missing extra colours. It holds a reference, so the look must outlive it.
struct Ctx {
    const BallLook& look;
    Color Extra(size_t i, const Color& fallback) const { return i < look.extra.size() ? look.extra[i] : fallback; }
    int Count(int fallback) const { return look.count > 0 ? look.count : fallback; }
    float Width(float fallback) const { return look.width > 0.0f ? look.width : fallback; }
};

using PatternFn = std::function<Color(const Ctx&, const Vector3&)>;

// The seams of a basketball: the equator, one meridian and two bent circles around the z axis.
float SeamCoverage(const Vector3& n, float w) {
    // The bend moves the two side circles along z as they go round, so they are not flat circles.
    // Coverage from Line falls from 1 to 0 over kEdge, centred on the line's edge.
    const float bend = 0.66f + 0.12f * (n.x * n.x - n.y * n.y);
    // The maximum, not the sum, joins the seams, so a crossing is no stronger than a single seam.
    return std::max({Line(n.y, w), Line(n.x, w), Line(std::fabs(n.z) - bend, w)});
}
// Dashes along those seams.
float StitchCoverage(const Vector3& n, float w, float dashes) {
    const float phi = std::atan2(n.z, n.x), theta = std::acos(std::clamp(n.y, -1.0f, 1.0f));
    const float bend = 0.66f + 0.12f * (n.x * n.x - n.y * n.y);
    const float around = std::atan2(n.y, n.x);
    // Each seam is cut by the angle that runs along it: longitude for the equator, polar angle for
    // the meridian, the angle about z for the bent circles. The comparison counts as 1 or 0, so
    // 55% of each period is drawn. With 60 dashes the equator gets 60, the meridian 30 from pole
    // to pole and each bent circle 42.
    const float a = Line(n.y, w) * (Fract(phi / kTau * dashes) < 0.55f);
    const float b = Line(n.x, w) * (Fract(theta / kPi * dashes * 0.5f) < 0.55f);
    const float c = Line(std::fabs(n.z) - bend, w) * (Fract(around / kTau * dashes * 0.7f) < 0.55f);
    return std::max({a, b, c});
}

Color Seams(const Ctx& c, const Vector3& n) { return Mix(c.look.base, c.look.lines, SeamCoverage(n, c.Width(0.028f))); }

Color Stripes(const Ctx& c, const Vector3& n) {
    const int count = c.Count(6);
    // Polar angle counted in bands: 0 at the top pole, count at the bottom one.
    const float t = std::acos(std::clamp(n.y, -1.0f, 1.0f)) / kPi * static_cast<float>(count);
    // Angular distance to the nearest band boundary (the poles are none), signed
    // into the odd (coloured) bands.
    float boundary = NearWhole(t);
    // Within half a band of the pole the nearest whole number is the pole itself, where no colours
    // meet. The distance to the first real boundary is used instead: t = 0.2 gives 0.8. The next
    // line does the same at the bottom, where 6 bands and t = 5.8 also give 0.8.
    if (t < 0.5f) boundary = 1.0f - t;
    if (t > static_cast<float>(count) - 0.5f) boundary = t - static_cast<float>(count - 1);
    // Back to radians, so the soft edge is equally wide for any number of stripes.
    const float edge = boundary / static_cast<float>(count) * kPi;
    const bool odd = static_cast<int>(std::floor(t)) % 2 != 0;
    return Mix(c.look.base, c.look.lines, Inside(odd ? -edge : edge));
}

Color Melon(const Ctx& c, const Vector3& n) {
    const float theta = std::acos(std::clamp(n.y, -1.0f, 1.0f));
    // The wave shifts the stripes sideways on the way down. It repeats a whole number of times
    // round the ball, as the stripe count does, so the pattern closes where atan2 jumps from pi to
    // -pi.
    const float phi = std::atan2(n.z, n.x) + 0.22f * std::sin(theta * 7.0f + std::atan2(n.z, n.x) * 3.0f);
    const float band = Fract(phi / kTau * static_cast<float>(c.Count(10)));
    const float k = 0.9f + 0.15f * Fbm(n * 5.0f, c.look.seed);
    const Color base = Scale(c.look.base, k);
    // A stripe fills the middle 40% of each period; the factor 0.95 lets a little of the mottled
    // base through.
    return Mix(base, c.look.lines, Inside(std::fabs(band - 0.5f) - 0.2f) * 0.95f);
}

Color Tennis(const Ctx& c, const Vector3& n) {
    const float fuzz = 0.92f + 0.12f * Fbm(n * 14.0f, c.look.seed, 2);
    // Zero along one closed curve that rises towards both ends of the x axis and dips towards both
    // ends of the z axis.
    const float f = n.y - 0.75f * (n.x * n.x - n.z * n.z);
    return Mix(Scale(c.look.base, fuzz), c.look.lines, Line(f, c.Width(0.03f)));
}

Color Segments(const Ctx& c, const Vector3& n) {
    // Both polar caps keep the base colour, which hides the points where the sectors would meet.
    if (std::fabs(n.y) > 0.93f) return c.look.base;
    const int count = c.Count(6);
    const float phi = std::atan2(n.z, n.x) + kPi;
    // At a longitude of exactly 2 pi the floor gives count, one past the last sector; the
    // remainder brings it back to 0.
    const int k = static_cast<int>(std::floor(phi / kTau * static_cast<float>(count))) % count;
    std::vector<Color> palette = {c.look.lines};
    for (const Color& e : c.look.extra) palette.push_back(e);
    // Odd sectors are base, even ones take the line colour and the extras in turn: with 6 sectors,
    // 0, 2 and 4 use palette entries 0, 1 and 2, starting over when the palette is shorter.
    const Color seg = k % 2 ? c.look.base : palette[static_cast<size_t>(k / 2) % palette.size()];
    return Mix(seg, c.look.base, Line(std::fabs(n.y) - 0.93f, 0.012f));
}

Color Pentagons(const Ctx& c, const Vector3& n) {
    // The twelve corners of an icosahedron, built on the first call and kept, since this function
    // runs for each pixel.
    static const std::vector<Vector3> centres = [] {
        const float g = (1.0f + std::sqrt(5.0f)) * 0.5f;
        std::vector<Vector3> v;
        for (float a : {-1.0f, 1.0f})
            for (float b : {-g, g}) {
                v.push_back(glm::normalize(Vector3(0, a, b)));
                v.push_back(glm::normalize(Vector3(a, b, 0)));
                v.push_back(glm::normalize(Vector3(b, 0, a)));
            }
        return v;
    }();
    float best = 10.0f;
    Vector3 centre{0, 1, 0};
    // Only the nearest centre is drawn, which gives each pentagon its own region of the ball.
    for (const Vector3& p : centres)
        if (float a = Angle(n, p); a < best) best = a, centre = p;
    Vector2 uv;
    if (!Tangent(n, centre, uv)) return c.look.base;
    // This inner radius turns the ten-cornered star into a regular pentagon with its corners 0.36
    // from the centre.
    const float d = PolygonDistance(uv, StarPolygon(0.36f, 0.36f * std::cos(kPi / 5.0f), 5));
    // thin seams from each pentagon's corners towards its neighbours
    float seam = 0.0f;
    for (int i = 0; i < 5; ++i) {
        // The same angles as the pentagon's outer corners, so each seam starts at a corner.
        const float a = kPi * 0.5f + kTau * static_cast<float>(i) / 5.0f;
        const Vector2 dir(std::cos(a), std::sin(a));
        seam = std::max(seam, Line(SegmentDistance(uv, dir * 0.36f, dir * 0.62f), 0.008f));
    }
    // The pentagon is mixed in last and covers the inner ends of the seams.
    return Mix(Mix(c.look.base, Scale(c.look.lines, 1.6f), seam * 0.6f), c.look.lines, Inside(d));
}

Color Swirl(const Ctx& c, const Vector3& n) {
    const float theta = std::acos(std::clamp(n.y, -1.0f, 1.0f)), phi = std::atan2(n.z, n.x);
    // Adding the polar angle to the longitude winds the arms round the ball from pole to pole; a
    // whole number of arms keeps the pattern closed.
    const float s = std::sin(static_cast<float>(c.Count(4)) * phi + 7.0f * theta);
    // The steep ramp turns the sine into bands: full line colour from 1/12 upwards, none from
    // -1/12 downwards.
    return Mix(c.look.base, c.look.lines, engine::Mathf::Clamp01(s * 6.0f + 0.5f));
}

Color Blotches(const Ctx& c, const Vector3& n) {
    const float f = Fbm(n * 2.4f, c.look.seed);
    // Another scale, offset and seed make the second set of blotches independent of the first;
    // where they overlap, the second covers the first.
    const float g = Fbm(n * 3.1f + Vector3(5.0f), c.look.seed + 3);
    Color out = c.look.base;
    // A threshold with a short ramp: noise below 0.55 leaves the base, above 0.59 it is fully line
    // colour.
    out = Mix(out, c.look.lines, engine::Mathf::Clamp01((f - 0.55f) * 25.0f));
    out = Mix(out, c.Extra(0, Scale(c.look.base, 0.7f)), engine::Mathf::Clamp01((0.42f - g) * 25.0f));
    return out;
}

Color Denim(const Ctx& c, const Vector3& n) {
    // The noise changes five times as fast along x and z as along y, which draws the grain out
    // into upright threads.
    const float weave = 0.85f + 0.2f * Fbm(Vector3(n.x * 40.0f, n.y * 8.0f, n.z * 40.0f), c.look.seed, 2);
    return Mix(Scale(c.look.base, weave), c.look.lines, StitchCoverage(n, c.Width(0.012f), 60.0f));
}

Color Dots(const Ctx& c, const Vector3& n) {
    const int count = c.Count(14);
    float best = 10.0f;
    for (int i = 0; i < count; ++i) best = std::min(best, Angle(n, FibonacciPoint(i, count)));
    // Shrinks with the number of dots, so their combined area stays near 70% of the ball: 14 dots
    // have a radius of about 0.45 radians.
    const float r = 1.7f / std::sqrt(static_cast<float>(count));
    return Mix(c.look.base, c.look.lines, Inside(best - r));
}

Color Flames(const Ctx& c, const Vector3& n) {
    const float t = (n.y + 1.0f) * 0.5f;  // 0 at the bottom pole
    const float phi = std::atan2(n.z, n.x);
    // The longitude enters the noise as a cosine and a sine, so the flame heights match where the
    // angle jumps from pi to -pi.
    const float tongue = 0.28f + 0.34f * Fbm(Vector3(std::cos(phi) * 2.5f, n.y * 1.2f, std::sin(phi) * 2.5f), c.look.seed) +
                         0.08f * std::sin(phi * 7.0f);
    const Color orange = c.Extra(0, Color(1.0f, 0.55f, 0.1f));
    Color out = c.look.base;
    // Orange reaches 0.1 higher than the line colour painted over it next, which leaves it as a
    // rim. Halving the distance doubles the width of the soft edge.
    out = Mix(out, orange, Inside((t - tongue - 0.1f) * 0.5f));
    out = Mix(out, c.look.lines, Inside((t - tongue) * 0.5f));
    return out;
}

Color Cracks(const Ctx& c, const Vector3& n) {
    static std::map<int, std::vector<Vector3>> cache;
    const int count = c.Count(28);
    // The points are kept between calls because this runs for each pixel. The key tells seed and
    // count apart while the count stays below 1000; seed 0 with 1028 points would share its key
    // with seed 1 and 28.
    auto& points = cache[c.look.seed * 1000 + count];
    if (points.empty()) points = RandomPoints(count, c.look.seed);
    // Both start above pi, the largest possible angle, so the first points replace them.
    float d1 = 10.0f, d2 = 10.0f;
    for (const Vector3& p : points) {
        const float a = Angle(n, p);
        if (a < d1) {
            d2 = d1;
            d1 = a;
        } else if (a < d2) {
            d2 = a;
        }
    }
    // On the border between two cells the nearest and second nearest points are equally far away,
    // so a small difference marks a crack.
    const float edge = Inside((d2 - d1) - c.Width(0.035f));
    const float shade = 0.9f + 0.15f * Fbm(n * 6.0f, c.look.seed + 9, 2);
    return Mix(Scale(c.look.base, shade), c.look.lines, edge);
}

Color Galaxy(const Ctx& c, const Vector3& n) {
    const float f = Fbm(n * 2.2f, c.look.seed);
    Color out = Mix(c.look.base, c.look.lines, engine::Mathf::Clamp01((f - 0.45f) * 2.5f) * 0.85f);
    out = Mix(out, c.Extra(0, Color(0.2f, 0.45f, 0.9f)), engine::Mathf::Clamp01((Fbm(n * 3.0f, c.look.seed + 4) - 0.6f) * 3.0f));
    const Vector3 p = n * 34.0f;
    const Vector3 cell = glm::floor(p);
    const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y), z = static_cast<int>(cell.z);
    // Space is cut into cells 1/34 wide and about 6% of them hold a star.
    if (Hash(x, y, z, c.look.seed) < 0.06f) {
        const Vector3 centre = cell + Vector3(0.5f);
        const float d = glm::length(p - centre);
        // A star fades out at 0.35 from the middle of its cell, short of the cell's walls at 0.5,
        // so neighbouring cells need no look.
        out = Mix(out, Color::White(), engine::Mathf::Clamp01((0.35f - d) * 6.0f));
    }
    return out;
}

Color MirrorTiles(const Ctx& c, const Vector3& n) {
    const int rows = c.Count(14);
    const float theta = std::acos(std::clamp(n.y, -1.0f, 1.0f)), phi = std::atan2(n.z, n.x) + kPi;
    const float rowF = theta / kPi * static_cast<float>(rows);
    // At the bottom pole rowF equals rows, which would be one row too many.
    const int row = std::min(static_cast<int>(rowF), rows - 1);
    const float mid = (static_cast<float>(row) + 0.5f) / static_cast<float>(rows) * kPi;
    // Fewer tiles towards the poles keep them roughly square: of 14 rows the two middle ones have
    // 28 tiles, while the first works out at 3 and is raised to the minimum of 4.
    const int cols = std::max(4, static_cast<int>(std::round(2.0f * static_cast<float>(rows) * std::sin(mid))));
    const float colF = phi / kTau * static_cast<float>(cols);
    const int col = static_cast<int>(colF) % cols;
    // Distance to the nearest side in fractions of a tile: joint colour up to 0.06, full tile from
    // about 0.093.
    const float gap = std::min({Fract(rowF), 1.0f - Fract(rowF), Fract(colF), 1.0f - Fract(colF)});
    // One brightness for the whole tile, from 0.65 to 1.15, as the hash depends only on row and
    // column.
    const float k = 0.65f + 0.5f * Hash(row, col, 3, c.look.seed);
    return Mix(c.Extra(0, Color(0.35f, 0.36f, 0.4f)), Scale(c.look.base, k), engine::Mathf::Clamp01((gap - 0.06f) * 30.0f));
}

Color EightBall(const Ctx& c, const Vector3& n) {
    for (const Vector3& centre : {Vector3(0, 0, 1), Vector3(0, 0, -1)}) {
        Vector2 uv;
        if (!Tangent(n, centre, uv)) continue;
        const float disc = Inside(glm::length(uv) - 0.42f);
        if (disc <= 0.0f) continue;
        // Two rings, one above the other, whose strokes overlap slightly and so join into the
        // figure 8, drawn in the base colour on the disc.
        const float ring = std::max(Line(glm::length(uv - Vector2(0, 0.1f)) - 0.075f, 0.026f),
                                    Line(glm::length(uv - Vector2(0, -0.1f)) - 0.092f, 0.028f));
        return Mix(c.look.base, Mix(c.look.lines, c.look.base, ring), disc);
    }
    return c.look.base;
}

Color Eyeball(const Ctx& c, const Vector3& n) {
    Color out = c.look.base;
    // A thin line wherever the noise passes through 0.5 makes the veins. They are absent where z
    // is 0.5 or more, around the iris, and at full strength on the back half.
    const float vein = Line(Fbm(n * 4.5f, c.look.seed) - 0.5f, 0.01f) * engine::Mathf::Clamp01((0.5f - n.z) * 2.0f);
    out = Mix(out, c.look.lines, vein * 0.9f);
    Vector2 uv;
    if (Tangent(n, Vector3(0, 0, 1), uv)) {
        const float r = glm::length(uv);
        const Color iris = c.Extra(0, Color(0.2f, 0.45f, 0.85f));
        const float streak = 0.8f + 0.25f * std::sin(std::atan2(uv.y, uv.x) * 24.0f);
        // Painted from large to small: iris, pupil, highlight. Each covers part of the one before,
        // so the order matters.
        out = Mix(out, Scale(iris, streak), Inside(r - 0.38f));
        out = Mix(out, Color(0.05f, 0.05f, 0.07f), Inside(r - 0.16f));
        out = Mix(out, Color::White(), Inside(glm::length(uv - Vector2(0.07f, 0.08f)) - 0.045f));
    }
    return out;
}

Color Facets(const Ctx& c, const Vector3& n) {
    static std::map<int, std::vector<Vector3>> cache;
    const int count = c.Count(36);
    auto& points = cache[c.look.seed * 1000 + count];
    if (points.empty()) points = RandomPoints(count, c.look.seed);
    float d1 = 10.0f, d2 = 10.0f;
    int cell = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const float a = Angle(n, points[i]);
        if (a < d1) {
            d2 = d1;
            d1 = a;
            // Besides the two distances that Cracks uses, the nearest point's index is kept: it
            // gives the whole facet one brightness, from 0.72 to 1.17.
            cell = static_cast<int>(i);
        } else if (a < d2) {
            d2 = a;
        }
    }
    const float k = 0.72f + 0.45f * Hash(cell, 5, 1, c.look.seed);
    return Mix(Scale(c.look.base, k), c.look.lines, Inside((d2 - d1) - 0.015f));
}

Color RainbowBands(const Ctx& c, const Vector3& n) {
    static const Color rainbow[] = {{0.91f, 0.3f, 0.24f}, {0.95f, 0.6f, 0.1f}, {0.95f, 0.85f, 0.15f}, {0.2f, 0.75f, 0.35f},
                                    {0.2f, 0.55f, 0.9f},  {0.35f, 0.3f, 0.8f},  {0.65f, 0.35f, 0.75f}};
    const int count = c.Count(7);
    const float t = std::acos(std::clamp(n.y, -1.0f, 1.0f)) / kPi;
    // The bottom pole gives count, which is brought back to the last band. More than seven bands
    // start the colours over; the look's own colours are not used.
    const int band = std::min(static_cast<int>(t * static_cast<float>(count)), count - 1);
    return rainbow[band % 7];
}

Color Star(const Ctx& c, const Vector3& n) {
    static const std::vector<Vector2> star = StarPolygon(0.55f, 0.23f);
    for (const Vector3& centre : {Vector3(0, 0, 1), Vector3(0, 0, -1)}) {
        Vector2 uv;
        // The two centres face opposite ways, so a direction lies in front of at most one and the
        // first hit is final. Only the circle between them reaches the fallback.
        if (Tangent(n, centre, uv)) return Mix(c.look.base, c.look.lines, Inside(PolygonDistance(uv, star)));
    }
    return c.look.base;
}

Color Laurel(const Ctx& c, const Vector3& n) {
    Color out = Mix(c.look.base, Scale(c.look.base, 0.85f), SeamCoverage(n, 0.01f));
    for (const Vector3& centre : {Vector3(0, 0, 1), Vector3(0, 0, -1)}) {
        Vector2 uv;
        if (!Tangent(n, centre, uv)) continue;
        float leaf = 0.0f;
        for (int side : {-1, 1})
            for (int i = 0; i < 7; ++i) {
                // Leaves climb from the bottom on both sides, from 0.35 to 2.33 radians, which
                // leaves the wreath open at the top.
                const float a = -kPi * 0.5f + side * (0.35f + 0.33f * static_cast<float>(i));
                const Vector2 p = Vector2(std::cos(a), std::sin(a)) * 0.48f;
                // Each leaf follows the circle but leans half a radian to one side, alternating
                // with its neighbour, while the offset below moves it outwards or inwards in step.
                const float tilt = a + kPi * 0.5f * static_cast<float>(side) + (i % 2 ? 0.5f : -0.5f);
                const Vector2 off = Vector2(std::cos(a), std::sin(a)) * (i % 2 ? 0.05f : -0.05f);
                leaf = std::max(leaf, Inside(Ellipse(uv, p + off, 0.085f, 0.032f, tilt)));
            }
        out = Mix(out, c.look.lines, leaf);
    }
    return out;
}

Color Wings(const Ctx& c, const Vector3& n) {
    Color out = c.look.base;
    for (int side : {-1, 1}) {
        Vector2 uv;
        if (!Tangent(n, Vector3(static_cast<float>(side), 0, 0), uv)) continue;
        float wing = 0.0f;
        for (int i = 0; i < 4; ++i) {
            const float a = 0.35f + 0.28f * static_cast<float>(i);
            // Mirrored by side because the horizontal axis from Tangent runs the opposite way on
            // the other side of the ball; both wings therefore sweep towards negative z.
            const Vector2 base(-0.25f * static_cast<float>(side), -0.15f);
            const Vector2 dir(std::cos(a) * static_cast<float>(side), std::sin(a));
            // Four feathers fan upwards from one root, each steeper and shorter than the last:
            // their half lengths run 0.34, 0.29, 0.24, 0.19.
            wing = std::max(wing, Inside(Ellipse(uv, base + dir * (0.3f - 0.04f * i), 0.34f - 0.05f * i, 0.06f,
                                                 std::atan2(dir.y, dir.x))));
        }
        out = Mix(out, c.look.lines, wing);
    }
    return out;
}

Color Leather(const Ctx& c, const Vector3& n) {
    const float grain = 0.75f + 0.35f * Fbm(n * 9.0f, c.look.seed);
    const Color base = Scale(c.look.base, grain);
    const Color darkSeam = Scale(c.look.base, 0.45f);
    Color out = Mix(base, darkSeam, SeamCoverage(n, 0.03f));
    // The stitches are narrower than the dark seam, so they lie inside it.
    return Mix(out, c.look.lines, StitchCoverage(n, 0.008f, 70.0f));
}

Color Net(const Ctx& c, const Vector3& n) {
    const float theta = std::acos(std::clamp(n.y, -1.0f, 1.0f)), phi = std::atan2(n.z, n.x);
    const float k = static_cast<float>(c.Count(9));
    // Twice as many steps round the ball as from pole to pole gives equal angles per step, 20
    // degrees with a count of 9. Lines of constant a + b and a - b are then the two crossing sets
    // of cords.
    const float a = phi / kTau * k * 2.0f, b = theta / kPi * k;
    const float w = c.Width(0.06f);
    return Mix(c.look.base, c.look.lines, std::max(Inside(NearWhole(a + b) - w), Inside(NearWhole(a - b) - w)));
}

Color Trophy(const Ctx& c, const Vector3& n) {
    for (const Vector3& centre : {Vector3(0, 0, 1), Vector3(0, 0, -1)}) {
        Vector2 uv;
        if (!Tangent(n, centre, uv)) continue;
        float d = 1.0f;
        // the bowl: the lower half of a disc
        const float bowl = std::max(glm::length(uv - Vector2(0, 0.3f)) - 0.27f, uv.y - 0.3f);
        d = std::min(d, bowl);
        for (int side : {-1, 1})
            d = std::min(d, std::fabs(glm::length(uv - Vector2(0.27f * side, 0.2f)) - 0.08f) - 0.025f);
        // The stem runs from -0.16 to 0.04, into the bowl's lowest point at 0.03, and the foot
        // below joins it at -0.16, so no gap shows.
        d = std::min(d, std::max(std::fabs(uv.x) - 0.045f, std::fabs(uv.y + 0.06f) - 0.1f));
        d = std::min(d, std::max(std::fabs(uv.x) - 0.17f, std::fabs(uv.y + 0.21f) - 0.05f));
        return Mix(c.look.base, c.look.lines, Inside(d));
    }
    return c.look.base;
}

Color Rings(const Ctx& c, const Vector3& n) {
    float cover = 0.0f;
    for (const Vector3& axis : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)})
        cover = std::max(cover, Line(std::acos(std::min(std::fabs(glm::dot(n, axis)), 1.0f)) - 0.5f, c.Width(0.05f)));
    return Mix(c.look.base, c.look.lines, cover);
}

Color Bolts(const Ctx& c, const Vector3& n) {
    const float sheen = 0.85f + 0.25f * Fbm(Vector3(n.x * 3.0f, n.y * 20.0f, n.z * 3.0f), c.look.seed, 2);
    Color out = Scale(c.look.base, sheen);
    const float phi = std::atan2(n.z, n.x);
    // A triangle wave from -0.5 to 0.5 with seven peaks round the ball; the next step turns it
    // into a zigzag 0.175 radians either side of the equator.
    const float tri = 2.0f * std::fabs(Fract(phi / kTau * 7.0f) - 0.5f) - 0.5f;
    out = Mix(out, c.look.lines, Line(std::asin(std::clamp(n.y, -1.0f, 1.0f)) - 0.35f * tri, 0.07f));
    const int count = c.Count(16);
    float best = 10.0f;
    for (int i = 0; i < count; ++i) best = std::min(best, Angle(n, FibonacciPoint(i, count)));
    out = Mix(out, Scale(c.look.base, 0.55f), Inside(best - 0.085f));
    // The lighter head is smaller than the dark disc beneath it and leaves a shaded rim.
    out = Mix(out, Scale(c.look.base, 1.35f), Inside(best - 0.055f));
    return out;
}

Color Hangers(const Ctx& c, const Vector3& n) {
    const int count = c.Count(12);
    float cover = 0.0f;
    for (int i = 0; i < count; ++i) {
        const Vector3 centre = FibonacciPoint(i, count);
        Vector2 uv;
        if (!Tangent(n, centre, uv) || glm::length(uv) > 0.3f) continue;
        // From here the hanger is drawn in its own units, one of which is 0.2 on the ball.
        uv /= 0.2f;
        const float w = 0.07f;
        float d = std::min({SegmentDistance(uv, {-1.0f, -0.45f}, {1.0f, -0.45f}),
                            SegmentDistance(uv, {-1.0f, -0.45f}, {0.0f, 0.25f}),
                            SegmentDistance(uv, {1.0f, -0.45f}, {0.0f, 0.25f}),
                            SegmentDistance(uv, {0.0f, 0.25f}, {0.0f, 0.4f})});
        const Vector2 hook = uv - Vector2(0.12f, 0.55f);
        // Leaves out the lower left part of the circle, which makes it an open hook.
        if (std::atan2(hook.y, hook.x) > -1.2f) d = std::min(d, std::fabs(glm::length(hook) - 0.14f));
        // Multiplying by 0.2 returns the distance to the ball's units, so the edge is as soft as
        // in the other patterns.
        cover = std::max(cover, Inside((d - w) * 0.2f));
    }
    return Mix(c.look.base, c.look.lines, cover);
}

Color Harlequin(const Ctx& c, const Vector3& n) {
    const float theta = std::acos(std::clamp(n.y, -1.0f, 1.0f)), phi = std::atan2(n.z, n.x) + kPi;
    const float k = static_cast<float>(c.Count(8));
    const float a = phi / kTau * k, b = theta / kPi * k * 0.5f;
    const int cell = static_cast<int>(std::floor(a + b)) + static_cast<int>(std::floor(a - b));
    const float edge = std::min({Fract(a + b), 1.0f - Fract(a + b), Fract(a - b), 1.0f - Fract(a - b)});
    // The sum can be negative, and then the C++ remainder is -1; adding 2 and taking it again
    // gives 1, so the two fills alternate without a break. Going once round changes the sum by
    // twice the count, so the colours also match at the join.
    const Color fill = (cell % 2 + 2) % 2 ? c.look.lines : c.look.base;
    return Mix(c.Extra(0, Color(0.1f, 0.1f, 0.12f)), fill, engine::Mathf::Clamp01((edge - 0.035f) * 40.0f));
}

Color Continents(const Ctx& c, const Vector3& n) {
    const float sea = 0.9f + 0.15f * Fbm(n * 4.0f, c.look.seed + 1, 2);
    Color out = Scale(c.look.base, sea);
    const float land = Fbm(n * 1.7f, c.look.seed);
    const Color green = Scale(c.look.lines, 0.85f + 0.3f * Fbm(n * 6.0f, c.look.seed + 2, 2));
    out = Mix(out, green, engine::Mathf::Clamp01((land - 0.52f) * 30.0f));
    // Its threshold lies above that of the land, so this colour appears only well inside a
    // continent, and it fades out between 0.3 and 0.55 of height, keeping it near the equator.
    out = Mix(out, c.Extra(0, Color(0.85f, 0.75f, 0.45f)),
              engine::Mathf::Clamp01((land - 0.62f) * 30.0f) * engine::Mathf::Clamp01((0.55f - std::fabs(n.y)) * 4.0f));
    // The white caps come last and cover sea and land alike.
    return Mix(out, Color::White(), engine::Mathf::Clamp01((std::fabs(n.y) - 0.86f) * 30.0f));
}

Color Plain(const Ctx& c, const Vector3&) { return c.look.base; }

// The one list of pattern names: Knows, Patterns and the painting methods all read it, so a new
// pattern needs just an entry here. It is built on first use.
const std::map<std::string, PatternFn>& Table() {
    static const std::map<std::string, PatternFn> table = {
        {"plain", Plain},         {"seams", Seams},       {"stripes", Stripes},      {"melon", Melon},
        {"curve", Tennis},        {"segments", Segments}, {"pentagons", Pentagons},  {"swirl", Swirl},
        {"blotches", Blotches},   {"stitches", Denim},    {"dots", Dots},            {"flames", Flames},
        {"cracks", Cracks},       {"stars", Galaxy},      {"mirror_tiles", MirrorTiles}, {"circle_8", EightBall},
        {"iris", Eyeball},        {"facets", Facets},     {"rainbow_bands", RainbowBands}, {"star", Star},
        {"laurel", Laurel},       {"wings", Wings},       {"leather", Leather},      {"net", Net},
        {"cup", Trophy},          {"rings", Rings},       {"bolts", Bolts},          {"hangers", Hangers},
        {"harlequin", Harlequin}, {"continents", Continents}};
    return table;
}

}  // namespace

const std::vector<std::string>& BallPainter::Patterns() {
    // Collected once, in alphabetical order because the map is sorted; the returned reference
    // stays valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& [name, fn] : Table()) v.push_back(name);
        return v;
    }();
    return names;
}

bool BallPainter::Knows(const std::string& pattern) { return Table().count(pattern) != 0; }

// Expects n to be of unit length, as the patterns take angles and heights straight from its
// components.
Color BallPainter::ColorAt(const BallLook& look, const Vector3& n) {
    auto it = Table().find(look.pattern);
    const Ctx ctx{look};
    return it != Table().end() ? it->second(ctx, n) : look.base;
}

// Unrolls the sphere into a picture, longitude across and polar angle down, as opaque RGBA rows of
// four bytes per pixel.
std::vector<uint8_t> BallPainter::PaintPixels(const BallLook& look, int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Looked up once for the whole picture, not for each pixel.
    auto it = Table().find(look.pattern);
    const Ctx ctx{look};
    for (int row = 0; row < height; ++row) {
        // Row 0 is the top of the picture: the sphere's upper pole.
        const float theta = (static_cast<float>(row) + 0.5f) / static_cast<float>(height) * kPi;
        for (int col = 0; col < width; ++col) {
            // Samples the middle of the pixel: in a picture 4 wide the columns stand for 45, 135,
            // 225 and 315 degrees.
            const float phi = (static_cast<float>(col) + 0.5f) / static_cast<float>(width) * kTau;
            const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            const Color c = it != Table().end() ? it->second(ctx, n) : look.base;
            uint8_t* p = &rgba[(static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)) * 4];
            // Clamped before the conversion, since a value outside 0 to 255 would not fit the
            // byte.
            p[0] = static_cast<uint8_t>(std::lround(engine::Mathf::Clamp01(c.r) * 255.0f));
            p[1] = static_cast<uint8_t>(std::lround(engine::Mathf::Clamp01(c.g) * 255.0f));
            p[2] = static_cast<uint8_t>(std::lround(engine::Mathf::Clamp01(c.b) * 255.0f));
            p[3] = 255;
        }
    }
    return rgba;
}

std::vector<uint8_t> BallPainter::PaintPortrait(const BallLook& look, int size) {
    size = std::max(1, size);
    // Filled with zeros, so pixels the ball does not touch stay fully transparent.
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    auto it = Table().find(look.pattern);
    const Ctx ctx{look};
    // The ball turned so that its pattern reads from the front: tipped towards
    // the viewer and turned a little, as the shop shows a ball in the hand.
    constexpr float kTip = 0.42f, kTurn = 0.5f;  // radians
    // Takes a normal as the viewer sees it to the matching place on the ball: the tip is applied
    // first, then the turn.
    const glm::mat3 turn(glm::rotate(glm::mat4(1.0f), kTurn, Vector3(0, 1, 0)) *
                         glm::rotate(glm::mat4(1.0f), kTip, Vector3(1, 0, 0)));
    const Vector3 light = glm::normalize(Vector3(-0.45f, 0.6f, 0.66f));
    constexpr float kRadius = 0.47f;  // of the picture's width: a little room for the edge
    constexpr int kSamples = 3;       // per pixel and axis, for clean edges
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Position in ball radii. The picture's edge lies at 0.5 / 0.47, about 1.06,
                    // so the ball fills 94% of the width.
                    const float x = ((static_cast<float>(col) + (static_cast<float>(sx) + 0.5f) / kSamples) /
                                         static_cast<float>(size) - 0.5f) / kRadius;
                    const float y = ((static_cast<float>(row) + (static_cast<float>(sy) + 0.5f) / kSamples) /
                                         static_cast<float>(size) - 0.5f) / kRadius;
                    const float d2 = x * x + y * y;
                    // A sample beside the ball adds neither colour nor coverage.
                    if (d2 >= 1.0f) continue;
                    const Vector3 view(x, y, std::sqrt(1.0f - d2));  // the surface's normal towards the viewer
                    const Vector3 n = glm::normalize(turn * view);
                    const Color c = it != Table().end() ? it->second(ctx, n) : look.base;
                    // Lit with the normal towards the viewer, not the turned one, so light and
                    // highlight stay in place however the pattern is turned.
                    const float diffuse = std::max(0.0f, glm::dot(view, light));
                    const float shine = std::pow(std::max(0.0f, glm::dot(glm::reflect(-light, view), Vector3(0, 0, 1))), 24.0f);
                    const float k = 0.38f + 0.72f * diffuse;
                    // Each sample is capped before averaging, so a highlight brighter than white
                    // cannot outweigh its neighbours. The light factor runs from 0.38 in shadow to
                    // 1.1 facing the light.
                    r += std::min(1.0f, c.r * k + shine * 0.3f + look.emission.r);
                    g += std::min(1.0f, c.g * k + shine * 0.3f + look.emission.g);
                    b += std::min(1.0f, c.b * k + shine * 0.3f + look.emission.b);
                    a += 1.0f;
                }
            if (a <= 0.0f) continue;
            uint8_t* p = &rgba[(static_cast<size_t>(row) * static_cast<size_t>(size) + static_cast<size_t>(col)) * 4];
            // Divided by the samples that hit the ball, not by all nine, so edge pixels keep their
            // full colour and only alpha shows the partial cover: 3 hits of 9 give an alpha of 85.
            p[0] = static_cast<uint8_t>(std::lround(engine::Mathf::Clamp01(r / a) * 255.0f));
            p[1] = static_cast<uint8_t>(std::lround(engine::Mathf::Clamp01(g / a) * 255.0f));
            p[2] = static_cast<uint8_t>(std::lround(engine::Mathf::Clamp01(b / a) * 255.0f));
            p[3] = static_cast<uint8_t>(std::lround(a / (kSamples * kSamples) * 255.0f));
        }
    }
    return rgba;
}

// The painting function holds its own copy of the look, because it can run after the caller's look
// is gone.
std::shared_ptr<engine::Texture> BallPainter::Paint(const BallLook& look, int width, int height) {
    // A match shows a few balls of the catalogue: each is painted once a ball of it is made.
    auto texture = engine::Texture::Deferred(
        width, height, [look, width, height] { return PaintPixels(look, width, height); }, false);
    texture->name = "Ball " + look.id;
    // The left and right edges of the picture are the same meridian, so repeating lets filtering
    // blend across the join.
    texture->wrapMode = engine::TextureWrapMode::Repeat;
    texture->keepPixels = false;  // only the renderer reads a ball's picture
    return texture;
}

}  // namespace Korvane::Zintaro
