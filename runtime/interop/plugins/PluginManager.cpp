/*
 * Loads the component plug-ins of a folder and carries messages between the runtime and the
 * libraries they register. Calls into a module go through callPluginEntry, which notes the running
 * module so that registerLibrary can tie new libraries to it; requests come back through a plain
 * callback that reaches the installed manager. Component values are routed by the library and
 * component numbers in their header, while menu, focus, activation and paint messages go to the
 * front library. Answers come back in the block that is passed, so the blocks and the bytes they
 * point to live on the caller's stack or in its buffers until the call returns.
 */
#include "runtime/interop/plugins/PluginManager.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/desktop/Clipboard.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/interop/plugins/PluginHost.h"

namespace pardo::interop {
namespace {

namespace plugin = external::plugin;
using plugin::Message;

constexpr TextId kPluginFolderText{332};
constexpr std::string_view kModuleExtension = ".so";
/// The runtime's own interface module, which shares the folder and is never a plug-in. Compared byte for byte.
constexpr std::string_view kInterfaceModule = "ZARN2UI.so";
// The extension counts towards this length: a stem of 12 characters with ".so" just fits.
constexpr size_t kLongestFileName = 15;
/// Byte 1 of a component value is its library, bytes 2 and 3 its component.
/// A component value keeps its library's number in byte 1 and its component's in bytes 2 and 3, where a picture
/// keeps its kind and sub-kind.
constexpr size_t kLibraryByte = 1;
constexpr size_t kComponentByte = 2;
// The shortest value that has both numbers. Code that reads bytes 1 to 3 has to test the size
// against this first.
constexpr size_t kValueHeader = 4;

// The callback has no parameter that could name a manager, so it finds its manager here.
PluginManager* s_installed = nullptr;

/// The callback that plug-ins are handed.
int16_t requestCallback(int16_t request, void* block) {
    return s_installed ? s_installed->handlePluginRequest(request, block) : 0;
}

// Low byte first: bytes 2 and 3 of 0x02 and 0x01 give 0x0102, which is 258. The caller guarantees
// at least kValueHeader bytes. A high byte of 0x80 or more gives a negative number.
int16_t componentOfValue(std::span<const uint8_t> value) {
    return static_cast<int16_t>(value[kComponentByte] | (value[kComponentByte + 1] << 8));
}

/// A buffer for a plug-in to fill; its block is the C allocation that request 6 grows.
struct OwnedBuffer {
    plugin::PluginBuffer buffer{};
    OwnedBuffer() = default;
    // Not copyable, because two copies would free the same block.
    OwnedBuffer(const OwnedBuffer&) = delete;
    OwnedBuffer& operator=(const OwnedBuffer&) = delete;
    ~OwnedBuffer() { std::free(buffer.block); }
    std::vector<uint8_t> bytes() const {
        // Copies the bytes out, so the result stays valid after the destructor has freed the
        // block. A plug-in that filled in nothing gives an empty vector.
        if (!buffer.block || !buffer.data) return {};
        return {buffer.data, buffer.data + buffer.size};
    }
};

/// Codes of the events other than input that plug-ins hear of.
constexpr std::pair<int, int16_t> kEventCodes[] = {{2, 4},  {3, 5},  {4, 1},   {16, 3},
                                                   {17, 2}, {24, 9}, {25, 10}, {46, 7}};
constexpr int kActivationCode = 22;
constexpr int kActivationSubCode = 41;
constexpr int kKeyCode = 4;
constexpr int kPointerCodes[] = {9, 13};
constexpr int16_t kPluginKey = 6;
constexpr int16_t kPluginPointer = 21;
// The same number that kEventCodes gives for runtime code 4, so a plug-in hears both events as
// code 1.
constexpr int16_t kPluginActivation = 1;
constexpr int16_t kPluginMenuCommand = 8;
/// The runtime events that a library may ask for, as the plug-in's codes 11 to 20.
constexpr int kOptionalCodes[plugin::kOptionalEventCount] = {0, 6, 7, 8, 18, 19, 20, 28, 29, 42};
// An optional event's code is this plus its position in kOptionalCodes: runtime code 7 stands at
// position 2 and becomes 13.
constexpr int16_t kFirstOptionalCode = 11;

}  // namespace

// When a number was added twice, the name added first is the one found.
std::string ComponentLibrary::mimeType(uint32_t format) const {
    const auto found = std::ranges::find(formats, format, &Format::number);
    return found == formats.end() ? std::string() : plugin::kMimePrefix + found->name;
}

void ComponentLibrary::addClipboardFormat(uint32_t number, std::string name) {
    if (number != 0) formats.push_back({number, std::move(name)});
}

PluginManager::PluginManager() {
    // The first manager stays the installed one; a second one that is made meanwhile does not
    // replace it.
    if (!s_installed) s_installed = this;
}

PluginManager::~PluginManager() {
    if (s_installed == this) s_installed = nullptr;
}

PluginManager* PluginManager::installed() {
    return s_installed;
}

std::filesystem::path PluginManager::pluginFolder(const std::filesystem::path& externalFolder) {
    return externalFolder / std::string(resourceText(kPluginFolderText));
}

void PluginManager::loadAll(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a folder that is missing or cannot be opened gives an empty range
    // instead of an exception, and no plug-in is loaded.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != kModuleExtension || entry.path().filename() == kInterfaceModule) continue;
        // Names are cut as the registry keeps them; a module whose name was longer then fails to load.
        files.push_back(folder / entry.path().filename().string().substr(0, kLongestFileName));
    }
    // Directory order is unspecified, and load order decides which library ends up in front. If
    // a.so and b.so register one library each, b.so loads last, so its library is the first that
    // findLibrary, findPasteLibrary and callFirst consider.
    std::ranges::sort(files);
    for (const auto& file : files) loadModule(file);
    // Runs only after every module has had its start message. A library that still has no format
    // by then is dropped, but its module stays loaded and listed.
    std::erase_if(m_libraries, [](const auto& library) { return library->formats.empty(); });
}

