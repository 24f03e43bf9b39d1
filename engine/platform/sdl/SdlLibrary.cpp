#include "engine/platform/sdl/SdlLibrary.h"

#include "engine/core/SharedLibrary.h"

namespace engine {

const SdlLibrary& SdlLibrary::Get() {
    static const SdlLibrary sdl = [] {
        SdlLibrary s;
        static SharedLibrary library({"libSDL2-2.0.so.0", "libSDL2.so"});
        const bool bound = ZINTARO_LIBRARY_BIND(library, s, ZINTARO_SDL_FUNCTIONS);
        if (!bound) s.error = "libSDL2 can't be used: " + library.error();
        return s;
    }();
    return sdl;
}

}  // namespace engine
