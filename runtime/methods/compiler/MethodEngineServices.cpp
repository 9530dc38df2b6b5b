#include "runtime/methods/compiler/MethodEngineServices.h"

#include "runtime/foundation/core/Service.h"

namespace pardo {

template <class Interface>
void MethodEngineServices::installIfFree(Interface& implementation) {
    Interface* previous = Service<Interface>::install(&implementation);
    if (previous) {
        Service<Interface>::install(previous);
        return;
    }
    m_uninstall.emplace_back([] { Service<Interface>::install(nullptr); });
}

MethodEngineServices::MethodEngineServices() {
    installIfFree<ClassLibraries>(m_classLibraries);
    installIfFree<LibraryHost>(m_libraryHost);
}

MethodEngineServices::~MethodEngineServices() {
    for (const auto& uninstall : m_uninstall) uninstall();
}

}  // namespace pardo
