// The runtime's services beyond the callback, received once when the runtime loads the module.
#include "externals/framework/Framework.h"

namespace kes::ext {
namespace {

external::HostServices* s_services = nullptr;

}  // namespace

external::HostServices* hostServices() {
    return s_services;
}

}  // namespace kes::ext

extern "C" __attribute__((visibility("default"))) void kesAttachHost(external::HostServices* services) {
    kes::ext::s_services = services;
}
