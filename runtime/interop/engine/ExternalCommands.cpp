#include "runtime/interop/engine/ExternalCommands.h"

#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/interop/DllRegistry.h"
#include "runtime/interop/Services.h"
#include "runtime/interop/engine/EngineInteropHost.h"
#include "runtime/interop/engine/ExternalFunctions.h"
#include "runtime/interop/engine/ObjectFieldCalls.h"
#include "runtime/interop/engine/PluginPictures.h"
#include "runtime/interop/engine/ResidentMessages.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/scope/ExternalsRegistry.h"

namespace pardo::interop {
namespace {

constexpr CommandNumber kFirstDllCommand = 51;
constexpr CommandNumber kLastDllCommand = 55;
constexpr CommandNumber kCallRoutine = 78;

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
    LineParameters parameters(line, scope);
    CallFrame frame;
    frame.scope = scope;
    frame.parameters = &parameters;
    frame.statusItem = line.getValue(scope);
    const auto id = static_cast<uint32_t>(line.getCallNumber(scope));
    execution().commandFlag = dllRegistry().callById(id, external::Message::Execute, frame) == 0;
    return result_code::kGoOn;
}

/// What a DLL-call command does with a function text, and without one.
struct DllCommand {
    CommandNumber command;
    external::Message message;
    CallKind kind;
    enum class Without { NotCalled, UnloadResident, UnloadOthers } without;
};

constexpr DllCommand kDllCommands[] = {
    {51, external::Message::Execute, CallKind::Plain, DllCommand::Without::NotCalled},
    {52, external::Message::Initialise, CallKind::Resident, DllCommand::Without::NotCalled},
    {53, external::Message::Unload, CallKind::Resident, DllCommand::Without::UnloadResident},
    {54, external::Message::Initialise, CallKind::Plain, DllCommand::Without::NotCalled},
    {55, external::Message::Unload, CallKind::Plain, DllCommand::Without::UnloadOthers},
    {kCallRoutine, external::Message::Execute, CallKind::Plain, DllCommand::Without::NotCalled},
};

/// The function text: the first part of the line's parameter, evaluated and upper-cased.
std::string functionText(const CommandLine& line, const ItemScope& scope) {
    Value value;
    line.getValueParameter(0, scope, value, true);
    CountedString scratch;
    std::string text(value.peekText(scratch));
    const size_t open = text.find('(');
    if (open != std::string::npos) text.resize(open);
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

/// Inside a reversible block, a load is undone as the block is reversed: the same text hears message 2 in the same
/// kind.
void undoLoadOnReversal(const std::string& text, CallKind kind, const ItemScope& scope) {
    MethodInstance* instance = MethodInstance::fromScope(scope);
    if (!instance) return;
    instance->addUndoRecord([text, kind] {
        CallFrame frame;
        (void)dllRegistry().callByName({text, external::Message::Unload, &frame, false, kind, nullptr});
    });
}

int16_t callDllCommand(CommandLine& line, const ItemScope& scope, const DllCommand& command) {
    const std::string text = functionText(line, scope);
    int16_t result = kNotCalled;
    if (!text.empty()) {
        LineParameters parameters(line, scope);
        CallFrame frame;
        frame.scope = scope;
        frame.parameters = &parameters;
        if (command.command == kCallRoutine) frame.statusItem = line.getValue(scope);
        result = dllRegistry().callByName({text, command.message, &frame, true, command.kind, nullptr});
        if (result == 0 && command.message == external::Message::Initialise) {
            undoLoadOnReversal(text, command.kind, scope);
            if (command.kind == CallKind::Resident) externalsLoaded() = true;
        }
    } else if (command.without == DllCommand::Without::UnloadResident) {
        dllRegistry().unloadAll(false, true, false);
        result = 0;
    } else if (command.without == DllCommand::Without::UnloadOthers) {
        dllRegistry().unloadAll(true, false, false);
        result = 0;
    }
    if (result >= result_code::kFirstErrorNumber) return result;
    execution().commandFlag = result == 0;
    return result_code::kGoOn;
}

int16_t interopCommands(CommandLine& line, const ItemScope& scope) {
    if (line.command() == command::kExternalCall) return callExternalCommand(line, scope);
    const auto* command = std::ranges::find(kDllCommands, line.command(), &DllCommand::command);
    execution().commandFlag = false;
    if (command == std::end(kDllCommands)) return result_code::kGoOn;
    return callDllCommand(line, scope, *command);
}

constexpr CommandRow kExternalCommands[] = {
    {kFirstDllCommand, kLastDllCommand, interopCommands},
    {kCallRoutine, kCallRoutine, interopCommands},
    {command::kExternalCall, command::kExternalCall, interopCommands},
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
    static ExternalFunctionsHost functions;
    Service<EvaluationHost>::install(&functions);
    static ObjectFieldCalls objectFields;
    static PluginPictures pluginPictures;
    static ResidentMessageHook residentMessages;
    Service<WindowMessageHook>::install(&residentMessages);
    registerExternals(DllRegistry::externalFolderPath());
}

void registerExternals(const std::filesystem::path& folder) {
    DllRegistry& registry = dllRegistry();
    registry.setFolders(folder, host().programFolder() / "lib");
    registry.scanExternals(folder);
    registry.numberEntries();
    publishNames(registry);
}

std::vector<std::filesystem::path> startupLibraries(const std::filesystem::path& folder) {
    constexpr TextId kLibraryExtensionText{440};
    constexpr size_t kMaxExtension = 15;
    const auto lower = [](std::string text) {
        std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    std::string wanted = lower(std::string(resourceText(kLibraryExtensionText).substr(0, kMaxExtension)));
    if (!wanted.starts_with('.')) wanted.insert(0, 1, '.');
    std::vector<std::filesystem::path> libraries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && lower(entry.path().extension().string()) == wanted)
            libraries.push_back(entry.path());
    std::ranges::sort(libraries);
    return libraries;
}

void unloadExternals(bool all) {
    dllRegistry().unloadAll(true, true, all);
    if (all) dllRegistry().unloadObjects();
    services::unloadRequested() = false;
    forgetLastEntryAddress();
    externalsLoaded() = false;
}

void registerExternalCommands() {
    static bool registered = false;
    if (std::exchange(registered, true)) return;
    command_table::registerFamily(kExternalCommands);
}

}  // namespace pardo::interop
