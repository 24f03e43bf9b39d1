/*
 * Keeps a mesh's arrays, bounds and version consistent and builds new meshes from existing ones.
 * MarkChanged ends each path that fills or recolours a mesh here: it refits the bounds, then
 * raises the version that backends compare with their upload. RecalculateNormals blends face
 * normals over shared vertices, while Flattened splits the vertices to give each triangle its own
 * normal. Combine merges placed parts once per detail level, and ForScreenHeight later picks among
 * those levels.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <iterator>

namespace engine {

// Vertices shared by several triangles end up with a blended normal. Triangles with an index out
// of range are skipped, as are one or two leftover indices at the end.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0.0f));
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // The cross product's length is twice the area: larger faces weigh more.
        const Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) n = Vec::Normalized(n);
    MarkChanged();
}

// Leaves the version alone, so after an edit MarkChanged is the one to call.
void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
    // lies away from it.
    bounds_.min = bounds_.max = vertices[0];
    for (const auto& v : vertices) {
        bounds_.min = glm::min(bounds_.min, v);
        bounds_.max = glm::max(bounds_.max, v);
    }
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    ++version_;
}

void Mesh::SetColor(Color color) {
    colors.assign(vertices.size(), color);
    MarkChanged();
    for (const auto& lod : lods) lod->SetColor(color);
}

const Mesh& Mesh::ForScreenHeight(float fraction) const {
    const Mesh* pick = this;
    // The loop runs on after a match so that the coarsest fitting level wins: 0.05 picks lods[0],
    // 0.02 passes both limits and ends on lods[1]. A null level keeps the pick before it.
    for (size_t i = 0; i < lods.size() && i < std::size(kLodScreenHeights); ++i)
        if (fraction < kLodScreenHeights[i] && lods[i]) pick = lods[i].get();
    return *pick;
}

std::shared_ptr<Mesh> Mesh::Flattened() const {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    const bool hasColors = colors.size() == vertices.size();
    const bool hasUv = uv.size() == vertices.size();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const uint32_t idx[3] = {triangles[i], triangles[i + 1], triangles[i + 2]};
        const Vector3 n = Vec::Normalized(
            glm::cross(vertices[idx[1]] - vertices[idx[0]], vertices[idx[2]] - vertices[idx[0]]));
        for (uint32_t k : idx) {
            // Pushed before the vertex, so the current size is the index the vertex is about to
            // get.
            m->triangles.push_back(static_cast<uint32_t>(m->vertices.size()));
            m->vertices.push_back(vertices[k]);
            m->normals.push_back(n);
            if (hasColors) m->colors.push_back(colors[k]);
            if (hasUv) m->uv.push_back(uv[k]);
        }
    }
    m->MarkChanged();
    return m;
}

bool Mesh::Validate(std::string* why) const {
    auto fail = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (triangles.size() % 3 != 0) return fail("the index count is not a multiple of 3");
    if (!normals.empty() && normals.size() != vertices.size()) return fail("normals do not match the vertices");
    if (!colors.empty() && colors.size() != vertices.size()) return fail("colors do not match the vertices");
    if (!uv.empty() && uv.size() != vertices.size()) return fail("uv do not match the vertices");
    for (uint32_t i : triangles)
        if (i >= vertices.size()) return fail("an index is out of range");
    return true;
}

namespace {

// The parts' vertices and triangles in one mesh, without stand-ins.
std::shared_ptr<Mesh> CombineParts(const std::vector<CombineInstance>& parts, int lod) {
    auto m = std::make_shared<Mesh>();
    m->name = "Combined";
    for (const auto& part : parts) {
        if (!part.mesh) continue;
        // A part without as many stand-ins as asked for uses its coarsest one.
        const auto& lods = part.mesh->lods;
        const Mesh& src = lod == 0 || lods.empty() ? *part.mesh : *lods[std::min<size_t>(lod, lods.size()) - 1];
        // The part's indices count from its own first vertex, so they shift by what is already in
        // the combined mesh.
        const uint32_t base = static_cast<uint32_t>(m->vertices.size());
        // The inverse transpose keeps normals perpendicular to their surface when the scale
        // differs between axes.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        // A mirroring transform turns the corners' order around; keep the faces outward.
        const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0.0f;
        for (size_t i = 0; i < src.vertices.size(); ++i) {
            m->vertices.push_back(Vector3(part.transform * Vector4(src.vertices[i], 1.0f)));
            m->normals.push_back(i < src.normals.size() ? Vec::Normalized(normalMatrix * src.normals[i])
                                                        : Vector3(0, 1, 0));
            const Color c = i < src.colors.size() ? src.colors[i] : Color::White();
            m->colors.push_back({c.r * part.color.r, c.g * part.color.g, c.b * part.color.b, c.a * part.color.a});
            m->uv.push_back(i < src.uv.size() ? src.uv[i] : Vector2(0.0f));
        }
        for (size_t i = 0; i + 2 < src.triangles.size(); i += 3) {
            m->triangles.push_back(base + src.triangles[i]);
            m->triangles.push_back(base + src.triangles[i + (mirrored ? 2 : 1)]);
            m->triangles.push_back(base + src.triangles[i + (mirrored ? 1 : 2)]);
        }
    }
    m->MarkChanged();
    return m;
}

}  // namespace

// Builds as many coarse levels as the most detailed part list has, so parts with fewer levels
// still appear in each of them.
std::shared_ptr<Mesh> Mesh::Combine(const std::vector<CombineInstance>& parts) {
    auto m = CombineParts(parts, 0);
    size_t levels = 0;
    for (const auto& part : parts)
        if (part.mesh) levels = std::max(levels, part.mesh->lods.size());
    for (size_t lod = 1; lod <= levels; ++lod) {
        auto coarse = CombineParts(parts, static_cast<int>(lod));
        coarse->name = m->name;
        m->lods.push_back(std::move(coarse));
    }
    return m;
}

}  // namespace engine
