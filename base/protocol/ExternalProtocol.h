#pragma once

#include <cstddef>
#include <cstdint>

/// What the runtime and its externals agree on: the entry and callback signatures, the callback's op codes, value
/// types, pseudo-fields, the records exchanged by pointer and the section that describes an external. Both sides
/// include this header and nothing else of each other.
namespace external {

/// The runtime's one service entry: an op code and five arguments, each widened to a pointer-sized integer (a
/// 16-bit argument sign-extended, a byte zero-extended, a pointer as it is). Only the low 16 bits of the op count.
using EngineCallback = int16_t (*)(int32_t op, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4, intptr_t p5);

/// The entry of an external. Window arguments are desktop window ids; `instance` is the module's loader handle.
using EntryFunction = int16_t (*)(int16_t message, void* perEntry, intptr_t mainWindow, intptr_t frontWindow,
                                  intptr_t instance, EngineCallback callback);

/// The main window as entries and plug-ins receive it. The desktop numbers it 0, which an external reads as no window;
/// the desktop never gives another window this id.
inline constexpr intptr_t kMainWindow = UINT32_MAX;

/// The entry of a resident module: the caller's block and the runtime's status word come first.
using ResidentEntryFunction = int16_t (*)(void* block, void* statusWord, int16_t message, void* perEntry,
                                          intptr_t mainWindow, intptr_t frontWindow, intptr_t instance,
                                          EngineCallback callback);

/// The size of the block handed to a resident entry; the runtime zeroes it when the caller has none.
inline constexpr size_t kResidentBlockSize = 28;

enum class Message : int16_t { Initialise = 0, Execute = 1, Unload = 2, DesignInfo = 3, DesignSetup = 4 };

/// The window messages that loaded resident entries hear before the runtime handles them, with a
/// `WindowMessageBlock` as their block. An entry that sets the status word nonzero takes the message: the runtime then
/// leaves it.
enum class WindowMessage : int16_t {
    Close = 256,
    Moved,
    Sized,
    CaptionActive,  ///< value 1 active, 0 inactive
    SetFocus,
    KillFocus,
    SystemCommand,
    KeyDown,  ///< value: the virtual key
    KeyUp,
    SystemKeyDown,  ///< a key with Alt
    SystemKeyUp,
    Char,   ///< value: the character, Windows-1252
    Wheel,  ///< value: the turn as a signed number, 120 per notch, positive away from the user
    Timer,
    MouseMove,
    LeftDown,
    LeftUp,
    LeftDoubleClick,
    RightDown,
    RightUp,
    RightDoubleClick,
    Paint,
};

/// The start of a window message's block: the window's desktop id (the low 32 bits of kMainWindow for the main
/// window), the message's value and data, its point in the window's client coordinates and the modifier keys (bit 0
/// Shift, 1 Control, 2 Alt). The rest of the block is zero.
struct WindowMessageBlock {
    uint32_t window;
    uint32_t value;
    uint32_t data;
    int32_t x;
    int32_t y;
    uint32_t modifiers;
};
static_assert(sizeof(WindowMessageBlock) <= kResidentBlockSize && offsetof(WindowMessageBlock, modifiers) == 20);

enum class Op : int32_t {
    TestFlag = 10,
    DoFileOp = 11,
    DoPrepare = 12,
    DoUpdate = 13,
    DoDelete = 14,
    IncWorking = 22,
    CloseWorking = 23,
    DoRedraw = 24,
    UnloadHandler = 25,
    TestForCancel = 26,
    DoSystemTask = 27,
    GetFldRef = 28,
    GetFldNumber = 29,
    SetFldVal = 30,
    SetFldNumber = 31,
    DoClear = 32,
    SetMainFile = 33,
    DefineList = 34,
    PushSequence = 35,
    ShowMessage = 36,
    ShowWorking = 37,
    GetFldVal = 38,
    GetLstVal = 39,
    GetLstNumber = 40,
    SetLstVal = 41,
    SetLstNumber = 42,
    DoListOp = 43,
    CallProcedure = 44,
    GetFldInfo = 45,
    WindowObjInfo = 46,
    ExtensionInfo = 47,
    GetPackageId = 48,
    GetDesignPtr = 49,
    ConvHex2Bin = 50,
    GetFuncParm = 51,
    GetListDef = 52,
    EvalCalcString = 53,
    MoreListOps = 54,
    GetFormatFromObjectPtr = 55,
    PurgeFldRef = 56,
    GetNamedVal = 57,
    GetNamedNVal = 58,
    SetNamedVal = 59,
    SetNamedNVal = 60,
    IsNull = 61,
    SetNull = 62,
    GetFldInfo2 = 63,
    GetExtKey = 64,
    ConvertCharacters = 65,
    GetExtAreaAttributes = 66,
    ZarnoHelp = 67,
    IsLstFldNull = 68,
    GetListDefInfo = 69,
    DoScript = 70,
    PrinterSetup = 71,
};
inline constexpr int32_t kFirstOp = 10;
inline constexpr int32_t kLastOp = 71;

/// How a buffer holds a value.
enum class ValueType : int16_t {
    Number = 0,         ///< 8-byte double
    ShortText = 1,      ///< length byte, then the characters
    Text = 2,           ///< characters, then a zero byte
    LongText = 3,       ///< 16-bit length, then the characters
    Length = 4,         ///< the value's length: 32-bit when the buffer length is 4 or more, else 16-bit
    Date = 5,           ///< year, month, day as 16-bit words
    Time = 6,           ///< hour, minute as 16-bit words
    DateTime = 7,       ///< year, month, day, hour, minute, second, hundredths
    TextBlock = 8,      ///< a memory block holding text
    Bitmap = 9,         ///< no counterpart here
    BinaryBlock = 10,   ///< a memory block holding binary data
    BinaryLength = 11,  ///< the binary data's length, as for Length
    PictureBlock = 12,  ///< a memory block holding picture data
    Metafile = 13,      ///< no counterpart here
    MetafileRecord = 14,
    OwnPictureBlock = 15,
    Reference = 240,  ///< the field reference that the item stands for
};

/// A memory block of the protocol: allocated with malloc, a 32-bit length followed by the bytes.
struct MemoryBlock {
    uint32_t length;
    unsigned char bytes[1];
};
inline constexpr size_t kMemoryBlockHeader = sizeof(uint32_t);

/// Two values that travel in one argument: {line, buffer length} for op 39, {path text, buffer} for ops 57 and 59.
struct ValueBlock {
    intptr_t first;
    intptr_t second;
};

/// Pseudo-fields of the running external command.
namespace field {
inline constexpr int16_t kNone = 0;
inline constexpr int16_t kStatus = 200;
inline constexpr int16_t kEntryAddress = 201;
inline constexpr int16_t kResult = 202;
inline constexpr int16_t kParameterCount = 210;
inline constexpr int16_t kFirstParameter = 211;
inline constexpr int16_t kLastParameter = 255;
inline constexpr int16_t kFirstItem = 256;
inline constexpr int kGroupFactor = 256;
}  // namespace field

/// List references of the list ops: 0 the current list, 1 to 8 the built-in lists, else a field reference.
namespace list_ref {
inline constexpr int16_t kCurrent = 0;
inline constexpr int16_t kFirstBuiltIn = 1;
inline constexpr int16_t kLastBuiltIn = 8;
}  // namespace list_ref

/// The operations of op 43.
enum class ListOperation : int16_t {
    Clear = 0,
    AppendLine = 1,
    InsertLine = 2,
    DeleteLine = 3,
    ClearLine = 4,
    ReplaceLine = 5,
    SetLineCount = 6,
    TestList = 7,
};

/// The longest text that a length-byte argument carries.
inline constexpr size_t kMaxCallbackText = 254;

/// The field-information record of ops 45, 46 and 47.
namespace info_record {
inline constexpr size_t kSize = 334;
inline constexpr size_t kNameLength = 0;
inline constexpr size_t kName = 1;
inline constexpr size_t kMaxName = 255;
inline constexpr size_t kReference = 256;
inline constexpr size_t kInfoWord = 258;
inline constexpr size_t kInfoLong = 260;
inline constexpr size_t kZeroedFrom = 264;
inline constexpr size_t kZeroedTo = 272;
inline constexpr size_t kFlag = 332;
}  // namespace info_record

/// The second field-information record of op 63.
namespace info_record2 {
inline constexpr size_t kControl = 0;
inline constexpr size_t kReference = 2;
inline constexpr size_t kNameLength = 4;
inline constexpr size_t kName = 5;
inline constexpr size_t kMaxName = 254;  ///< so that the zero after the name stays before the type code
inline constexpr size_t kTypeCode = 260;
inline constexpr size_t kSubtype = 262;
inline constexpr size_t kLength = 264;
inline constexpr size_t kSize = 268;
/// The control word with which the glue probes for the op, and the answer it then finds there.
inline constexpr int16_t kProbe = -1;
inline constexpr int16_t kProbeAnswer = 1;
}  // namespace info_record2

/// The window-object record of op 46.
namespace window_record {
inline constexpr size_t kNameLength = 0;  ///< the class name, maybe after a library name and "."
inline constexpr size_t kName = 1;
inline constexpr size_t kField = 256;  ///< int16 in: the field number, above 1000 an identifier + 1000; out: reference
inline constexpr size_t kKind = 258;   ///< int16 out
inline constexpr size_t kItemCount = 260;  ///< int32 out
inline constexpr size_t kRequest = 262;    ///< int16 in
inline constexpr size_t kLeft = 264;       ///< int16 out, four of them: left, top, width, height as defined
inline constexpr size_t kValue = 272;      ///< int32 in: option bits; out: the item's value word
inline constexpr size_t kRectangle = 296;  ///< int32 out, four of them: left, top, right, bottom as shown
inline constexpr size_t kTextColour = 312;
inline constexpr size_t kBackground = 316;
inline constexpr size_t kFrameColour = 320;
inline constexpr size_t kFontSize = 324;  ///< int16 out, in points
inline constexpr size_t kDone = 332;
inline constexpr size_t kSize = 334;
enum Request : int16_t { FieldInformation = 2, ItemCount = 4 };
/// With this option bit the value of an object field is the address of its record.
inline constexpr int32_t kObjectRecordOption = 1 << 3;
inline constexpr int32_t kFirstIdentifier = 1000;
}  // namespace window_record

/// The extension-value record of op 47.
namespace extension_record {
inline constexpr size_t kNameLength = 0;
inline constexpr size_t kName = 1;
inline constexpr size_t kRequest = 262;
inline constexpr size_t kValue = 272;
inline constexpr size_t kDone = 332;
inline constexpr size_t kSize = 334;
enum Request : int16_t { Get = 1, Set = 2, Add = 3, Remove = 4 };
}  // namespace extension_record

/// The design record that op 49 points at while the runtime sends message 3 or 4.
namespace design_record {
inline constexpr size_t kRequestKind = 6;
inline constexpr size_t kCleared = 8;
inline constexpr size_t kAnswerLength = 10;
inline constexpr size_t kAnswer = 11;
inline constexpr size_t kMaxAnswer = 255;
inline constexpr size_t kSetupValue = 14;
inline constexpr size_t kSize = kAnswer + kMaxAnswer;
inline constexpr int16_t kParameterHelp = 5;
}  // namespace design_record

/// The record that an object field hands its object external, whose per-entry word points at it during each call
/// (an 8-byte slot): the field's window, number, name and format, the field itself for ops 55 and 66, and what the
/// external answers. The texts are a length byte and the characters.
namespace object_record {
inline constexpr size_t kWindow = 0;       ///< int64: the desktop window id of the field's window
inline constexpr size_t kFieldNumber = 8;  ///< int32
inline constexpr size_t kNameLength = 12;
inline constexpr size_t kName = 13;
inline constexpr size_t kFormatLength = 268;
inline constexpr size_t kFormat = 269;
inline constexpr size_t kMaxText = 255;
inline constexpr size_t kField = 528;    ///< the runtime's field object, opaque to the external
inline constexpr size_t kMessage = 536;  ///< int32: the message that this call brings
inline constexpr size_t kCursor = 540;   ///< int32 out: 1 to 16 picks one of the runtime's cursors
inline constexpr size_t kDrawn = 544;    ///< byte out: the external drew the field as it opened
inline constexpr size_t kSecondAnswer = 545;
inline constexpr size_t kSize = 548;
}  // namespace object_record

/// The attribute word of an object field that op 66 gives.
namespace area_attribute {
inline constexpr int32_t kShown = 1;
inline constexpr int32_t kEnabled = 2;
inline constexpr int32_t kFocused = 4;
inline constexpr int32_t kFramed = 8;
}  // namespace area_attribute

/// The key that op 64 gives in two bytes: the character, or with flag kSpecial a key number; then the flag byte.
namespace external_key {
inline constexpr size_t kKey = 0;
inline constexpr size_t kFlags = 1;
inline constexpr size_t kMaxName = 80;
inline constexpr uint8_t kShift = 1;
inline constexpr uint8_t kAlt = 2;
inline constexpr uint8_t kControl = 4;
inline constexpr uint8_t kSpecial = 8;
}  // namespace external_key

/// The section of an external's file that describes it: the info record (four tag characters, the 16-bit base row
/// id, eight zero bytes), then its rows from the base id on as NUL-ended texts, ended by an empty one.
inline constexpr char kSectionName[] = ".kes_external";
inline constexpr size_t kInfoRecordSize = 14;
inline constexpr size_t kTagSize = 4;
inline constexpr size_t kBaseIdOffset = 4;
inline constexpr char kInfoResourceName[] = "Y7INF";

}  // namespace external