void PluginManager::loadModule(const std::filesystem::path& path) {
    // RTLD_NOW makes a module with unresolved functions fail here instead of at a later call.
    // RTLD_LOCAL keeps its symbols from resolving those of modules loaded after it.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    auto module = std::make_unique<PluginModule>();
    module->fileName = path.filename().string();
    module->handle = handle;
    // A module that does not export the entry keeps a null pointer here. It stays in the list, but
    // callPluginEntry sends it nothing.
    module->entry = reinterpret_cast<plugin::EntryFunction>(::dlsym(handle, plugin::kEntryName));
    // The list owns the module through a pointer, so its address stays the same as the list grows;
    // each ComponentLibrary keeps that address.
    m_modules.push_back(std::move(module));
    (void)callPluginEntry(*m_modules.back(), Message::Start, pluginHost().mainWindow(), 0);
}

bool PluginManager::callPluginEntry(const PluginModule& module, Message message, intptr_t first,
                                    intptr_t second) const {
    if (!module.entry) return false;
    // The previous caller is kept and put back because calls can nest: a plug-in's request may
    // lead to a call into another module. Without this, what the outer module registers afterwards
    // would be tied to the wrong module or to none.
    const PluginModule* caller = std::exchange(m_calling, &module);
    module.entry(reinterpret_cast<intptr_t>(module.handle), static_cast<int32_t>(message), first, second,
                 requestCallback);
    m_calling = caller;
    return true;
}

void PluginManager::shutdown() {
    broadcast(Message::Closing);
    // Comes after the broadcast, which needs the list. Pointers that findLibrary or
    // findPasteLibrary returned earlier are invalid from here on.
    m_libraries.clear();
}

bool PluginManager::callPlugin(const ComponentLibrary& library, Message message, void* block) const {
    return library.module &&
           callPluginEntry(*library.module, message, library.library, reinterpret_cast<intptr_t>(block));
}

// The first match wins, and the list is newest first. A newer library with component 0 therefore
// hides an older one that names the exact component.
ComponentLibrary* PluginManager::findLibrary(int16_t library, int16_t component) const {
    const auto found = std::ranges::find_if(m_libraries, [&](const auto& entry) {
        return entry->library == library && (entry->component == 0 || entry->component == component);
    });
    return found == m_libraries.end() ? nullptr : found->get();
}

ComponentLibrary* PluginManager::libraryOfValue(std::span<const uint8_t> value) const {
    if (value.size() < kValueHeader) return nullptr;
    // The library number comes from one byte, so values can address only the numbers 0 to 255.
    return findLibrary(value[kLibraryByte], componentOfValue(value));
}

int16_t PluginManager::copyToClipboard(std::span<const uint8_t> value) {
    const std::optional<platform::desktop::ClipboardItem> item = renderForClipboard(value);
    if (!item) return kCopyFailed;
    // An empty MIME type means that the plug-in has already placed the data. Setting the clipboard
    // then would replace what it put there, so this only reports success.
    if (!item->mimeType.empty()) platform::desktop::Clipboard::set({*item});
    return 0;
}

