#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/protocol/PluginProtocol.h"
#include "platform/desktop/Clipboard.h"

namespace pardo::interop {

/// A module of the plug-in folder, loaded for the life of the process.
struct PluginModule {
    std::string fileName;
    void* handle = nullptr;
    external::plugin::EntryFunction entry = nullptr;
};

/// A library of components that a plug-in module registers: its numbers, its clipboard formats and import types.
struct ComponentLibrary {
    struct Format {
        uint32_t number = 0;
        std::string name;
    };
    struct ImportType {
        std::string extension;
        std::string name;
    };

    const PluginModule* module = nullptr;
    int16_t library = 0;
    int16_t component = 0;  ///< 0 answers for every component of the library
    bool directPaste = false;
    bool skipPasteTest = false;
    std::vector<Format> formats;
    std::vector<ImportType> importTypes;
    bool optionalEvents = false;
    std::array<bool, external::plugin::kOptionalEventCount> optionalEventFlags{};

    /// The MIME type that a format number of this library stands for; empty for one it has not registered.
    std::string mimeType(uint32_t format) const;
    /// A format number of 0 is none and is not added.
    void addClipboardFormat(uint32_t number, std::string name);
};

/// A user-interface event as the runtime describes it, before it becomes a plug-in's event code.
struct RuntimeEvent {
    static constexpr int kInputClass = 2;

    int eventClass = 0;
    int code = 0;
    int subCode = 0;
    int32_t window = 0;
    int32_t dataWord = 0;
    /// Keys only.
    bool noVirtualKey = false;
    uint8_t character = 0;
    int16_t virtualKey = 0;
    bool shift = false;
    bool control = false;
    bool alternate = false;
    int32_t menuValue = 0;
    /// Pointer events that an in-place active field's window takes outside its frame are not passed.
    bool outsideActiveFrame = false;
};

/// The component plug-ins: the modules of the plug-in folder, each told of its start, and the libraries they
/// register, newest first. Every message goes to the module that registered the library it addresses. One manager
/// serves the process; the requests that plug-ins send reach the installed one.
class PluginManager {
public:
    static constexpr int16_t kCopyFailed = 1043;
    static constexpr int16_t kPasteRefused = 24500;
    static constexpr int16_t kNothingToPaste = 1;

    PluginManager();
    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;
    ~PluginManager();

    static PluginManager* installed();
    /// The plug-in folder: the external folder's sub-folder of text 332.
    static std::filesystem::path pluginFolder(const std::filesystem::path& externalFolder);

    /// Loads every module of the folder, tells each of its start, then drops the libraries without a clipboard
    /// format.
    void loadAll(const std::filesystem::path& folder);
    /// Tells every library that the application closes, then forgets them all.
    void shutdown();

    const std::vector<std::unique_ptr<ComponentLibrary>>& libraries() const { return m_libraries; }
    const std::vector<std::unique_ptr<PluginModule>>& modules() const { return m_modules; }
    ComponentLibrary* findLibrary(int16_t library, int16_t component) const;
    /// The library of a component value: byte 1 its library number, bytes 2 and 3 its component number.
    ComponentLibrary* libraryOfValue(std::span<const uint8_t> value) const;

