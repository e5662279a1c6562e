#pragma once
// A shared library opened at run time instead of linked (desktop builds): for libraries whose own
// dependencies would cost every start while few runs use them. Libraries are never closed, since
// threads they started may outlive any one user.

#include <dlfcn.h>

#include <initializer_list>
#include <string>

namespace aha {

// Opens the first of `files` that loads and returns its handle; null when none does, with `why`
// holding the loader's reason. Any thread.
inline void* OpenSharedLibrary(std::initializer_list<const char*> files, std::string& why) {
    for (const char* file : files) {
        if (void* lib = dlopen(file, RTLD_NOW | RTLD_LOCAL)) return lib;
    }
    const char* reason = dlerror();
    why = reason ? reason : "not found";
    return nullptr;
}

// Points `fn` at `symbol` in `lib`. On a miss, leaves `fn` null and, if `error` is still empty,
// sets it to "<library> has no <symbol>", so the first miss is the one reported.
template <typename Fn>
bool ResolveSymbol(void* lib, const char* library, const char* symbol, Fn& fn, std::string& error) {
    fn = reinterpret_cast<Fn>(dlsym(lib, symbol));
    if (!fn && error.empty()) error = std::string(library) + " has no " + symbol;
    return fn != nullptr;
}

}  // namespace aha
