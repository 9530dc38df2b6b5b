#include "runtime/methods/execution/ExecutionState.h"

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {

namespace {

constexpr int16_t kErrorCodeItem = 124;
constexpr int16_t kErrorTextItem = 125;
constexpr char kLineBreak = '\r';
/// The error text is read as a text of at most this many characters.
constexpr size_t kErrorTextLength = 255;

RuntimeError lastError;

/// The standard message of an error number, read as the alerts read a message number: with or without the offset
/// of the runtime's own numbers, and 101 as the text of the error before.
std::string standardMessage(int32_t number) {
    return messageText(number);
}

/// A "//" in a message stands for a line break.
std::string withLineBreaks(std::string text) {
    for (size_t at = text.find("//"); at != std::string::npos; at = text.find("//", at + 1))
        text.replace(at, 2, 1, kLineBreak);
    return text;
}

/// The error items of the current library.
ItemRef errorItem(int16_t item) {
    return ItemRef(ItemScope{execution().currentCommandScope.library, 0, 0}, item_group::kSystem, item);
}

void storeErrorItems(const RuntimeError& error) {
    ItemAccess& items = currentItems();
    items.setItemValue(errorItem(kErrorCodeItem), Value::ofInt(error.number));
    items.setItemValue(errorItem(kErrorTextItem), Value::ofText(error.text));
}

}  // namespace

ExecutionState& execution() {
    static ExecutionState state;
    return state;
}

void setRuntimeError(int32_t number, std::string_view text) {
    execution().commandsSinceError = 0;
    lastError.number = number;
    lastError.text = withLineBreaks(text.empty() ? standardMessage(number) : std::string(text));
    storeErrorItems(lastError);
    execution().commandsSinceError = 0;  // storing the items counts as no command
    execution().raisedError = number;
}

const RuntimeError& currentRuntimeError() {
    return lastError;
}

void getRuntimeError(int32_t& number, std::string& text) {
    if (errorItemsExpired()) {
        number = 0;
        text.clear();
        return;
    }
    Value value;
    currentItems().getItemValue(errorItem(kErrorCodeItem), DataType::Integer, kNoSubtype, value);
    number = value.getInt();
    currentItems().getItemValue(errorItem(kErrorTextItem), DataType::Character, kNoSubtype, value);
    text = value.toText().view().substr(0, kErrorTextLength);
}

bool errorItemsExpired() {
    return execution().commandsSinceError > 0;
}

void keepErrorItems() {
    execution().commandsSinceError = 0;
}

}  // namespace pardo
