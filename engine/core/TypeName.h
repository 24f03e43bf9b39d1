#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

namespace engine {

// The class name of T with its namespaces joined by dots ("Korvane.Zintaro.GameManager"),
// the form the game's log texts use.
template <class T> std::string FullTypeName() {
    int status = 0;
    char* raw = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    const std::string demangled = status == 0 && raw ? raw : typeid(T).name();
    std::free(raw);
    std::string name;
    name.reserve(demangled.size());
    for (size_t i = 0; i < demangled.size(); ++i) {
        if (demangled[i] == ':' && i + 1 < demangled.size() && demangled[i + 1] == ':') {
            name.push_back('.');
            ++i;
        } else {
            name.push_back(demangled[i]);
        }
    }
    return name;
}

// The class name of T without its namespaces ("GameManager").
template <class T> std::string ShortTypeName() {
    std::string full = FullTypeName<T>();
    const size_t dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace engine
