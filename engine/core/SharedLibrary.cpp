/*
 * Opens the first candidate library that loads and looks up symbols in it, keeping the first
 * failure as text for error().
 */
#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names) {
    std::string tried;
    for (const char* name : names) {
        handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle_) return;
        if (!tried.empty()) tried += ", ";
        tried += name;
    }
    error_ = "none of " + tried + " could be loaded";
    // dlerror describes the latest failure, so the reason given belongs to the last name tried.
    if (const char* why = dlerror()) error_ += std::string(" (") + why + ")";
}

void* SharedLibrary::Symbol(const char* name) {
    if (!handle_) return nullptr;
    dlerror();
    void* address = dlsym(handle_, name);
    // Later missing symbols leave the first message in place.
    if (!address && error_.empty()) error_ = std::string("the library has no ") + name;
    return address;
}

}  // namespace engine
