#pragma once
#include <cstdint>
#include <memory>

namespace engine {

// What a renderer backend keeps on the GPU for a mesh or a texture. The CPU
// object owns it through a GpuSlot; the backend re-uploads when the object's
// version has moved on since the upload, or when another backend uploaded it.
struct GpuResource {
    virtual ~GpuResource() = default;
};

struct GpuSlot {
    std::shared_ptr<GpuResource> resource;
    uint64_t version = 0;         // the object's version at upload
    const void* backend = nullptr;  // who uploaded it
};

}  // namespace engine