std::optional<platform::desktop::ClipboardItem> PluginManager::renderForClipboard(std::span<const uint8_t> value) {
    ComponentLibrary* library = libraryOfValue(value);
    if (!library) return std::nullopt;
    OwnedBuffer rendered;
    plugin::CopyBlock block{
        .data = value.data(), .size = static_cast<uint32_t>(value.size()), .rendered = &rendered.buffer};
    if (!callPlugin(*library, Message::Copy, &block) || !block.accepted) return std::nullopt;
    // Tested before the format, since a plug-in that placed the data itself need not name one.
    if (block.placedItself) return platform::desktop::ClipboardItem{};
    std::string mimeType = library->mimeType(block.format);
    // A format number that the library has not registered has no MIME type, so the rendering is
    // given up and copyToClipboard reports kCopyFailed.
    if (mimeType.empty()) return std::nullopt;
    return platform::desktop::ClipboardItem{std::move(mimeType), rendered.bytes()};
}

// Library order counts before format order: an older library is asked only when no format of the
// newer ones is available. Within a library, the formats are tried in the order they were added.
std::optional<std::pair<ComponentLibrary*, uint32_t>> PluginManager::findPasteLibrary(bool skip) {
    for (const auto& library : m_libraries) {
        if (skip && library->skipPasteTest) continue;
        for (const ComponentLibrary::Format& format : library->formats) {
            bool available = false;
            // The private and link formats are not looked up on the clipboard by MIME type: the
            // plug-in answers for its private data, the host for the link format.
            if (format.number == plugin::kPrivateFormat) {
                plugin::AnswerBlock answer{};
                available = callPlugin(*library, Message::HasPrivateData, &answer) && answer.answer != 0;
            } else if (format.number == plugin::kLinkFormat) {
                available = pluginHost().hasLinkFormat();
            } else {
                available = platform::desktop::Clipboard::has(library->mimeType(format.number));
            }
            if (available) return std::pair{library.get(), format.number};
        }
    }
    return std::nullopt;
}

int16_t PluginManager::paste(std::vector<uint8_t>& value, int32_t group, int16_t item) {
    // Passing false includes the libraries with skipPasteTest, so a paste can succeed where a
    // search with skip finds nothing.
    const auto found = findPasteLibrary(false);
    if (!found) return kNothingToPaste;
    const auto [library, format] = *found;
    std::vector<uint8_t> handed;
    // Only a directPaste library is handed the clipboard's bytes. Others, and those for which the
    // clipboard gives no data, get a null pointer and size 0.
    if (library->directPaste) handed = platform::desktop::Clipboard::get(library->mimeType(format)).value_or(handed);
    plugin::PasteBlock block{.data = handed.empty() ? nullptr : handed.data(),
                             .size = static_cast<uint32_t>(handed.size()),
                             .group = group,
                             .item = item};
    return handOver(*library, block, value) ? 0 : kPasteRefused;
}

bool PluginManager::handOver(const ComponentLibrary& library, plugin::PasteBlock& block, std::vector<uint8_t>& value) {
    OwnedBuffer target;
    // The target is local to this call, so the callers must not use block.target after the return.
    block.target = &target.buffer;
    if (!callPlugin(library, Message::Paste, &block) || !block.accepted) return false;
    // Replaces the whole value; a plug-in that accepts but leaves the buffer empty makes it empty.
    // After a refusal the value is untouched.
    if (!block.storedItself) value = target.bytes();
    return true;
}

size_t PluginManager::importTypeCount() const {
    size_t count = 0;
    for (const auto& library : m_libraries) count += library->importTypes.size();
    return count;
}

const ComponentLibrary* PluginManager::importTypeOwner(size_t index) const {
    for (const auto& library : m_libraries) {
        if (index < library->importTypes.size()) return library.get();
        // The index runs through the types of all libraries in list order. With libraries of 2 and
        // 3 types, index 3 becomes 1 in the second library, its second type; index 5 is past the
        // end and gives null. An index holds only while the list is unchanged.
        index -= library->importTypes.size();
    }
    return nullptr;
}

const ComponentLibrary::ImportType* PluginManager::importType(size_t index) const {
    for (const auto& library : m_libraries) {
        if (index < library->importTypes.size()) return &library->importTypes[index];
        index -= library->importTypes.size();
    }
    return nullptr;
}

