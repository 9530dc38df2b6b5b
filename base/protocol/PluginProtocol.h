#pragma once

#include <cstddef>
#include <cstdint>

/// What the runtime and its component plug-ins agree on: the entry, the runtime's request callback, the message and
/// request numbers and the blocks they exchange. Blocks are packed and little-endian; pointers take 8 bytes.
namespace external::plugin {

/// The runtime's callback: a request and its block, answered 1 when carried out.
using RequestCallback = int16_t (*)(int16_t request, void* block);

/// The one export of a plug-in module, `pluginEntry`. `argument1` is mostly the addressed library's number and
/// `argument2` the message's block. Its result means nothing.
using EntryFunction = void (*)(intptr_t instance, int32_t message, intptr_t argument1, intptr_t argument2,
                               RequestCallback callback);
inline constexpr char kEntryName[] = "pluginEntry";

enum class Message : int32_t {
    Start = 0,  ///< argument 1 is the main window's id; the module registers its libraries now
    ValueAttached = 2,
    ValueReleased = 3,
    DrawPicture = 4,
    Copy = 5,
    Paste = 6,
    PictureSize = 7,
    Event = 9,
    Compare = 10,
    FieldState = 11,
    HasPrivateData = 12,
    TakeFocus = 13,
    Activation = 14,
    PaintActive = 15,
    RunStateReset = 16,
    ApplicationEvent34 = 17,
    Closing = 18,
};

enum class Request : int16_t {
    RegisterLibrary = 1,
    AddClipboardFormat = 2,
    AddImportType = 3,
    DrawPicture = 4,
    PictureToBitmap = 5,
    ResizeBuffer = 6,
    EditMenu = 7,
    PrinterName = 8,
    CurrentFieldItem = 9,
    SetComponentValue = 10,
    DataFileName = 11,
    RedisplayItem = 12,
    AcceptsEntry = 13,
    OptionalEvents = 14,
    CurrentComponentItem = 15,
    CopyMemory = 16,
    CompareMemory = 17,
    FillMemory = 18,
    ScanMemory = 19,
    FieldCount = 20,
    KindUnderCursor = 21,
    MenuIds = 22,
    HelpText = 23,
    InPlaceActive = 24,
    FieldRectangles = 25,
    WorkingMessage = 26,
};
inline constexpr int16_t kFirstRequest = 1;
inline constexpr int16_t kLastRequest = 26;

/// The clipboard format that asks the library itself (message 12) whether it holds data to paste.
inline constexpr uint32_t kPrivateFormat = 0xFF1000;
/// The runtime's own link format.
inline constexpr uint32_t kLinkFormat = 0xFF0000;
/// A clipboard format number stands for this MIME type followed by its name.
inline constexpr char kMimePrefix[] = "application/x-quelvane-";

inline constexpr int kLongestFormatName = 16;
inline constexpr int kExtensionLength = 5;
inline constexpr int kTypeNameLength = 16;
inline constexpr int kLongestText = 255;
inline constexpr int kOptionalEventCount = 10;

#pragma pack(push, 1)

/// A C-allocated block: its length, then the bytes.
struct MemoryBlock {
    uint32_t length;
    uint8_t bytes[1];
};

/// Data that a plug-in produces: it grows the buffer with request 6 and then writes at `data`.
struct PluginBuffer {
    uint32_t size;
    MemoryBlock* block;
    uint8_t* data;
};

// Message blocks.

struct ValueNotice {  ///< messages 2 and 3
    uint32_t reserved;
    const uint8_t* data;
    uint32_t size;
    int32_t group;
    int16_t item;
};

struct DrawBlock {  ///< message 4, and request 4 without the window
    void* device;   ///< an ARGB32 image: see `Image`
    int64_t window;
    uint32_t leftTop;
    uint32_t rightBottom;
    const uint8_t* data;
    uint32_t size;
    uint32_t options;
    uint8_t option1;
    uint8_t option2;
    uint8_t reserved;
};

/// The device of message 4, which the runtime paints after the call.
struct Image {
    int32_t width;
    int32_t height;
    int32_t stride;
    uint32_t* pixels;
};

struct CopyBlock {  ///< message 5
    const uint8_t* data;
    uint32_t size;
    PluginBuffer* rendered;
    uint8_t accepted;
    uint8_t placedItself;
    uint32_t format;
};

struct PasteBlock {  ///< message 6
    const uint8_t* data;
    uint32_t size;
    PluginBuffer* target;
    uint8_t fromImportFile;
    uint8_t accepted;
    uint8_t storedItself;
    int32_t group;
    int16_t item;
};

struct SizeBlock {  ///< message 7
    const uint8_t* data;
    uint32_t size;
    int16_t width;
    int16_t height;
    int16_t callerValue;
    int16_t reserved;
};

struct EventBlock {  ///< message 9
    int16_t code;
    int32_t window;  ///< or a menu command's number
    int32_t dataWord;
    uint8_t noVirtualKey;
    uint8_t character;
    int16_t virtualKey;
    uint8_t shift;
    uint8_t control;
    uint8_t alternate;
    uint8_t passOn;  ///< preset 1; the plug-in clears it to consume the event
    const uint8_t* value;
    uint32_t size;
    int32_t menuValue;
    uint32_t reserved;
};

struct CompareBlock {  ///< message 10
    const uint8_t* first;
    uint32_t firstSize;
    const uint8_t* second;
    uint32_t secondSize;
    uint8_t equal;
};

struct StateBlock {  ///< message 11
    uint32_t attributes;
    uint8_t state;
};

struct AnswerBlock {  ///< message 12
    uint8_t answer;
};

struct ActivationBlock {  ///< message 14
    uint8_t active;
};

// Request blocks.

struct RegisterLibraryBlock {  ///< request 1
    int16_t component;
    uint8_t library;
    uint8_t directPaste;
    uint8_t skipPasteTest;
};

struct ClipboardFormatBlock {  ///< request 2
    int16_t library;
    int16_t component;
    uint32_t format;
    char name[kLongestFormatName + 1];
};

struct ImportTypeBlock {  ///< request 3
    int16_t library;
    int16_t component;
    char extension[kExtensionLength];
    char name[kTypeNameLength + 1];
};

struct PictureBlock {  ///< request 5
    uint16_t reserved;
    MemoryBlock** picture;  ///< a picture, which the runtime may replace by a new block holding its bitmap
};

inline constexpr int kEditMenuFlags = 10;
inline constexpr int kEditMenuUndoText = 40;
inline constexpr int kEditMenuObjectText = 20;

/// Request 7: the Edit menu's state. Texts end at a zero or at their size. The flags are those of the edit commands
/// 1 to 6, 65, 9003 and 9100, in that order; the last is spare.
struct EditMenuBlock {
    struct FlaggedText {
        uint8_t flag;
        char text[kEditMenuObjectText];
    };
    char undoText[kEditMenuUndoText];
    char firstObjectText[kEditMenuObjectText];
    /// The flags say: the object items show, the object's submenu shows; the third is spare.
    FlaggedText objectTexts[3];
    uint8_t enabled[kEditMenuFlags];
};
static_assert(sizeof(EditMenuBlock) == 133);

struct ResizeBlock {  ///< request 6
    uint32_t size;
    PluginBuffer* buffer;
};

struct TextBlock {  ///< requests 8 and 11
    char text[kLongestText + 1];
    uint8_t fullPath;  ///< request 11
};

struct ItemBlock {  ///< request 9; request 21 answers at `group`
    int32_t recordId;
    int32_t scope;
    int32_t group;
    int16_t item;
};

struct FieldItemBlock {  ///< request 15: the answer
    int32_t group;
    int16_t item;
};

struct RedisplayBlock {  ///< request 12
    int32_t group;
    int16_t item;
    uint8_t allWindows;
};

struct FieldCountBlock {  ///< request 20
    int32_t group;
    int16_t item;
    int16_t count;  ///< answer
};

struct ComponentValueBlock {  ///< request 10
    const uint8_t* data;
    int32_t size;
    int32_t group;
    int16_t item;
    uint8_t currentField;  ///< the current component field's, in place of the item's first field
};

struct EntryBlock {  ///< request 13
    int32_t group;
    int16_t item;
    uint8_t currentField;
    uint8_t reserved;
    uint8_t accepts;  ///< answer: the field's entry is not display-only
};
static_assert(offsetof(EntryBlock, accepts) == 8);

struct InPlaceBlock {  ///< request 24
    uint8_t active;
    uint8_t useCurrentField;  ///< the current component field's item is written into the block first
    int32_t group;
    int16_t item;
};

struct Rect16 {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

struct PaintActiveBlock {  ///< message 15
    const uint8_t* data;
    uint32_t size;
    Rect16 rect;  ///< the field's, moved up and left by one; all -1 when the window holds none
};

struct RectanglesBlock {  ///< request 25
    Rect16 object;        ///< answer: the field's rectangle
    Rect16 companion;     ///< answer: the part of it that shows
    uint8_t currentField;
    int32_t group;
    int16_t item;
};

struct OptionalEventsBlock {  ///< request 14
    const uint8_t* flags;
    int16_t library;
    int16_t component;
    uint8_t enabled;
};

struct CopyMemoryBlock {  ///< request 16
    uint8_t* source;
    int32_t sourceOffset;
    uint8_t* destination;
    int32_t destinationOffset;
    int32_t count;
    uint8_t backward;
};
static_assert(offsetof(CopyMemoryBlock, backward) == 28);

struct CompareMemoryBlock {  ///< request 17
    const uint8_t* source;
    int32_t sourceOffset;
    const uint8_t* destination;
    int32_t destinationOffset;
    int32_t count;
    int16_t answer;  ///< 0 equal, -1 or 1 as the first differing source byte is lower or higher
};
static_assert(offsetof(CompareMemoryBlock, answer) == 28);

struct FillMemoryBlock {  ///< request 18
    uint8_t* base;
    int32_t offset;
    int32_t count;
    uint8_t fill;
};
static_assert(offsetof(FillMemoryBlock, fill) == 16);

struct ScanMemoryBlock {  ///< request 19
    const uint8_t* base;
    int32_t offset;
    int32_t count;  ///< negative: backwards from the byte before the offset
    uint8_t value;
    uint8_t notEqual;
    int32_t answer;
};
static_assert(offsetof(ScanMemoryBlock, answer) == 18);

struct MenuIdsBlock {  ///< request 22: 0 for a menu that is not installed
    int64_t fileMenu;
    int64_t libraryMenu;
    int64_t menuBar;  ///< the bar's first menu
};

struct HelpTextBlock {  ///< request 23
    const char* text;
};

struct WorkingMessageBlock {  ///< request 26
    const char* text;
    uint8_t working;
    uint8_t open;
};

#pragma pack(pop)

}  // namespace external::plugin
