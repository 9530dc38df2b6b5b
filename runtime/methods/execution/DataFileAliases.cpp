#include "runtime/methods/execution/DataFileAliases.h"

#include <algorithm>
#include <charconv>
#include <list>
#include <string>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"

namespace pardo {

namespace {

constexpr CommandNumber kOpenAlias = 167;
constexpr int16_t kDataFilesLocked = 1437;
constexpr CommandNumber kRemoveAlias = 168;
constexpr int32_t kFirstIdentifier = 0x3FFFF000;
constexpr int32_t kLastIdentifier = 0x3FFFFFFE;
constexpr int16_t kFirstSlot = 1;
constexpr int16_t kLastSlot = 400;
/// Only so many characters of the slot's text are read.
constexpr size_t kSlotDigits = 15;

/// Oldest first; a node stays where it is while others come and go.
std::list<DataFileAlias>& aliases() {
    static std::list<DataFileAlias> list;
    return list;
}

std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& character : upper) character = upperChar(character);
    return upper;
}

std::list<DataFileAlias>::iterator findAlias(std::string_view name) {
    return std::ranges::find_if(aliases(), [&](const DataFileAlias& alias) { return alias.name.view() == name; });
}

bool ownedByAlias(const DataFileHandle* handle) {
    return std::ranges::any_of(aliases(), [&](const DataFileAlias& alias) { return alias.dataFile == handle; });
}

/// The class goes from the data client, and the data file closes unless something closed it already. A client that
/// has stopped took both along.
void release(const DataFileAlias& alias) {
    const RecordContext* current = RecordContext::current();
    if (!current || &current->client() != alias.client) return;
    alias.client->removeClass(alias.scope, alias.identifier);
    if (alias.client->isOpenDataFile(alias.dataFile)) alias.client->closeDataFile(*alias.dataFile);
}

/// The next piece of the command's text: up to the first "," of what remains or, where no comma remains, its first
/// "/". A path may so hold "/" wherever a comma follows it.
std::string_view nextPiece(std::string_view& rest) {
    size_t cut = rest.find(',');
    if (cut == std::string_view::npos) cut = rest.find('/');
    const std::string_view piece = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    return piece;
}

/// The slot number of its text: 1 when there is none, nothing when it is no whole number from 1 to 400.
std::optional<int16_t> slotOf(std::string_view text) {
    text = text.substr(0, kSlotDigits);
    if (text.empty()) return kFirstSlot;
    int slot = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), slot);
    if (error != std::errc() || end != text.data() + text.size() || slot < kFirstSlot || slot > kLastSlot)
        return std::nullopt;
    return static_cast<int16_t>(slot);
}

struct AliasRequest {
    std::string name;
    std::string path;
    std::string className;
    int16_t slot = kFirstSlot;
};

/// The alias, the data file's path, the file class's name and the slot of the command's text.
ErrorCode readRequest(std::string_view text, AliasRequest& request) {
    request.name = upperCase(nextPiece(text));
    request.path = nextPiece(text);
    request.className = nextPiece(text);
    const std::optional<int16_t> slot = slotOf(nextPiece(text));
    if (!slot) return alias_error::kBadSlot;
    request.slot = *slot;
    return request.path.empty() ? alias_error::kNoPath : ErrorCode::None;
}

/// A file that cannot be opened as it is is tried again read-only; null when neither works.
DataFileHandle* openAliasedFile(DataClient& client, const std::string& path) {
    DataFileHandle* handle = nullptr;
    if (client.openDataFile(handle, path) == DataFileError::None) return handle;
    if (client.openDataFile(handle, path, {}, {.readOnly = true}) == DataFileError::None) return handle;
    return nullptr;
}

/// Gives the alias the file's class of that name and checks that the slot is one of its indexed fields; the alias
/// goes again when it is not. False when the file has no such class.
ErrorCode aliasClass(RecordContext& context, const ItemScope& scope, const AliasRequest& request,
                     DataFileHandle& handle, bool& found) {
    found = handle.dataFile().findClassByName(context, request.className, NameCase::Ignore) != nullptr;
    (void)context.takeError();
    if (!found) return ErrorCode::None;
    (void)removeDataFileAlias(request.name);
    int32_t identifier = 0;
    DataClient& client = context.client();
    if (const ErrorCode error = addDataFileAlias(scope, request.name, client, handle, request.slot, identifier);
        error != ErrorCode::None)
        return error;
    const bool attached = client.setClassName(scope, identifier, request.className) == DataFileError::None &&
                          client.setClassDataFile(scope, identifier, &handle, true);
    const bool indexed = attached && isIndexedField(context, ItemRef(scope, identifier, request.slot));
    (void)context.takeError();
    if (indexed) return ErrorCode::None;
    (void)removeDataFileAlias(request.name);
    return alias_error::kBadSlot;
}

