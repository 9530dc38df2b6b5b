/*
 * Puts the method engine's objects into the service slots that are still free, and empties those
 * slots again on destruction.
 */
#include "runtime/methods/compiler/MethodEngineServices.h"

#include "runtime/foundation/core/Service.h"

namespace pardo {

template <class Interface>
void MethodEngineServices::installIfFree(Interface& implementation) {
    // install() hands back the former object, so a taken slot is noticed after the fact and
    // restored at once.
    Interface* previous = Service<Interface>::install(&implementation);
    if (previous) {
        Service<Interface>::install(previous);
        return;
    }
    m_uninstall.emplace_back([] { Service<Interface>::install(nullptr); });
}

MethodEngineServices::MethodEngineServices(DataClient& client) : m_itemNames(client) {
    installIfFree<ClassLibraries>(m_classLibraries);
    installIfFree<LibraryHost>(m_libraryHost);
    installIfFree<CalculationText>(m_calculationText);
    installIfFree<Evaluator>(m_evaluator);
    installIfFree<ParameterCompiler>(m_compiler);
    installIfFree<ItemNames>(m_itemNames);
}

// Runs before the members are destroyed, so no slot is left pointing to one of them.
MethodEngineServices::~MethodEngineServices() {
    for (const auto& uninstall : m_uninstall) uninstall();
}

}  // namespace pardo
