/*
 * Gives each render pass a printable name and sums a profile's per-pass GPU times and fragment
 * counts.
 */
#include "engine/render/RenderBackend.h"

namespace engine {

const char* RenderPassName(RenderPass pass) {
    switch (pass) {
    case RenderPass::Scene: return "scene";
    case RenderPass::Effects: return "effects";
    case RenderPass::Canvas: return "canvas";
    case RenderPass::Text: return "text";
    case RenderPass::Upload: return "upload";
    }
    // Reached for a value outside the enumerators; without a default case, compilers can warn of
    // an unnamed pass.
    return "?";
}

double FrameProfile::totalGpuMs() const {
    double sum = 0.0;
    for (double ms : gpuMs) sum += ms;
    return sum;
}

long long FrameProfile::totalFragments() const {
    long long sum = 0;
    for (long long n : fragments) sum += n;
    return sum;
}

}  // namespace engine