    /// Puts the value on the clipboard as its plug-in renders it: 0, or kCopyFailed.
    int16_t copyToClipboard(std::span<const uint8_t> value);
    /// The clipboard form that the value's plug-in renders, in its library's format; nothing when no library owns
    /// the value or it renders nothing. A plug-in that placed the data itself gives an empty form.
    std::optional<platform::desktop::ClipboardItem> renderForClipboard(std::span<const uint8_t> value);
    /// Lets the first library that finds its data on the clipboard make the target's new value: 0,
    /// kNothingToPaste or kPasteRefused. A value that the plug-in stored itself leaves `value` as it was.
    int16_t paste(std::vector<uint8_t>& value, int32_t group, int16_t item);
    /// The library whose data is on the clipboard, with its format; with `skip`, libraries that ask to be passed
    /// over in that test are.
    std::optional<std::pair<ComponentLibrary*, uint32_t>> findPasteLibrary(bool skip);
    /// Message 9 for an event of a component field; true when the plug-in consumed it.
    bool handleEvent(std::span<const uint8_t> value, const RuntimeEvent& event);
    /// A menu command for the first library; true when it took it.
    bool menuCommand(int32_t command, std::string_view text);
    /// Whether two values of the same component are the same to their plug-in; false for values of different
    /// components or sizes.
    bool compareValues(std::span<const uint8_t> first, std::span<const uint8_t> second);
    /// A field took or gave up a component value.
    void notifyComponentValue(bool attached, std::span<const uint8_t> value, int32_t group, int16_t item);
    /// The import file types of every library, in list order, for the import dialog's filter.
    size_t importTypeCount() const;
    const ComponentLibrary::ImportType* importType(size_t index) const;
    const ComponentLibrary* importTypeOwner(size_t index) const;
    /// Lets the library turn an imported file's data into a component value: 0 and the value, kNothingToPaste
    /// without such a library, kPasteRefused when it refuses the data. A value that the plug-in stored itself
    /// leaves `value` empty.
    int16_t importComponentFile(std::span<const uint8_t> data, int16_t library, int16_t component,
                                std::vector<uint8_t>& value);
    /// Lets the plug-in of a picture value draw it into an image, all of which it covers; false when no library
    /// owns the value.
    bool drawPicture(std::span<const uint8_t> value, external::plugin::Image& device, uint32_t options);
    /// Messages 16 to 18 go to every library.
    void broadcast(external::plugin::Message message);
    /// The natural size of a picture of a plug-in's kind, as its plug-in gives it, the hint passed on; nothing when
    /// no library owns the value.
    std::optional<std::pair<int16_t, int16_t>> pictureSize(std::span<const uint8_t> value, int16_t hint);

    // What the first library hears of the fields and windows. Without a library nothing is sent.

    /// A component field is gone (false), or whether it is shown and enabled changed.
    void pluginFieldStateChanged(uint32_t attributes, bool shownAndEnabled);
    /// While a component is active in place it takes the input focus instead of a window: true when it did.
    bool pluginTakeFocus();
    /// The runtime became the active application or stopped being it; heard only while a component is active in
    /// place.
    void pluginActivationChanged(bool active);
    /// A window was painted while a component is active in place: the value and rectangle of the window's field
    /// that holds it, or nothing when the window holds none.
    void pluginPaintActive(std::span<const uint8_t> value, std::optional<external::plugin::Rect16> rect);

    /// The plug-in event code of a runtime event; 0 for one that is not passed.
    static int16_t eventCode(const ComponentLibrary& library, const RuntimeEvent& event);

    /// Set by a plug-in whose component is active in place, until it clears it.
    bool inPlaceActive() const { return m_inPlaceActive; }

    /// The body of the callback that plug-ins call.
    int16_t handlePluginRequest(int16_t request, void* block);

private:
    bool callPlugin(const ComponentLibrary& library, external::plugin::Message message, void* block) const;
    /// The module's entry with its handle, the message, the two arguments and the request callback; what the module
    /// registers meanwhile is its own. False when it has no entry.
    bool callPluginEntry(const PluginModule& module, external::plugin::Message message, intptr_t first,
                         intptr_t second) const;
    /// The message for the first library; false when there is none.
    bool callFirst(external::plugin::Message message, void* block) const;
    void loadModule(const std::filesystem::path& path);
    void registerLibrary(const external::plugin::RegisterLibraryBlock& block);
    /// Message 6 to the library; false when it did not accept the data.
    bool handOver(const ComponentLibrary& library, external::plugin::PasteBlock& block, std::vector<uint8_t>& value);

    std::vector<std::unique_ptr<PluginModule>> m_modules;
    /// Newest first.
    std::vector<std::unique_ptr<ComponentLibrary>> m_libraries;
    /// The module that is being called: what it registers is its own.
    mutable const PluginModule* m_calling = nullptr;
    bool m_inPlaceActive = false;
};

}  // namespace pardo::interop
