/*
 * Holds the global gravity and one layer matrix shared by all callers, and passes raycasts to the
 * current world. The matrix is stored twice, as a cell per layer pair and as bit masks per
 * interaction, and both forms change together. Layer numbers are checked in the public functions,
 * before they reach the matrix, which indexes and shifts by them unchecked.
 */
#include "engine/physics/Physics.h"

#include <array>

#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsLayerSettings.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Vector3 Physics::gravity{0.0f, -9.81f, 0.0f};

namespace {

struct Matrix {
    // Symmetric: cells[a][b] and cells[b][a] hold the same value, so callers may pass the layers
    // in either order.
    std::array<std::array<LayerInteraction, Layers::kCount>, Layers::kCount> cells{};
    // masks[interaction][layer]: bit L set when `layer` meets L that way.
    std::array<std::array<uint32_t, Layers::kCount>, 3> masks{};
    uint64_t revision = 1;

    Matrix() { Reset(); }
    void Reset() {
        for (auto& row : cells) row.fill(LayerInteraction::Collide);
        for (auto& m : masks) m.fill(0);
        masks[static_cast<int>(LayerInteraction::Collide)].fill(~0u);
        ++revision;
    }
    void Set(int a, int b, LayerInteraction v) {
        const LayerInteraction old = cells[a][b];
        // Setting the same value again leaves the revision alone, so worlds have no reason to
        // re-filter their pairs.
        if (old == v) return;
        cells[a][b] = cells[b][a] = v;
        auto& from = masks[static_cast<int>(old)];
        auto& to = masks[static_cast<int>(v)];
        // Moving layers 3 and 5 from Collide to Ignore clears bit 5 of layer 3 and bit 3 of layer
        // 5 in the Collide masks, then sets both in the Ignore masks.
        from[a] &= ~(1u << b);
        from[b] &= ~(1u << a);
        to[a] |= 1u << b;
        to[b] |= 1u << a;
        ++revision;
    }
};

Matrix& TheMatrix() {
    static Matrix m;
    return m;
}

bool ValidLayer(int l) { return l >= 0 && l < Layers::kCount; }

}  // namespace

LayerInteraction Physics::GetLayerInteraction(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return LayerInteraction::Ignore;
    return TheMatrix().cells[a][b];
}

void Physics::SetLayerInteraction(int a, int b, LayerInteraction interaction) {
    if (ValidLayer(a) && ValidLayer(b)) TheMatrix().Set(a, b, interaction);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    SetLayerInteraction(a, b, ignore ? LayerInteraction::Ignore : LayerInteraction::Collide);
}

void Physics::ResetLayerInteractions() { TheMatrix().Reset(); }

uint32_t Physics::InteractionMask(int layer, LayerInteraction interaction) {
    if (!ValidLayer(layer)) return 0;
    return TheMatrix().masks[static_cast<int>(interaction)][layer];
}

uint64_t Physics::matrixRevision() { return TheMatrix().revision; }

bool Physics::LoadLayerSettings(std::string_view resourcePath) {
    const auto settings = Resources::Load<PhysicsLayerSettings>(resourcePath);
    if (!settings) return false;
    settings->Apply();
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, bool hitTriggers) {
    PhysicsWorld* world = PhysicsWorld::CurrentOrNull();
    // Without a world the call is never made, and hit keeps what the caller put there.
    return world && world->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

}  // namespace engine