/// Opens a data file and one of its classes under an alias; the flag says whether it worked, and a reversible block
/// removes the alias again.
int16_t openAliasCommand(CommandLine& line, const ItemScope& scope) {
    ExecutionState& state = execution();
    state.commandFlag = false;
    // No file joins while the application keeps its data files to itself.
    if (RecordContext* context = RecordContext::current(); context && context->client().holdsExclusiveUse())
        return kDataFilesLocked;
    Value parameter;
    line.getValueParameter(0, scope, parameter, true);
    AliasRequest request;
    if (const ErrorCode error = readRequest(parameter.textPointer(), request); error != ErrorCode::None)
        return static_cast<int16_t>(error);
    RecordContext* context = RecordContext::current();
    DataFileHandle* handle = context ? openAliasedFile(context->client(), request.path) : nullptr;
    if (!handle) return result_code::kGoOn;
    bool found = false;
    const ErrorCode error = aliasClass(*context, scope, request, *handle, found);
    if (!found || error != ErrorCode::None) {
        DataClient& client = context->client();
        if (client.isOpenDataFile(handle) && !ownedByAlias(handle)) client.closeDataFile(*handle);
        return static_cast<int16_t>(error);
    }
    if (MethodInstance* instance = MethodInstance::fromScope(scope))
        instance->addUndoRecord([name = request.name]() { (void)removeDataFileAlias(name); });
    state.commandFlag = true;
    return result_code::kGoOn;
}

int16_t removeAliasCommand(CommandLine& line, const ItemScope& scope) {
    Value parameter;
    line.getValueParameter(0, scope, parameter, true);
    execution().commandFlag = removeDataFileAlias(upperCase(parameter.textPointer()));
    return result_code::kGoOn;
}

constexpr CommandRow kAliasCommands[] = {
    {kOpenAlias, kOpenAlias, openAliasCommand},
    {kRemoveAlias, kRemoveAlias, removeAliasCommand},
};

}  // namespace

ErrorCode addDataFileAlias(const ItemScope& scope, std::string_view name, DataClient& client, DataFileHandle& dataFile,
                           int16_t slot, int32_t& identifier) {
    identifier = kFirstIdentifier;
    while (std::ranges::any_of(aliases(), [&](const DataFileAlias& alias) { return alias.identifier == identifier; })) {
        if (identifier == kLastIdentifier) return alias_error::kNoFreeIdentifier;
        ++identifier;
    }
    aliases().push_back({CountedString(name), &dataFile, identifier, slot, scope, &client});
    return ErrorCode::None;
}

bool removeDataFileAlias(std::string_view name) {
    const auto alias = findAlias(name);
    if (alias == aliases().end()) return false;
    const DataFileAlias removed = *alias;
    aliases().erase(alias);
    release(removed);
    return true;
}

void removeDataFileAliasesOf(const Library* library) {
    std::list<DataFileAlias> removed;
    for (auto alias = aliases().begin(); alias != aliases().end();) {
        const auto next = std::next(alias);
        if (!library || alias->scope.library == library) removed.splice(removed.end(), aliases(), alias);
        alias = next;
    }
    for (const DataFileAlias& alias : removed) release(alias);
}

ErrorCode readDataFileAlias(std::string_view name, const Value& key, int field, Value& result) {
    const auto alias = name.empty() ? aliases().begin() : findAlias(name);
    RecordContext* current = RecordContext::current();
    if (alias == aliases().end() || !current) {
        result.clear();
        return alias_error::kNoSuchAlias;
    }
    RecordContext& context = *current;
    const ItemRef slotField(alias->scope, alias->identifier, alias->slot);
    const DataFileError found = context.findByIndex(slotField, Wait::Yes, &key);
    if (found == DataFileError::KeyFound) {
        context.getItemValue(ItemRef(alias->scope, alias->identifier, static_cast<int16_t>(field)), DataType::AsStored,
                             kNoSubtype, result);
        result.makeOwned();
    } else {
        result.clear();
    }
    (void)context.takeError();
    return ErrorCode::None;
}

void registerDataFileAliasCommands() {
    command_table::registerFamily(kAliasCommands);
}

}  // namespace pardo
