#pragma once

#include <functional>
#include <vector>

#include "runtime/methods/calculation/MethodCalculationText.h"
#include "runtime/methods/compiler/KeywordUpgrade.h"
#include "runtime/methods/evaluation/CompiledCalculation.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/methods/names/MethodItemNames.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"

namespace pardo {

/// The objects through which the method engine answers the interfaces of the layers below it. Each is installed only
/// where no other object serves that interface yet: once the application shell exists it installs its own, which
/// hands these members on to the engine's. For as long as it lives; it takes back what it installed.
class MethodEngineServices {
public:
    /// The client holds the definitions that names are looked up in; it outlives this object.
    explicit MethodEngineServices(DataClient& client);
    MethodEngineServices(const MethodEngineServices&) = delete;
    MethodEngineServices& operator=(const MethodEngineServices&) = delete;
    ~MethodEngineServices();

private:
    template <class Interface>
    void installIfFree(Interface& implementation);

    ScopeClassLibraries m_classLibraries;
    MethodLibraryHost m_libraryHost;
    MethodCalculationText m_calculationText;
    MethodEvaluator m_evaluator;
    CalculationCompiler m_compiler;
    MethodItemNames m_itemNames;
    std::vector<std::function<void()>> m_uninstall;
};

}  // namespace pardo
