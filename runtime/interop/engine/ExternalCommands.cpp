#include "runtime/interop/engine/ExternalCommands.h"

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/interop/DllRegistry.h"
#include "runtime/interop/engine/EngineInteropHost.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/scope/ExternalsRegistry.h"

namespace pardo::interop {
namespace {

constexpr CommandNumber kFirstDllCommand = 51;
constexpr CommandNumber kLastDllCommand = 55;

/// The parameters of an external command's line: part 1 names the external, part k + 1 is parameter k. Each is
/// evaluated when it is read, so the external sees the values as they are then.
class LineParameters final : public CallParameters {
public:
    LineParameters(const CommandLine& line, const ItemScope& scope)
        : m_parameter(line.getParameter(0, false)), m_scope(scope) {}

    int count() const override { return std::max(0, parameterPartCount(m_parameter.bytes) - 1); }

    void read(int parameter, Value& value) override {
        value.setText("");
        const std::optional<Calculation> part = partOf(parameter);
        if (!part || static_cast<int>(part->kind) > static_cast<int>(CalculationKind::ItemReference)) return;
        evaluator().evaluateParameter(currentItems(), m_scope, *part, value);
        value.makeOwned();
    }

    std::optional<ItemRef> item(int parameter) const override {
        const std::optional<Calculation> part = partOf(parameter);
        if (!part || part->kind != CalculationKind::ItemReference) return std::nullopt;
        ItemRef named = ItemRef::fromTokens(m_scope, part->tokens);
        if (named.isEmpty()) return std::nullopt;
        return named;
    }

private:
    std::optional<Calculation> partOf(int parameter) const {
        if (parameter < 1 || parameter > count()) return std::nullopt;
        return evaluator().findParameterPart(parameter + 1, m_parameter.bytes);
    }

    Parameter m_parameter;
    ItemScope m_scope;
};

int16_t callExternalCommand(CommandLine& line, const ItemScope& scope) {
    execution().commandFlag = false;
    DllFunction* entry = dllRegistry().findById(static_cast<uint32_t>(line.getCallNumber(scope)), Numbering::Palette);
    if (!entry) return result_code::kGoOn;
    LineParameters parameters(line, scope);
    CallFrame frame;
    frame.scope = scope;
    frame.parameters = &parameters;
    frame.statusItem = line.getValue(scope);
    execution().commandFlag = entry->call(external::Message::Execute, frame) == 0;
    return result_code::kGoOn;
}

/// Commands 51 to 55 call plain library functions; this runtime reaches libraries only as externals.
int16_t externalCommands(CommandLine& line, const ItemScope& scope) {
    if (line.command() == command::kExternalCall) return callExternalCommand(line, scope);
    execution().commandFlag = false;
    return result_code::kGoOn;
}

constexpr CommandRow kExternalCommands[] = {
    {kFirstDllCommand, kLastDllCommand, externalCommands},
    {command::kExternalCall, command::kExternalCall, externalCommands},
};

/// The names that the method language gives the numbered entries.
void publishNames(const DllRegistry& registry) {
    ExternalsRegistry& names = externalsRegistry();
    for (const auto& entry : registry.entries()) {
        if (entry->numbering == Numbering::Palette)
            names.addCommand({static_cast<int32_t>(entry->id), entry->commandName, std::nullopt});
        else if (entry->numbering == Numbering::FunctionList)
            names.addFunction({static_cast<int32_t>(entry->id), entry->commandName, std::nullopt});
    }
}

}  // namespace

void startExternals() {
    static bool started = false;
    if (std::exchange(started, true)) return;
    static EngineInteropHost host;
    Service<InteropHost>::install(&host);
    registerExternals(DllRegistry::externalFolder());
}

void registerExternals(const std::filesystem::path& folder) {
    DllRegistry& registry = dllRegistry();
    registry.scanExternals(folder);
    registry.numberEntries();
    publishNames(registry);
}

void registerExternalCommands() {
    static bool registered = false;
    if (std::exchange(registered, true)) return;
    command_table::registerFamily(kExternalCommands);
}

}  // namespace pardo::interop
