#include "runtime/shell/methods/LibraryCommands.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/shell/app/LibraryOpening.h"
#include "runtime/shell/app/OpenByDialog.h"

namespace pardo {
namespace {

constexpr CommandNumber kOpenLibrary = 46;
constexpr CommandNumber kOpenLibraryByDialog = 56;
constexpr CommandNumber kCreateLibrary = 425;
constexpr CommandNumber kCloseLibrary = 426;

/// Option 1 keeps the other libraries open and starts the library without its start-up menu; option 3 starts it
/// without its start-up method.
constexpr int kKeepOthersOption = 1;
constexpr int kNoStartupMethodOption = 3;

constexpr int16_t kEmptyLibraryText = 8115;
constexpr int16_t kOutOfMemory = 1109;

/// Only "," parts a library text: "/" belongs to paths.
constexpr char kPartSeparator = ',';

/// The parts of a library text, taken from its end: the path keeps every separator before them.
struct LibraryText {
    std::string path;
    std::string internalName;
    std::string password;
};

/// Takes the last part off `rest`; nothing is taken when no separator is left.
std::string takeLastPart(std::string& rest) {
    const size_t at = rest.rfind(kPartSeparator);
    if (at == std::string::npos) return {};
    std::string part = rest.substr(at + 1);
    rest.resize(at);
    return part;
}

/// 46 names a library as "path,internal name,password", 425 as "path,internal name"; the later parts may be left out.
LibraryText splitLibraryText(std::string_view text, bool withPassword) {
    LibraryText parts{std::string(text), {}, {}};
    const size_t separators = std::count(text.begin(), text.end(), kPartSeparator);
    if (withPassword && separators >= 2) {
        parts.password = takeLastPart(parts.path);
        for (char& c : parts.password) c = upperChar(c);
    }
    parts.internalName = takeLastPart(parts.path);
    return parts;
}

/// The parts after the library text, evaluated in the calling scope: the start-up method's parameters.
std::vector<Value> startParameters(const CommandLine& line, const ItemScope& scope) {
    std::vector<Value> values;
    const std::optional<Parameter> parts = line.getPartsParameter();
    if (!parts) return values;
    const int count = parameterPartCount(parts->bytes);
    for (int n = 2; n <= count; ++n) {
        const std::optional<ParameterPart> part = findParameterPart(n, parts->bytes);
        if (!part) break;
        const Parameter argument{part->kind, parts->bytes.subspan(part->offset, part->length)};
        Value value;
        evaluator().evaluateParameter(currentItems(), scope, argument.asCalculation(), value);
        value.makeOwned();
        values.push_back(std::move(value));
    }
    return values;
}

LibraryStart startOptions(const CommandLine& line, const ItemScope& scope) {
    return {.installMenu = !line.testOption(kKeepOthersOption),
            .runStartup = !line.testOption(kNoStartupMethodOption),
            .parameters = startParameters(line, scope)};
}

/// Results that the command hands back; any other error goes to the method's error handling.
int16_t finishOpen(int16_t result) {
    execution().commandFlag = result == 0;
    if (result == 0 || result == kOutOfMemory || result == static_cast<int16_t>(LibraryOpenError::NameTaken))
        return result;
    // The error numbers of opening are messages of the runtime's own.
    setRuntimeError(kStandardErrorBase + result);
    return result_code::kGoOn;
}

int16_t openNamedLibrary(CommandLine& line, const ItemScope& scope, bool create) {
    const CountedString text = line.getTextParameter(scope, true);
    if (text.view().empty()) return kEmptyLibraryText;
    const LibraryText parts = splitLibraryText(text.view(), !create);
    LibraryOpenRequest request;
    request.path = parts.path;
    request.create = create;
    request.closeOthers = !line.testOption(kKeepOthersOption);
    request.internalName = parts.internalName;
    request.password = parts.password;
    return finishOpen(openAndStartLibrary(request, startOptions(line, scope)));
}

int16_t openLibraryByDialog(CommandLine& line, const ItemScope& scope) {
    std::string name(line.getTextParameter(scope, true).view());
    const LibraryOpenRequest request{.closeOthers = !line.testOption(kKeepOthersOption)};
    const std::optional<int> result = openAndStartLibraryFromDialog(request, name, startOptions(line, scope));
    if (!result) {
        execution().commandFlag = false;
        return result_code::kGoOn;
    }
    return finishOpen(static_cast<int16_t>(*result));
}

int16_t closeNamedLibrary(CommandLine& line, const ItemScope& scope) {
    closeLibraryNamed(line.getTextParameter(scope, true).view());
    execution().commandFlag = true;
    return result_code::kGoOn;
}

int16_t libraryCommands(CommandLine& line, const ItemScope& scope) {
    switch (line.command()) {
        case kOpenLibrary: return openNamedLibrary(line, scope, false);
        case kCreateLibrary: return openNamedLibrary(line, scope, true);
        case kOpenLibraryByDialog: return openLibraryByDialog(line, scope);
        default: return closeNamedLibrary(line, scope);
    }
}

constexpr CommandRow kLibraryCommands[] = {
    {kOpenLibrary, kOpenLibrary, libraryCommands},
    {kOpenLibraryByDialog, kOpenLibraryByDialog, libraryCommands},
    {kCreateLibrary, kCloseLibrary, libraryCommands},
};

}  // namespace

void registerLibraryCommands() {
    static bool registered = false;
    if (std::exchange(registered, true)) return;
    command_table::registerFamily(kLibraryCommands);
}

}  // namespace pardo
