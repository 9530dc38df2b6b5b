#pragma once

#include <filesystem>

namespace platform {

/// A library loaded at run time. It is never unloaded, so its functions stay valid for the life of the process.
class SharedLibrary {
public:
    /// Loads exactly this file, never one from a search path. Throws std::runtime_error with the loader's reason.
    explicit SharedLibrary(const std::filesystem::path& path);

    /// An exported function, or null if there is none of that name.
    template <class Function>
    Function* find(const char* name) const {
        return reinterpret_cast<Function*>(findSymbol(name));
    }

private:
    void* findSymbol(const char* name) const;

    void* m_handle;
};

}  // namespace platform
