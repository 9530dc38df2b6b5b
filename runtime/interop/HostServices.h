#pragma once

#include "base/protocol/HostServices.h"

namespace pardo::interop {

/// The services that loaded modules receive (`external::kAttachHostExport`). They serve as the callback does: on the
/// runtime's thread, inside an entry call that has met no fatal error; anywhere else they decline. A fatal error met
/// while serving waits, like the callback's, until the entry has returned.
external::HostServices& hostServices();

/// Hands the services to a module just loaded, when it asks for them.
void attachHostServices(void* moduleHandle);

}  // namespace pardo::interop
