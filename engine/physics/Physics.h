#pragma once
#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

struct RaycastHit;

// How the colliders of two layers meet. Trigger: their overlaps are reported
// as trigger enters and exits, with no contact response.
enum class LayerInteraction : uint8_t { Collide, Trigger, Ignore };

// The global physics settings shared by every PhysicsWorld: gravity and the
// symmetric layer collision matrix, and queries on the current world.
class Physics {
public:
    // Metres per second squared; read by the current world before each step.
    static Vector3 gravity;

    static constexpr int AllLayers = -1;
    // Every layer but "Ignore Raycast" (2).
    static constexpr int DefaultRaycastLayers = ~(1 << 2);

    static LayerInteraction GetLayerInteraction(int layerA, int layerB);
    // Out-of-range layers are ignored.
    static void SetLayerInteraction(int layerA, int layerB, LayerInteraction interaction);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB) {
        return GetLayerInteraction(layerA, layerB) == LayerInteraction::Ignore;
    }
    // Every pair collides again.
    static void ResetLayerInteractions();
    // Bit L is set when `layer` meets layer L with `interaction`.
    static uint32_t InteractionMask(int layer, LayerInteraction interaction);
    // Bumped by every change of the matrix, so worlds re-filter their pairs.
    static uint64_t matrixRevision();

    // Names the layers and fills the matrix from the designer file at the
    // resource path ("physics/Layers" is data/physics/Layers.json). False, with
    // the faults logged by file and field, when the file is missing or faulty;
    // the settings are then left as they were.
    static bool LoadLayerSettings(std::string_view resourcePath = "physics/Layers");

    // The nearest collider on `layerMask` hit by the ray, in the current
    // PhysicsWorld; false when nothing is hit or no world exists. Triggers are
    // skipped unless `hitTriggers`.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers, bool hitTriggers = false);
};

}  // namespace engine
