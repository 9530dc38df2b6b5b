#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace platform {

SharedLibrary::SharedLibrary(const std::filesystem::path& path)
    : m_handle(::dlopen(std::filesystem::absolute(path).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    if (!m_handle) throw std::runtime_error(::dlerror());
}

void* SharedLibrary::findSymbol(const char* name) const {
    return ::dlsym(m_handle, name);
}

}  // namespace platform
