/*
 * Loads SDL2 once, on first use, and returns the same function table from then on.
 */
#include "engine/platform/sdl/SdlLibrary.h"

#include "engine/core/SharedLibrary.h"

namespace engine {

const SdlLibrary& SdlLibrary::Get() {
    static const SdlLibrary sdl =
        ZINTARO_LIBRARY_OPEN(SdlLibrary, ZINTARO_SDL_FUNCTIONS, "libSDL2", "libSDL2-2.0.so.0", "libSDL2.so");
    return sdl;
}

}  // namespace engine
