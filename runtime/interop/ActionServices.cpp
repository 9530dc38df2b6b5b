#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "runtime/foundation/text/CharMap.h"
#include "runtime/interop/InteropHost.h"
#include "runtime/interop/Services.h"
#include "runtime/interop/ValueTransfer.h"

namespace pardo::interop::services {
namespace {

/// The commands that ops run by number.
namespace command {
constexpr int kDoMethod = 40;
constexpr int kCallMethod = 76;
constexpr int kPrepareForInsert = 80;
constexpr int kUpdateFiles = 85;
constexpr int kDeleteRecord = 101;
constexpr int kClearAll = 120;
constexpr int kClearClass = 123;
constexpr int kOkMessage = 140;
constexpr int kWorkingMessage = 143;
constexpr int kCloseWorking = 146;
constexpr int kSetMainFile = 160;
constexpr int kRedraw = 220;
constexpr int kFileOperations[] = {60, 61, 62, 64, 65, 66};
constexpr int kPrepareModes = 3;
constexpr int kMessageKinds = 3;
}  // namespace command

bool run(CommandRequest request) {
    return interopHost().runDerivedCommand(request);
}

int16_t runCommand(int number, std::vector<std::string> parameters = {}) {
    return run({number, std::move(parameters), {}}) ? 1 : 0;
}

std::string textArgument(const Arguments& arguments, size_t index) {
    return inboundText(callbackText(arguments.p[index]));
}

/// A command whose options are the op's byte arguments from `first` on, and whose text is the argument after them.
int16_t runWithOptions(const Arguments& arguments, int number, size_t first, size_t count) {
    CommandRequest request{number, {textArgument(arguments, first + count)}, {}};
    for (size_t option = 0; option < count; ++option) request.options[option] = arguments.p[first + option] != 0;
    return run(std::move(request)) ? 1 : 0;
}

/// The named 32-bit values that externals share, newest first. Names compare byte for byte.
class ExtensionValueStore {
public:
    struct Entry {
        std::string name;
        int32_t value = 0;
    };

