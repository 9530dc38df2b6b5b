/*
 * Moves values between items and the system clipboard, and holds the queue through which outgoing
 * data passes. One handler serves five commands: it settles the item and its type, runs the
 * action, and reports success in the command flag. Copying and cutting read the item, queue its
 * bytes and flush at once, while pasting and testing read the clipboard directly and bypass the
 * queue. Method lists share that queue, so a flush writes whatever else is pending along with
 * them.
 */
#include "runtime/methods/execution/ClipboardCommands.h"

#include <array>
#include <utility>

#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/FieldRedisplay.h"

namespace pardo {

namespace {

constexpr CommandNumber kCut = 351;
constexpr CommandNumber kCopy = 352;
constexpr CommandNumber kPaste = 353;
constexpr CommandNumber kClear = 354;
constexpr CommandNumber kTest = 355;
// The second option counts only when the first is on.
constexpr int kRedisplayAfterChange = 1;
constexpr int kRedisplayEveryWindow = 2;

/// A list, a boolean or binary data has no clipboard form.
bool hasClipboardForm(DataType type) {
    return type != DataType::List && type != DataType::Boolean && type != DataType::Binary;
}

// Everything but a picture travels as text, so a number is copied, pasted and tested for in text
// format.
int formatFor(DataType type) {
    return static_cast<int>(type == DataType::Picture ? ClipboardKind::Picture : ClipboardKind::Text);
}

/// The item that the line names or, when it names none, the item of the current field; nothing without either.
std::optional<ItemRef> clipboardItem(const CommandLine& line, const ItemScope& scope) {
    // A reference that resolves to an empty item also falls back to the current field.
    ItemRef item;
    if (line.getReferenceParameter(scope, item) && !item.isEmpty()) return item;
    return clipboardItems().currentFieldItem();
}

bool copyItem(const ItemRef& item, const TypeDesc& type) {
    Value value;
    if (type.type == DataType::Picture) {
        currentItems().getItemValue(item, type.type, type.subtype, value);
        return pendingTransfers().queueClipboardBytes(formatFor(type.type), value.bytes(), true) == 0;
    }
    // Asking for the value as Character converts it on reading, so the bytes queued are its text
    // whatever the item's own type.
    currentItems().getItemValue(item, DataType::Character, kNoSubtype, value);
    return pendingTransfers().queueClipboardBytes(formatFor(type.type), value.bytes(), true) == 0;
}

void clearItem(const ItemRef& item) {
    Value empty;
    empty.setEmptyOfType(DataType::Untyped, kNoSubtype);
    currentItems().setItemValue(item, empty);
}

/// The clipboard's data becomes the item's value only once it has been read: a failed read leaves the item as it
/// was.
bool pasteItem(const ItemRef& item, const TypeDesc& type) {
    const RuntimeClipboard clipboard;
    const auto data = clipboard.getFromClipboard(formatFor(type.type));
    if (!data) return false;
    Value value;
    if (type.type == DataType::Picture) {
        value.setText(DataType::Picture, *data);
    } else {
        value.setText(platform::asText(*data));
    }
    currentItems().setItemValue(item, value);
    return true;
}

/// A list or a boolean goes to the clipboard as its DDE link alone, by a copy only.
void copyLinkOnly(CommandNumber command, const ItemRef& item, DataType type) {
    // Binary data gets no link either. The command flag stays false here, even when a link was
    // placed.
    if (command == kCopy && (type == DataType::List || type == DataType::Boolean))
        (void)clipboardItems().addItemLink(item, true);
}

bool runClipboardCommand(CommandNumber command, const ItemRef& item, const TypeDesc& type) {
    switch (command) {
        case kCut: {
            const bool copied = copyItem(item, type);
            // The item is emptied only after its value has reached the clipboard, so a failed cut
            // loses nothing.
            if (copied) clearItem(item);
            return copied;
        }
        case kCopy: {
            const bool copied = copyItem(item, type);
            // Beside its text goes the link through which a client can follow the item.
            if (copied) (void)clipboardItems().addItemLink(item, false);
            return copied;
        }
        case kPaste: return pasteItem(item, type);
        case kClear: clearItem(item); return true;
        // Success means that data in the item's own format can be read: with only text on the
        // clipboard, the test fails for a picture item.
        case kTest: return RuntimeClipboard().getFromClipboard(formatFor(type.type)).has_value();
        default: return false;
    }
}

int16_t clipboardCommand(CommandLine& line, const ItemScope& scope) {
    const CommandNumber command = line.command();
    // Cleared first, so that the early returns below report failure.
    execution().commandFlag = false;
    const std::optional<ItemRef> item = clipboardItem(line, scope);
    if (!item) return result_code::kGoOn;
    const TypeDesc type = currentItems().getItemType(*item);
    if (!hasClipboardForm(type.type)) {
        copyLinkOnly(command, *item, type.type);
        return result_code::kGoOn;
    }
    const bool done = runClipboardCommand(command, *item, type);
    execution().commandFlag = done;
    // Only a successful cut, paste or clear alters the item and can call for a redisplay.
    const bool changed = command != kCopy && command != kTest && done;
    if (changed && line.testOption(kRedisplayAfterChange))
        redisplayItemFields(*item, line.testOption(kRedisplayEveryWindow));
    return result_code::kGoOn;
}

// The row's range includes both ends, so 351 to 355 all reach the one handler, which tells them
// apart by the line's command number.
constexpr CommandRow kClipboardCommands[] = {
    {kCut, kTest, clipboardCommand},
};

}  // namespace

int16_t PendingTransfers::queueClipboardBytes(int format, Bytes data, bool flush) {
    // Seven entries fit. When they are all taken, the next call drops them together with its own
    // data instead of flushing.
    if (static_cast<int>(m_entries.size()) >= kMaxEntries) {
        m_entries.clear();
        return kStackFull;
    }
    if (format != 0) m_entries.push_back({format, {data.begin(), data.end()}});
    if (!flush || m_entries.empty()) return 0;
    return flushAll();
}

// With text, rich text and a picture queued in that order, the text and the picture are chosen:
// rich text counts as text, whose place is taken. The pointers lead into the queue and hold only
// until it changes.
std::vector<const PendingTransfers::Entry*> PendingTransfers::chosenEntries() const {
    enum Kind { kText, kPicture, kMethodLists, kOther, kKinds };
    constexpr int kOtherPicture = 19;
    const auto kindOf = [](int format) {
        if (format == kOtherPicture) return kPicture;
        switch (static_cast<ClipboardKind>(format)) {
            case ClipboardKind::Text:
            case ClipboardKind::RichText: return kText;
            case ClipboardKind::Picture: return kPicture;
            case ClipboardKind::Sequence: return kMethodLists;
            // Unlisted formats share one place, so of two different ones only the first queued is
            // written.
            default: return kOther;
        }
    };
    std::array<bool, kKinds> taken{};
    std::vector<const Entry*> chosen;
    for (const Entry& entry : m_entries)
        if (!std::exchange(taken[static_cast<size_t>(kindOf(entry.format))], true)) chosen.push_back(&entry);
    return chosen;
}

int16_t PendingTransfers::flushAll() {
    RuntimeClipboard clipboard;
    clipboard.openClipboardForWrite();
    int16_t error = 0;
    for (const Entry* entry : chosenEntries()) {
        error = static_cast<int16_t>(clipboard.putOnClipboard(entry->format, entry->data));
        if (error != 0) break;
    }
    if (error == 0) clipboard.closeClipboard();
    // Emptied after success and failure alike, and only once the loop is done with the chosen
    // pointers.
    m_entries.clear();
    return error;
}

int16_t PendingMethodClipboard::putMethodList(Bytes block) {
    return pendingTransfers().queueClipboardBytes(kMethodListFormat, block, true);
}

std::optional<std::vector<uint8_t>> PendingMethodClipboard::takeMethodList() {
    return RuntimeClipboard().getFromClipboard(kMethodListFormat);
}

PendingTransfers& pendingTransfers() {
    static PendingTransfers transfers;
    return transfers;
}

void registerClipboardCommands() {
    command_table::registerFamily(kClipboardCommands);
}

}  // namespace pardo
