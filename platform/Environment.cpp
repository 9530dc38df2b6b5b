#include "platform/Environment.h"

#include <dlfcn.h>

#include <cstdlib>

namespace platform {
namespace {

/// SpiderMonkey exports a setenv() and an unsetenv() that a linker may prefer to the C library's weak ones, and that
/// crash when it was loaded after the C library. Asking the loader finds the ones that work, in either order.
template <class Function>
Function* loaded(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

std::string environmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

bool setEnvironmentVariable(const std::string& name, const std::string& value) {
    return loaded<int(const char*, const char*, int)>("setenv")(name.c_str(), value.c_str(), /*overwrite=*/1) == 0;
}

bool removeEnvironmentVariable(const std::string& name) {
    return loaded<int(const char*)>("unsetenv")(name.c_str()) == 0;
}

}  // namespace platform