int16_t PluginManager::importComponentFile(std::span<const uint8_t> data, int16_t library, int16_t component,
                                           std::vector<uint8_t>& value) {
    const ComponentLibrary* found = findLibrary(library, component);
    if (!found) return kNothingToPaste;
    // Comes after the lookup, so an unknown library leaves the value as it was, while a refusal
    // leaves it empty. The data must not point into the value, which is emptied before the plug-in
    // reads the data.
    value.clear();
    plugin::PasteBlock block{.data = data.data(), .size = static_cast<uint32_t>(data.size()), .fromImportFile = 1};
    return handOver(*found, block, value) ? 0 : kPasteRefused;
}

int16_t PluginManager::eventCode(const ComponentLibrary& library, const RuntimeEvent& event) {
    // Input events are settled first, because code numbers mean different things by class: 4 is a
    // key here and gives 6, but in another class it gives 1 through kEventCodes.
    if (event.eventClass == RuntimeEvent::kInputClass) {
        if (event.code == kKeyCode) return kPluginKey;
        if (std::ranges::find(kPointerCodes, event.code) != std::end(kPointerCodes))
            return event.outsideActiveFrame ? int16_t{0} : kPluginPointer;
        return 0;
    }
    if (event.code == kActivationCode) return event.subCode == kActivationSubCode ? kPluginActivation : int16_t{0};
    if (const auto found = std::ranges::find(kEventCodes, event.code, &std::pair<int, int16_t>::first);
        found != std::end(kEventCodes))
        return found->second;
    // The events above are passed to every library; those below need both the library's general
    // switch and the flag at the event's own position.
    if (!library.optionalEvents) return 0;
    for (int position = 0; position < plugin::kOptionalEventCount; ++position) {
        if (kOptionalCodes[position] == event.code && library.optionalEventFlags[position])
            return static_cast<int16_t>(kFirstOptionalCode + position);
    }
    return 0;
}

bool PluginManager::handleEvent(std::span<const uint8_t> value, const RuntimeEvent& event) {
    ComponentLibrary* library = libraryOfValue(value);
    if (!library) return false;
    const int16_t code = eventCode(*library, event);
    if (code == 0) return false;
    // passOn starts at 1, so a plug-in that leaves it alone lets the runtime handle the event.
    // Only a plug-in that sets it to 0 consumes the event.
    plugin::EventBlock block{.code = code,
                             .window = event.window,
                             .dataWord = event.dataWord,
                             .noVirtualKey = event.noVirtualKey,
                             .character = event.character,
                             .virtualKey = event.virtualKey,
                             .shift = event.shift,
                             .control = event.control,
                             .alternate = event.alternate,
                             .passOn = 1,
                             .value = value.data(),
                             .size = static_cast<uint32_t>(value.size()),
                             .menuValue = event.menuValue};
    return callPlugin(*library, Message::Event, &block) && block.passOn == 0;
}

bool PluginManager::menuCommand(int32_t command, std::string_view text) {
    const std::vector<uint8_t> data(text.begin(), text.end());
    // A menu command travels as an event: the window field carries the command number, and the
    // value is the text's bytes without a terminating zero, so the size gives its length.
    plugin::EventBlock block{.code = kPluginMenuCommand,
                             .window = command,
                             .passOn = 1,
                             .value = data.data(),
                             .size = static_cast<uint32_t>(data.size())};
    return callFirst(Message::Event, &block) && block.passOn == 0;
}

bool PluginManager::compareValues(std::span<const uint8_t> first, std::span<const uint8_t> second) {
    // The size tests come first and keep the comparison of bytes 1 to 3 within both values. Byte 0
    // is left out, so values that differ there still go to the plug-in.
    if (first.size() < kValueHeader || first.size() != second.size() ||
        !std::equal(first.begin() + kLibraryByte, first.begin() + kValueHeader, second.begin() + kLibraryByte))
        return false;
    ComponentLibrary* library = libraryOfValue(first);
    if (!library) return false;
    plugin::CompareBlock block{.first = first.data(),
                               .firstSize = static_cast<uint32_t>(first.size()),
                               .second = second.data(),
                               .secondSize = static_cast<uint32_t>(second.size())};
    return callPlugin(*library, Message::Compare, &block) && block.equal != 0;
}

void PluginManager::notifyComponentValue(bool attached, std::span<const uint8_t> value, int32_t group, int16_t item) {
    ComponentLibrary* library = libraryOfValue(value);
    if (!library) return;
    plugin::ValueNotice block{
        .data = value.data(), .size = static_cast<uint32_t>(value.size()), .group = group, .item = item};
    (void)callPlugin(*library, attached ? Message::ValueAttached : Message::ValueReleased, &block);
}

