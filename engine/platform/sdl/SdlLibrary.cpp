#include "engine/platform/sdl/SdlLibrary.h"

#include "engine/core/SharedLibrary.h"

namespace engine {

const SdlLibrary& SdlLibrary::Get() {
    static const SdlLibrary sdl = [] {
        SdlLibrary s;
        static SharedLibrary library({"libSDL2-2.0.so.0", "libSDL2.so"});
        bool bound = library.ok();
#define ZINTARO_SDL_BIND(name) bound = bound && library.Bind(s.name, #name);
        ZINTARO_SDL_FUNCTIONS(ZINTARO_SDL_BIND)
#undef ZINTARO_SDL_BIND
        if (!bound) s.error = "libSDL2 can't be used: " + library.error();
        return s;
    }();
    return sdl;
}

}  // namespace engine
