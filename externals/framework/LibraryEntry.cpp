// The library entry of every external: the module's hooks at load and at process exit.
#include <dlfcn.h>

#include "externals/framework/Framework.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/log/Log.h"

namespace kes::ext {

__attribute__((weak)) const LibraryHooks& libraryHooks() {
    static const LibraryHooks none;
    return none;
}

namespace {

constexpr int kEntryTraceLevel = 1;

void traceEntry(const char* text, intptr_t instance) {
    if (!isTracing(kEntryTraceLevel)) return;
    CKesObject::write(moduleName(), moduleName(), __LINE__, kUnnamedFunction, traceType(kEntryTraceLevel), kLibraryCode,
                      text, reinterpret_cast<const void*>(instance));
}

/// Runs the attach hook when the module is loaded and the detach hook when the process ends: a module is never
/// unloaded, so the end of its static objects is the end of the process.
class LibraryEntry {
public:
    LibraryEntry() {
        traceEntry("Process attach (%x)", moduleInstance());
        const auto attach = libraryHooks().processAttach;
        m_attached = !attach || attach();
        if (!m_attached) traceEntry("Cannot initialize library.", moduleInstance());
    }
    LibraryEntry(const LibraryEntry&) = delete;
    LibraryEntry& operator=(const LibraryEntry&) = delete;
    ~LibraryEntry() {
        traceEntry("Process detach (%x)", moduleInstance());
        const auto detach = libraryHooks().processDetach;
        if (detach && !detach()) traceEntry("Cannot cleanup library.", moduleInstance());
    }

    bool attached() const { return m_attached; }

private:
    bool m_attached = false;
};

LibraryEntry& libraryEntry() {
    static LibraryEntry entry;
    return entry;
}

/// Made while the module loads, so that the attach hook runs then.
[[maybe_unused]] const LibraryEntry& s_loaded = libraryEntry();

}  // namespace

bool moduleAttached() {
    return libraryEntry().attached();
}

intptr_t moduleInstance() {
    static const intptr_t instance = [] {
        Dl_info info{};
        if (!dladdr(reinterpret_cast<const void*>(&moduleInstance), &info) || !info.dli_fname) return intptr_t{0};
        // The module is loaded already; this only finds its handle, which the loader keeps for the process.
        return reinterpret_cast<intptr_t>(dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD));
    }();
    return instance;
}

}  // namespace kes::ext