bool PluginManager::drawPicture(std::span<const uint8_t> value, plugin::Image& device, uint32_t options) {
    constexpr int kHighHalf = 16;
    const ComponentLibrary* library = libraryOfValue(value);
    if (!library) return false;
    // Puts x in the low half and y in the high half: 640 by 480 gives 0x01E00280. The cast of x to
    // 16 bits keeps a negative x from spilling into y's half.
    const auto packed = [](int x, int y) {
        return static_cast<uint32_t>(static_cast<uint16_t>(x)) | static_cast<uint32_t>(y) << kHighHalf;
    };
    plugin::DrawBlock block{.device = &device,
                            .window = 0,
                            .leftTop = packed(0, 0),
                            .rightBottom = packed(device.width, device.height),
                            .data = value.data(),
                            .size = static_cast<uint32_t>(value.size()),
                            .options = options};
    // True means that the plug-in was called; the block brings back no result that is looked at
    // here.
    return callPlugin(*library, Message::DrawPicture, &block);
}

void PluginManager::broadcast(Message message) {
    for (const auto& library : m_libraries) (void)callPlugin(*library, message, nullptr);
}

bool PluginManager::callFirst(Message message, void* block) const {
    // The front is the library registered last among those kept. The test for an empty list is
    // needed because front() on an empty vector is undefined.
    return !m_libraries.empty() && callPlugin(*m_libraries.front(), message, block);
}

std::optional<std::pair<int16_t, int16_t>> PluginManager::pictureSize(std::span<const uint8_t> value, int16_t hint) {
    const ComponentLibrary* library = libraryOfValue(value);
    if (!library) return std::nullopt;
    plugin::SizeBlock block{.data = value.data(), .size = static_cast<uint32_t>(value.size()), .callerValue = hint};
    if (!callPlugin(*library, Message::PictureSize, &block)) return std::nullopt;
    return std::pair{block.width, block.height};
}

void PluginManager::pluginFieldStateChanged(uint32_t attributes, bool shownAndEnabled) {
    plugin::StateBlock block{.attributes = attributes, .state = shownAndEnabled ? uint8_t{1} : uint8_t{0}};
    (void)callFirst(Message::FieldState, &block);
}

bool PluginManager::pluginTakeFocus() {
    // The message has no block for an answer, so reaching the plug-in counts as taking the focus.
    return m_inPlaceActive && callFirst(Message::TakeFocus, nullptr);
}

void PluginManager::pluginActivationChanged(bool active) {
    if (!m_inPlaceActive) return;
    plugin::ActivationBlock block{.active = active ? uint8_t{1} : uint8_t{0}};
    (void)callFirst(Message::Activation, &block);
}

void PluginManager::pluginPaintActive(std::span<const uint8_t> value, std::optional<plugin::Rect16> rect) {
    constexpr int16_t kNone = -1;
    if (!m_inPlaceActive) return;
    // Each side moves by one, so the size stays the same: 10, 20, 110, 70 is sent as 9, 19, 109,
    // 69.
    const auto moved = [](int16_t side) { return static_cast<int16_t>(side - 1); };
    // Without a rectangle the value is withheld too: the plug-in gets null data, size 0 and -1 for
    // all four sides.
    plugin::PaintActiveBlock block{.data = rect ? value.data() : nullptr,
                                   .size = rect ? static_cast<uint32_t>(value.size()) : 0,
                                   .rect = {kNone, kNone, kNone, kNone}};
    if (rect) block.rect = {moved(rect->left), moved(rect->top), moved(rect->right), moved(rect->bottom)};
    (void)callFirst(Message::PaintActive, &block);
}

void PluginManager::registerLibrary(const plugin::RegisterLibraryBlock& block) {
    auto library = std::make_unique<ComponentLibrary>();
    // Set only while a module is being called. A library registered at another time has no module,
    // and callPlugin returns false for it.
    library->module = m_calling;
    library->library = block.library;
    library->component = block.component;
    library->directPaste = block.directPaste != 0;
    library->skipPasteTest = block.skipPasteTest != 0;
    // Inserting at the front keeps the newest-first order that the searches and callFirst rely on.
    // When the same numbers are registered again, findLibrary reaches the newer entry. The
    // libraries themselves do not move in memory, so pointers to them stay valid.
    m_libraries.insert(m_libraries.begin(), std::move(library));
}

}  // namespace pardo::interop
