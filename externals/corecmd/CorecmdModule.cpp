// The module as a whole: its record and the library that it loads while it is loaded.
#include <dlfcn.h>

#include "Corecmd.h"
#include "base/srcpool/ModuleInfo.h"

KES_MODULE_INFO(.description = "Core commands", .fileName = "corecmd.so", .group = kes::kGroupExternal);

namespace corecmd {
namespace {

constexpr const char* kOdbcInstaller = "libodbcinst.so.2";

void* s_odbcInstaller = nullptr;

/// A missing installer is no failure: only the command that needs it fails.
bool attach() {
    s_odbcInstaller = dlopen(kOdbcInstaller, RTLD_NOW | RTLD_LOCAL);
    return true;
}

}  // namespace

void* odbcInstaller() {
    return s_odbcInstaller;
}

}  // namespace corecmd

// The installer stays loaded until the process ends, as the module does.
KES_EXTERNAL_HOOKS(corecmd::attach, nullptr);