    Entry* find(std::string_view name) {
        const auto found = std::ranges::find(m_entries, name, &Entry::name);
        return found == m_entries.end() ? nullptr : &*found;
    }
    void add(std::string_view name, int32_t value) { m_entries.insert(m_entries.begin(), {std::string(name), value}); }
    /// Removes the newest of that name, which uncovers an older one.
    void remove(const Entry& entry) { m_entries.erase(m_entries.begin() + (&entry - m_entries.data())); }

private:
    std::vector<Entry> m_entries;
};

ExtensionValueStore& extensionValues() {
    static ExtensionValueStore values;
    return values;
}

}  // namespace

bool& unloadRequested() {
    static bool requested = false;
    return requested;
}

int16_t testFlag(const Arguments&) {
    return interopHost().flag() ? 1 : 0;
}

int16_t fileOperation(const Arguments& arguments) {
    const int16_t kind = arguments.word(0);
    if (kind < 0 || static_cast<size_t>(kind) >= std::size(command::kFileOperations)) return 0;
    const std::optional<ItemRef> item = resolveFieldNumber(arguments.frame, arguments.word(1));
    CommandRequest request{command::kFileOperations[kind], {item ? interopHost().itemName(*item) : std::string()}, {}};
    request.options[0] = arguments.p[2] != 0;
    request.options[1] = arguments.p[3] != 0;
    return run(std::move(request)) ? 1 : 0;
}

int16_t prepare(const Arguments& arguments) {
    const int16_t mode = arguments.word(0);
    if (mode < 0 || mode >= command::kPrepareModes) return 0;
    return runCommand(command::kPrepareForInsert + mode);
}

int16_t update(const Arguments&) {
    return runCommand(command::kUpdateFiles);
}

int16_t deleteRecord(const Arguments&) {
    return runCommand(command::kDeleteRecord);
}

int16_t addWorking(const Arguments& arguments) {
    interopHost().addWorking(arguments.word(0));
    return 0;
}

int16_t closeWorking(const Arguments&) {
    runCommand(command::kCloseWorking);
    return 0;
}

int16_t redraw(const Arguments& arguments) {
    CommandRequest request{command::kRedraw, {}, {}};
    request.options[0] = arguments.p[0] != 0;
    run(std::move(request));
    return 0;
}

int16_t requestUnload(const Arguments&) {
    unloadRequested() = true;
    return 0;
}

int16_t testForCancel(const Arguments&) {
    return interopHost().userBroke() ? 1 : 0;
}

int16_t systemTask(const Arguments&) {
    interopHost().runPendingEvents();
    return 0;
}

int16_t clear(const Arguments& arguments) {
    const std::string name = textArgument(arguments, 0);
    if (name.empty()) return runCommand(command::kClearAll), 0;
    runCommand(command::kClearClass, {name});
    return 0;
}

int16_t setMainFile(const Arguments& arguments) {
    runCommand(command::kSetMainFile, {textArgument(arguments, 0)});
    return 0;
}

int16_t pushSequence(const Arguments& arguments) {
    runCommand(command::kDoMethod, {textArgument(arguments, 0)});
    return 0;
}

int16_t showMessage(const Arguments& arguments) {
    const int16_t kind = arguments.word(0);
    if (kind < 0 || kind >= command::kMessageKinds) return 0;
    return runWithOptions(arguments, command::kOkMessage + kind, 1, 3);
}

int16_t showWorking(const Arguments& arguments) {
    runWithOptions(arguments, command::kWorkingMessage, 0, 4);
    return 0;
}

int16_t callProcedure(const Arguments& arguments) {
    const std::optional<ItemRef> item = resolveFieldNumber(arguments.frame, arguments.word(1));
    std::vector<std::string> parameters{textArgument(arguments, 0)};
    if (item) parameters.push_back(interopHost().itemName(*item));
    runCommand(command::kCallMethod, std::move(parameters));
    return 0;
}

int16_t packageId(const Arguments& arguments) {
    if (auto* slot = arguments.pointer<int16_t>(0)) *slot = arguments.frame.rowNumber;
    return 0;
}

int16_t designRecord(const Arguments& arguments) {
    if (auto* slot = arguments.pointer<unsigned char*>(0)) *slot = arguments.frame.designRecord;
    return 0;
}

int16_t extensionValue(const Arguments& arguments) {
    namespace record = external::extension_record;
    auto* bytes = arguments.pointer<unsigned char>(0);
    if (!bytes) return 0;
    const std::string_view name(reinterpret_cast<const char*>(bytes + record::kName), bytes[record::kNameLength]);
    int16_t request = 0;
    int32_t value = 0;
    std::memcpy(&request, bytes + record::kRequest, sizeof request);
    std::memcpy(&value, bytes + record::kValue, sizeof value);
    ExtensionValueStore& values = extensionValues();
    ExtensionValueStore::Entry* entry = values.find(name);
    bool done = entry != nullptr;
    switch (request) {
        case record::Get:
            if (entry) value = entry->value;
            break;
        case record::Set:
            if (entry) entry->value = value;
            break;
        case record::Add:
            values.add(name, value);
            done = true;
            break;
        case record::Remove:
            if (entry) values.remove(*entry);
            value = 0;
            break;
        default: done = false; break;
    }
    const int16_t flag = done ? 1 : 0;
    std::memcpy(bytes + record::kValue, &value, sizeof value);
    std::memcpy(bytes + record::kDone, &flag, sizeof flag);
    return 0;
}

namespace {

template <class T>
T readAt(const unsigned char* bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

template <class T>
void writeAt(unsigned char* bytes, size_t offset, T value) {
    std::memcpy(bytes + offset, &value, sizeof value);
}

/// The query of a window-object record: the class name and the library before its first ".".
WindowObjectQuery queryOf(const unsigned char* bytes) {
    namespace record = external::window_record;
    const std::string name =
        inboundText({reinterpret_cast<const char*>(bytes + record::kName), bytes[record::kNameLength]});
    WindowObjectQuery query;
    const size_t dot = name.find('.');
    query.className = dot == std::string::npos ? name : name.substr(dot + 1);
    if (dot != std::string::npos) {
        query.library = name.substr(0, dot);
        std::ranges::transform(query.library, query.library.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
    query.countItems = readAt<int16_t>(bytes, record::kRequest) == record::ItemCount;
    query.field = readAt<int16_t>(bytes, record::kField);
    query.objectRecord = (readAt<int32_t>(bytes, record::kValue) & record::kObjectRecordOption) != 0;
    return query;
}

void writeDescription(unsigned char* bytes, const WindowObjectQuery& query) {
    namespace record = external::window_record;
    const int16_t reference = query.dataName ? fieldRefTable().fieldRefForItem(*query.dataName) : int16_t(0);
    writeAt(bytes, record::kField, reference);
    const std::string name = query.name.substr(0, external::info_record::kMaxName);
    bytes[record::kNameLength] = static_cast<unsigned char>(name.size());
    std::memcpy(bytes + record::kName, name.data(), name.size());
    writeAt(bytes, record::kKind, query.kind);
    for (size_t side = 0; side < query.defined.size(); ++side)
        writeAt(bytes, record::kLeft + side * sizeof(int16_t), query.defined[side]);
    writeAt(bytes, record::kValue, query.value);
    for (size_t side = 0; side < query.shown.size(); ++side)
        writeAt(bytes, record::kRectangle + side * sizeof(int32_t), query.shown[side]);
    writeAt(bytes, record::kTextColour, query.textColour);
    writeAt(bytes, record::kBackground, query.background);
    writeAt(bytes, record::kFrameColour, query.frameColour);
    writeAt(bytes, record::kFontSize, query.fontSize);
}

}  // namespace

int16_t windowObjectInfo(const Arguments& arguments) {
    namespace record = external::window_record;
    auto* bytes = arguments.pointer<unsigned char>(0);
    if (!bytes) return 0;
    const int16_t request = readAt<int16_t>(bytes, record::kRequest);
    if (request != record::FieldInformation && request != record::ItemCount) return 0;
    WindowObjectQuery query = queryOf(bytes);
    if (!interopHost().describeWindowObject(query)) return 0;
    if (query.countItems)
        writeAt(bytes, record::kItemCount, query.itemCount);
    else
        writeDescription(bytes, query);
    writeAt<uint16_t>(bytes, record::kDone, 1);
    return 0;
}

int16_t printerSetup(const Arguments& arguments) {
    // One block, the runtime's, which the next call replaces: the external reads it and does not free it.
    static std::unique_ptr<external::MemoryBlock, decltype(&std::free)> s_settings{nullptr, &std::free};
    auto* slot = arguments.pointer<external::MemoryBlock*>(0);
    if (!slot) return 0;
    *slot = nullptr;
    std::vector<uint8_t> settings;
    if (!interopHost().printerSettings(settings)) return 0;
    auto* block = static_cast<external::MemoryBlock*>(std::malloc(external::kMemoryBlockHeader + settings.size()));
    if (!block) throw std::bad_alloc();
    block->length = static_cast<uint32_t>(settings.size());
    std::memcpy(block->bytes, settings.data(), settings.size());
    s_settings.reset(block);
    *slot = block;
    return 0;
}

/// Text on its way out of the server passes the cursor's outbound map and then the runtime's; text on its way in
/// passes the runtime's inbound map and then the cursor's.
int16_t convertCharacters(const Arguments& arguments) {
    enum Answer : int16_t { Converted = 0, NoBuffer = 5, NoCursor = -2, NoSuchDirection = -3 };
    enum Direction : int16_t { FromServer = 1, ToServer = 2 };
    std::string probe;
    if (!interopHost().mapThroughSqlCursor(probe, true)) return NoCursor;
    auto* buffer = arguments.pointer<char>(0);
    if (!buffer) return NoBuffer;
    const int16_t direction = arguments.word(2);
    if (direction != FromServer && direction != ToServer) return NoSuchDirection;
    std::string text(buffer, static_cast<size_t>(std::max<int32_t>(arguments.number(1), 0)));
    const auto throughRuntime = [&text](const CharMap& map) {
        map.convertBuffer(MutableBytes(reinterpret_cast<uint8_t*>(text.data()), text.size()));
    };
    if (direction == FromServer) {
        interopHost().mapThroughSqlCursor(text, true);
        throughRuntime(outboundMap());
    } else {
        throughRuntime(inboundMap());
        interopHost().mapThroughSqlCursor(text, false);
    }
    std::memcpy(buffer, text.data(), text.size());
    return Converted;
}

int16_t runScript(const Arguments& arguments) {
    constexpr size_t kMaxMessage = 255;
    std::string message;
    const int16_t result = interopHost().runMethodText(textArgument(arguments, 0), message);
    // The buffer takes a message of a length byte's size and its zero.
    if (auto* buffer = arguments.pointer<char>(1); buffer && !message.empty()) {
        message.resize(std::min(message.size(), kMaxMessage));
        std::memcpy(buffer, message.c_str(), message.size() + 1);
    }
    return result;
}

/// A help file, a command of its viewer and the command's data: 1 shows a context, 257 and 261 look for a keyword.
int16_t help(const Arguments& arguments) {
    constexpr int16_t kShowContext = 1;
    constexpr int16_t kKeywordSearches[] = {257, 261};
    constexpr size_t kLongestKeyword = 80;
    constexpr int16_t kUnknownCommand = -1;
    const int16_t command = arguments.word(1);
    std::string data;
    if (command == kShowContext) {
        data = std::to_string(arguments.number(2));
    } else if (std::ranges::find(kKeywordSearches, command) != std::end(kKeywordSearches)) {
        if (const char* keyword = arguments.pointer<const char>(2))
            data = inboundText({keyword, ::strnlen(keyword, kLongestKeyword)});
    } else {
        return kUnknownCommand;
    }
    const char* file = arguments.pointer<const char>(0);
    (void)interopHost().showHelp(file ? inboundText(file) : std::string(), static_cast<uint32_t>(command), data);
    return 0;
}

}  // namespace pardo::interop::services
