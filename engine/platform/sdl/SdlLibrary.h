#pragma once
#include <SDL.h>

#include <string>

#include "engine/core/SharedLibrary.h"

namespace engine {

#define ZINTARO_SDL_FUNCTIONS(X)                                                                                  \
    X(SDL_GetError) X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_GetTicks64) X(SDL_PollEvent)    \
    X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_SetWindowTitle) X(SDL_SetWindowSize) X(SDL_GetWindowSize)     \
    X(SDL_GetWindowSizeInPixels) X(SDL_SetWindowPosition) X(SDL_SetWindowFullscreen) X(SDL_GetWindowBordersSize) \
    X(SDL_GetDisplayUsableBounds) X(SDL_StartTextInput) X(SDL_StopTextInput) X(SDL_SetTextInputRect)            \
    X(SDL_GL_SetAttribute) X(SDL_GL_GetAttribute) X(SDL_GL_CreateContext) X(SDL_GL_DeleteContext)                \
    X(SDL_GL_MakeCurrent) X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow) X(SDL_GL_GetDrawableSize)               \
    X(SDL_NumJoysticks) X(SDL_IsGameController) X(SDL_GameControllerOpen) X(SDL_GameControllerClose)             \
    X(SDL_GameControllerName) X(SDL_GameControllerGetAttached) X(SDL_GameControllerHasRumble)                    \
    X(SDL_GameControllerRumble) X(SDL_NumHaptics) X(SDL_HapticOpen) X(SDL_HapticClose) X(SDL_HapticName)         \
    X(SDL_HapticRumbleSupported) X(SDL_HapticRumbleInit) X(SDL_HapticRumblePlay) X(SDL_HapticRumbleStop)    \
    X(SDL_GameControllerGetJoystick) X(SDL_JoystickInstanceID) X(SDL_GetWindowPosition) X(SDL_GetNumVideoDisplays) X(SDL_GetDisplayBounds) \
    X(SDL_SetWindowIcon) X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_FreeSurface) X(SDL_GetModState)

// libSDL2, opened when the first window or game controller is: a headless run
// never loads it, nor the fifty-odd libraries it brings. Calls go through
// Sdl(), once SdlLibrary::Get().ok() has been checked.
struct SdlLibrary {
    ZINTARO_LIBRARY_POINTERS(ZINTARO_SDL_FUNCTIONS)
    std::string error;  // why it can't be used; empty when it can

    bool ok() const { return error.empty(); }
    // Loaded once; every call after the first answers at once.
    static const SdlLibrary& Get();
};

inline const SdlLibrary& Sdl() { return SdlLibrary::Get(); }

}  // namespace engine
