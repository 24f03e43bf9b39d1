#pragma once
#include <initializer_list>
#include <string>

namespace engine {

// A shared library opened while the game runs, for a dependency that only some
// runs need (the network client, the sound device): a run that never uses it
// never pays for loading it and everything it pulls in. Once opened it stays
// loaded until the process ends.
class SharedLibrary {
public:
    // Opens the first of `names` (file names as the dynamic loader finds them) that loads.
    explicit SharedLibrary(std::initializer_list<const char*> names);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool ok() const { return handle_ != nullptr; }
    // What went wrong first: the library that could not be opened, or the missing symbol.
    const std::string& error() const { return error_; }

    // Points `function` at the library's `name`; false (and error() set) when it has none.
    template <class F> bool Bind(F*& function, const char* name) {
        function = reinterpret_cast<F*>(Symbol(name));
        return function != nullptr;
    }

private:
    void* Symbol(const char* name);
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace engine

// A table of a library's functions, from an X-macro list of their names
// (`#define FUNCTIONS(X) X(foo) X(bar)`): ZINTARO_LIBRARY_POINTERS(FUNCTIONS)
// declares a pointer member per function, typed as the header declares it, and
// ZINTARO_LIBRARY_BIND(library, table, FUNCTIONS) points each at the library's
// symbol, true when every one was found (library.error() says which was not).
// ZINTARO_LIBRARY_OPEN(TYPE, FUNCTIONS, "what", "libfoo.so.1", ...) opens the
// first of the file names that loads and returns a TYPE (a table with a
// `std::string error` member) with every function bound, or with `error`
// saying why it can't be used. Call it once, to initialise a static.
#define ZINTARO_LIBRARY_POINTER_(name) decltype(&::name) name = nullptr;
#define ZINTARO_LIBRARY_POINTERS(FUNCTIONS) FUNCTIONS(ZINTARO_LIBRARY_POINTER_)
#define ZINTARO_LIBRARY_BIND_(name) bound = bound && library_.Bind(table_.name, #name);
#define ZINTARO_LIBRARY_BIND(library, table, FUNCTIONS)        \
    [](::engine::SharedLibrary& library_, auto& table_) {      \
        bool bound = library_.ok();                            \
        FUNCTIONS(ZINTARO_LIBRARY_BIND_)                       \
        return bound;                                          \
    }(library, table)
#define ZINTARO_LIBRARY_OPEN(TYPE, FUNCTIONS, WHAT, ...)                                            \
    [] {                                                                                           \
        TYPE table_;                                                                               \
        static ::engine::SharedLibrary library_({__VA_ARGS__});                                    \
        if (!ZINTARO_LIBRARY_BIND(library_, table_, FUNCTIONS))                                    \
            table_.error = std::string(WHAT) + " can't be used: " + library_.error();              \
        return table_;                                                                             \
    }()
