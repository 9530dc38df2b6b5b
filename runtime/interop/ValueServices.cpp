/*
 * Moves values between externals and the application's variables, fields and parameters. A
 * reference is sorted by its number: 0 names nothing, the small positive ones are the command's
 * own fields and live in the `CallFrame`, and the rest are looked up in the field reference table.
 * `readReference` and `writeReference` make that choice for most services, and `readNamed` and
 * `writeNamed` add a name or notation path to it. Conversion to and from the external's buffers is
 * left to `valueToExternal` and `valueFromExternal`.
 */
#include <cstring>

#include "runtime/foundation/core/Host.h"
#include "runtime/interop/ExternalModule.h"
#include "runtime/interop/InteropHost.h"
#include "runtime/interop/Services.h"
#include "runtime/interop/ValueTransfer.h"

namespace pardo::interop::services {
namespace {

using external::ValueType;
namespace field = external::field;

constexpr int32_t kReferenceWord = 2;
constexpr std::string_view kNoSuchItem = "#???";
constexpr std::string_view kDataMarker = "DATA(";
constexpr size_t kHexStartWithoutMarker = 4;  ///< without "DATA(" the digits start at the fifth character
constexpr int kHexBase = 16;

ValueType typeOf(const Arguments& arguments, size_t index) {
    return static_cast<ValueType>(arguments.word(index));
}

// Leaves out 0 and negative references, so callers that must treat 0 apart test for it themselves.
bool isCommandField(int16_t reference) {
    return reference > 0 && reference < field::kFirstItem;
}

/// The item named by parameter `number` of the calling command, for writes and value type 240.
std::optional<ItemRef> parameterItem(const CallFrame& frame, int16_t reference) {
    if (!frame.parameters || reference < field::kFirstParameter || reference > field::kLastParameter)
        return std::nullopt;
    // Parameter numbers are distances from the field of the count: field 211 less 210 is parameter
    // 1.
    return frame.parameters->item(reference - field::kParameterCount);
}

// Begins with empty text, which is what remains for a command field that cannot be read, such as a
// parameter field in a call without parameters. The count differs: without parameters it reads as
// 0.
void readCommandField(const CallFrame& frame, int16_t reference, Value& value) {
    value.setText("");
    // The address travels as a number because values have no pointer type; a double keeps whole
    // numbers exact up to 2 to the power of 53.
    if (reference == field::kEntryAddress)
        return value.setNumber(static_cast<double>(reinterpret_cast<uintptr_t>(lastEntryAddress())));
    if (reference == field::kParameterCount) return value.setInt(frame.parameters ? frame.parameters->count() : 0);
    if (reference >= field::kFirstParameter && reference <= field::kLastParameter && frame.parameters)
        frame.parameters->read(reference - field::kParameterCount, value);
}

// Handles the status, the function result and the parameters' items. A write to another command
// field, or to one that this call does not have, is dropped without a sign to the external.
void writeCommandField(CallFrame& frame, int16_t reference, const Value& value) {
    if (reference == field::kStatus) {
        // The application's library may have been closed while the external ran, and the status
        // item would then lead nowhere.
        if (frame.statusItem && frame.statusItem->libraryIsOpen())
            interopHost().items().setItemValue(*frame.statusItem, value);
        return;
    }
    if (reference == field::kResult) {
        // Points at the result of a function call; it is null when the external was not called as
        // a function, and the value is then discarded.
        if (frame.functionResult) *frame.functionResult = value;
        return;
    }
    if (const std::optional<ItemRef> item = parameterItem(frame, reference))
        interopHost().items().setItemValue(*item, value);
}

/// The reference that value type 240 gives: for a parameter the item it names, for anything else none.
int16_t standsFor(const CallFrame& frame, int16_t reference) {
    const std::optional<ItemRef> item = parameterItem(frame, reference);
    return item ? fieldRefTable().fieldRefForItem(*item) : int16_t(0);
}

// The length picks the form of the answer: 2 gives a two-byte integer, and anything else a double
// of eight bytes, even when the length given is smaller. Reference 300 thus goes out as the word
// 300 or as 300.0.
void writeReferenceAnswer(int16_t reference, int32_t length, void* buffer) {
    if (!buffer) return;
    if (length == kReferenceWord) return std::memcpy(buffer, &reference, sizeof reference), void();
    const double number = reference;
    std::memcpy(buffer, &number, sizeof number);
}

/// The data type code and subtype that externals are given for an item's type.
std::pair<int16_t, int32_t> externalTypeCode(const TypeDesc& type) {
    constexpr uint8_t kNationalSubtype = 1;
    constexpr uint8_t kDateFormatMask = 7;
    constexpr uint8_t kWideFlag = 0x20;
    constexpr uint8_t kPlacesMask = 31;
    const uint8_t subtype = type.subtype;
    switch (type.type) {
        case DataType::Character: return {subtype == kNationalSubtype ? 5 : 0, 0};
        case DataType::Boolean: return {2, 0};
        case DataType::Date: {
            // Only the low three bits choose the code. Subtype 9 masks to 1 and gives code 7 with
            // format 1; subtype 3 is not in the table and gives code 17 with format 3.
            const int format = subtype & kDateFormatMask;
            constexpr std::pair<int, int16_t> kDateCodes[] = {{0, 3}, {1, 7}, {2, 11}, {6, 6}};
            for (const auto& [known, code] : kDateCodes)
                if (format == known) return {code, format};
            return {17, format};
        }
        case DataType::Sequence: return {4, 0};
        // The subtype carries a flag and the number of places together. Subtype 34 is 32 + 2, so
        // the flag is set and the answer is code 10 with 2 places.
        case DataType::Number: return {(subtype & kWideFlag) ? 10 : 1, subtype & kPlacesMask};
        // Code 10 has two sources: an Integer without the flag and a Number with it.
        case DataType::Integer: return {(subtype & kWideFlag) ? 12 : 10, subtype & kPlacesMask};
        case DataType::Picture: return {14, 0};
        case DataType::Binary: return {15, 0};
        case DataType::List: return {16, 0};
        case DataType::Reference: return {18, 0};
        default: return {static_cast<int16_t>(type.type), 0};
    }
}

/// The error items hold their text until the application assigns them, as such writes do.
void noteAssignment(const ItemRef& item) {
    if (item.isFileField()) host().keepErrorItems();
}

}  // namespace

std::optional<ItemRef> resolveFieldNumber(const CallFrame& frame, int16_t reference) {
    return fieldRefTable().itemForFieldRef(reference, frame.scope);
}

// A reference that names nothing reads as empty text, so the external cannot tell it from an empty
// item by the value alone.
void readReference(CallFrame& frame, int16_t reference, Value& value) {
    if (reference == field::kNone) return value.setText("");
    if (isCommandField(reference)) return readCommandField(frame, reference, value);
    const std::optional<ItemRef> item = resolveFieldNumber(frame, reference);
    if (!item) return value.setText("");
    Value stored;
    interopHost().items().getItemValue(*item, DataType::AsStored, kNoSubtype, stored);
    value = stored;
    // The value is used after the item has been read, so it must not go on depending on the item's
    // storage.
    value.makeOwned();
}

// Expects a value that is already converted. An unknown reference is ignored, and the note about
// error items follows only a write that had an item to go to.
void writeReference(CallFrame& frame, int16_t reference, const Value& value) {
    if (reference == field::kNone) return;
    if (isCommandField(reference)) return writeCommandField(frame, reference, value);
    if (const std::optional<ItemRef> item = resolveFieldNumber(frame, reference)) {
        interopHost().items().setItemValue(*item, value);
        noteAssignment(*item);
    }
}

void writeParameter(CallParameters* parameters, int field, ValueType type, int32_t length, void* buffer) {
    const int parameter = field - field::kParameterCount;
    // A request for a reference is about the item behind the parameter, so the parameter's value
    // is not read. The count and parameters without an item answer 0.
    if (type == ValueType::Reference) {
        const std::optional<ItemRef> item = parameters && parameter > 0 ? parameters->item(parameter) : std::nullopt;
        return writeReferenceAnswer(item ? fieldRefTable().fieldRefForItem(*item) : int16_t(0), length, buffer);
    }
    // Whatever cannot be read goes out as empty text converted to the type asked for, so the
    // buffer does not depend on old contents. This includes the count when the call has no
    // parameters.
    Value value;
    value.setText("");
    if (parameters && field == field::kParameterCount)
        value.setInt(parameters->count());
    else if (parameters && parameter > 0)
        parameters->read(parameter, value);
    valueToExternal(value, type, length, buffer);
}

int16_t getFieldRef(const Arguments& arguments) {
    const std::string name = inboundText(callbackText(arguments.p[0]));
    const std::optional<ItemRef> item = interopHost().findItem(arguments.frame.scope, name);
    return item ? fieldRefTable().fieldRefForItem(*item) : int16_t(0);
}

int16_t getFieldValue(const Arguments& arguments) {
    const int16_t reference = arguments.word(0);
    const ValueType type = typeOf(arguments, 1);
    void* buffer = arguments.pointer<void>(3);
    // Must be settled before the value is read: the external wants to know which item the
    // parameter stands for, and references other than parameters answer 0.
    if (type == ValueType::Reference) {
        writeReferenceAnswer(standsFor(arguments.frame, reference), arguments.number(2), buffer);
        return 0;
    }
    Value value;
    readReference(arguments.frame, reference, value);
    valueToExternal(value, type, arguments.number(2), buffer);
    return 0;
}

int16_t getFieldNumber(const Arguments& arguments) {
    Value value;
    readReference(arguments.frame, arguments.word(0), value);
    valueToExternal(value, ValueType::Number, kNumberLength, arguments.pointer<void>(1));
    return 0;
}

int16_t setFieldValue(const Arguments& arguments) {
    writeReference(arguments.frame, arguments.word(0),
                   valueFromExternal(typeOf(arguments, 1), arguments.pointer<void>(2)));
    return 0;
}

int16_t setFieldNumber(const Arguments& arguments) {
    writeReference(arguments.frame, arguments.word(0),
                   valueFromExternal(ValueType::Number, arguments.pointer<void>(1)));
    return 0;
}

// Decodes pairs of hexadecimal digits into the output. "DATA(4A6F)" gives the two bytes 74 and
// 111. The answer is 0 in every case and the number of bytes is not reported, so the caller must
// know it and provide half as many bytes as there are digits.
int16_t hexToBinary(const Arguments& arguments) {
    const char* source = arguments.pointer<const char>(0);
    auto* output = arguments.pointer<unsigned char>(1);
    if (!source || !output) return 0;
    std::string_view text(source);
    const size_t marker = text.find(kDataMarker);
    // The marker may stand anywhere in the text. Without it the first four characters are skipped,
    // and a text of four or fewer has nothing to decode.
    if (marker != std::string_view::npos)
        text.remove_prefix(marker + kDataMarker.size());
    else if (text.size() > kHexStartWithoutMarker)
        text.remove_prefix(kHexStartWithoutMarker);
    else
        return 0;
    // When there is no closing bracket, `find` gives `npos` and the whole rest is kept.
    text = text.substr(0, text.find(')'));
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Works on whole pairs: in "4A6" the last digit is left out. Decoding stops at the first pair
    // with a character outside 0-9 and A-F, lower case included; bytes written up to there stay.
    for (size_t at = 0; at + 1 < text.size(); at += 2) {
        const int high = digit(text[at]);
        const int low = digit(text[at + 1]);
        if (high < 0 || low < 0) break;
        *output++ = static_cast<unsigned char>(high * kHexBase + low);
    }
    return 0;
}

int16_t getFunctionParameter(const Arguments& arguments) {
    writeParameter(arguments.frame.functionParameters, arguments.word(0), typeOf(arguments, 1), arguments.number(2),
                   arguments.pointer<void>(3));
    return 0;
}

int16_t evaluateCalculation(const Arguments& arguments) {
    Value result;
    const bool compiled = interopHost().evaluate(inboundText(callbackText(arguments.p[0])), result);
    const int16_t reference = arguments.word(1);
    // Table references are tried first, and the result goes to the item that an indirect one leads
    // to. It is stored whether or not the text compiled; only the answer of 1 or 0 tells these
    // cases apart.
    if (const std::optional<ItemRef> item = resolveFieldNumber(arguments.frame, reference)) {
        InteropHost& host = interopHost();
        host.items().setItemValue(host.items().resolveIndirectItem(*item), result);
    } else {
        // A reference that is neither an item nor a command field, 0 among them, sends the result
        // to the function's return value.
        writeCommandField(arguments.frame, isCommandField(reference) ? reference : field::kResult, result);
    }
    return compiled ? 1 : 0;
}

int16_t releaseFieldRef(const Arguments& arguments) {
    fieldRefTable().release(arguments.word(0));
    return 0;
}

namespace {

// An empty path means the reference itself. With a path, reference 0 looks the name up from the
// running method's scope, and any other reference serves as the base that the path starts from.
void readNamed(CallFrame& frame, int16_t reference, intptr_t pathArgument, Value& value) {
    const std::string_view path = callbackText(pathArgument);
    if (path.empty()) return readReference(frame, reference, value);
    InteropHost& host = interopHost();
    const std::string name = inboundText(path);
    if (reference == field::kNone) {
        if (const std::optional<ItemRef> item = host.findItem(frame.scope, name)) {
            host.items().getItemValue(*item, DataType::AsStored, kNoSubtype, value);
            value.makeOwned();
            return;
        }
    } else if (const std::optional<ItemRef> base = resolveFieldNumber(frame, reference)) {
        if (host.readPath(*base, name, value)) return value.makeOwned();
    }
    // Reached when a name or path was given and did not resolve. It also replaces anything that a
    // failed `readPath` may have left in the value.
    value.setText(kNoSuchItem);
}

// Chooses its target as `readNamed` does, but a name or path that leads nowhere is passed over
// silently, since the services that call it answer 0 either way.
void writeNamed(CallFrame& frame, int16_t reference, intptr_t pathArgument, const Value& value) {
    const std::string_view path = callbackText(pathArgument);
    if (path.empty()) return writeReference(frame, reference, value);
    InteropHost& host = interopHost();
    const std::string name = inboundText(path);
    if (reference == field::kNone) {
        if (const std::optional<ItemRef> item = host.findItem(frame.scope, name)) {
            host.items().setItemValue(*item, value);
            noteAssignment(*item);
        }
    } else if (const std::optional<ItemRef> base = resolveFieldNumber(frame, reference)) {
        host.writePath(*base, name, value);
    }
}

}  // namespace

int16_t getNamedValue(const Arguments& arguments) {
    const auto* block = arguments.pointer<const external::ValueBlock>(3);
    // The block's first half is the address of the path and its second half the address of the
    // buffer. A null path address ends the call with the buffer untouched, whereas an empty path
    // reads the reference itself.
    if (!block || !block->first) return 0;
    Value value;
    readNamed(arguments.frame, arguments.word(0), block->first, value);
    valueToExternal(value, typeOf(arguments, 1), arguments.number(2), reinterpret_cast<void*>(block->second));
    return 0;
}

int16_t getNamedNumber(const Arguments& arguments) {
    if (!arguments.p[1]) return 0;
    Value value;
    readNamed(arguments.frame, arguments.word(0), arguments.p[1], value);
    valueToExternal(value, ValueType::Number, kNumberLength, arguments.pointer<void>(2));
    return 0;
}

int16_t setNamedValue(const Arguments& arguments) {
    const auto* block = arguments.pointer<const external::ValueBlock>(2);
    if (!block || !block->first) return 0;
    // Here the second half of the block is the source of the data, and the type says how to read
    // it.
    writeNamed(arguments.frame, arguments.word(0), block->first,
               valueFromExternal(typeOf(arguments, 1), reinterpret_cast<const void*>(block->second)));
    return 0;
}

int16_t setNamedNumber(const Arguments& arguments) {
    if (!arguments.p[1]) return 0;
    writeNamed(arguments.frame, arguments.word(0), arguments.p[1],
               valueFromExternal(ValueType::Number, arguments.pointer<const void>(2)));
    return 0;
}

int16_t isNull(const Arguments& arguments) {
    const int16_t reference = arguments.word(0);
    // Reference 0 names nothing and so does not count as null.
    if (reference == field::kNone) return 0;
    Value value;
    readReference(arguments.frame, reference, value);
    return value.isNull() ? 1 : 0;
}

// Answers 1 for any reference other than 0, also when no item was found to set, so the answer does
// not confirm the write.
int16_t setNull(const Arguments& arguments) {
    const int16_t reference = arguments.word(0);
    if (reference == field::kNone) return 0;
    Value null;
    null.setNull(DataType::Character, 0);
    if (isCommandField(reference)) {
        writeCommandField(arguments.frame, reference, null);
        return 1;
    }
    if (const std::optional<ItemRef> item = resolveFieldNumber(arguments.frame, reference)) {
        InteropHost& host = interopHost();
        // Follows an indirect item, so that the null lands in the item it leads to and the link
        // itself stays.
        host.items().setItemValue(host.items().resolveIndirectItem(*item), null);
    }
    return 1;
}

// Works in two directions on one record. A name in it is looked up and its reference filled in;
// with an empty name, the reference is used and the name filled in. The name wins when both are
// there.
int16_t getFieldInfo(const Arguments& arguments) {
    namespace record = external::info_record;
    auto* bytes = arguments.pointer<unsigned char>(0);
    if (!bytes) return 0;
    const std::string_view name(reinterpret_cast<const char*>(bytes + record::kName), bytes[record::kNameLength]);
    int16_t reference = 0;
    std::memcpy(&reference, bytes + record::kReference, sizeof reference);
    std::optional<ItemRef> item;
    InteropHost& host = interopHost();
    if (!name.empty()) {
        item = host.findItem(arguments.frame.scope, inboundText(name));
        if (item) reference = fieldRefTable().fieldRefForItem(*item);
    } else {
        item = resolveFieldNumber(arguments.frame, reference);
        if (item) {
            // Cut before the length byte is set, so that byte and text agree and the name stays
            // within its slot.
            const std::string found = host.itemName(*item).substr(0, record::kMaxName);
            bytes[record::kNameLength] = static_cast<unsigned char>(found.size());
            std::memcpy(bytes + record::kName, found.data(), found.size());
        }
    }
    // Stored in the record and returned as well. When nothing is found it is the only thing
    // written, so the other slots then still show the external's own input.
    const int16_t flag = item ? 1 : 0;
    if (item) {
        std::memcpy(bytes + record::kReference, &reference, sizeof reference);
        const auto [typeWord, subtype] = externalTypeCode(host.items().getItemType(*item));
        std::memcpy(bytes + record::kInfoWord, &typeWord, sizeof typeWord);
        std::memcpy(bytes + record::kInfoLong, &subtype, sizeof subtype);
        std::memset(bytes + record::kZeroedFrom, 0, record::kZeroedTo - record::kZeroedFrom);
    }
    std::memcpy(bytes + record::kFlag, &flag, sizeof flag);
    return flag;
}

// Prefers the reference to the name, the other way round from `getFieldInfo`: the name is
// consulted only when the reference is 0. Success is 0 here, and the other results tell why there
// is no answer.
int16_t getFieldInfo2(const Arguments& arguments) {
    namespace record = external::info_record2;
    enum Result : int16_t { Found = 0, Refused = 1, NotFound = 3, NoName = 4 };
    auto* bytes = arguments.pointer<unsigned char>(0);
    if (!bytes) return Refused;
    int16_t control = 0;
    std::memcpy(&control, bytes + record::kControl, sizeof control);
    // A probe is answered in the control word itself and needs neither a name nor a reference.
    // Other controls must be above 0.
    if (control == record::kProbe) {
        std::memcpy(bytes + record::kControl, &record::kProbeAnswer, sizeof record::kProbeAnswer);
        return Found;
    }
    if (control <= 0) return Refused;
    int16_t reference = 0;
    std::memcpy(&reference, bytes + record::kReference, sizeof reference);
    InteropHost& host = interopHost();
    std::optional<ItemRef> item;
    if (reference != 0) {
        item = resolveFieldNumber(arguments.frame, reference);
        if (!item) return NotFound;
        const std::string found = host.itemName(*item).substr(0, record::kMaxName);
        bytes[record::kNameLength] = static_cast<unsigned char>(found.size());
        std::memcpy(bytes + record::kName, found.data(), found.size());
    } else {
        // The length byte can say up to 255, so it is limited to the slot before the name is read.
        const size_t length = std::min<size_t>(bytes[record::kNameLength], record::kMaxName);
        if (length == 0) return NoName;
        const std::string_view name(reinterpret_cast<const char*>(bytes + record::kName), length);
        item = host.findItem(arguments.frame.scope, inboundText(name));
        if (!item) return NotFound;
        reference = fieldRefTable().fieldRefForItem(*item);
        std::memcpy(bytes + record::kReference, &reference, sizeof reference);
    }
    // The glue reads the name as a C text: a zero follows it, one byte further on than the name's end.
    bytes[record::kName + bytes[record::kNameLength] + 1] = 0;
    const TypeDesc type = host.items().getItemType(*item);
    const auto [typeCode, subtype] = externalTypeCode(type);
    // Two bytes are enough, since `externalTypeCode` gives no subtype above 31.
    const auto subtypeWord = static_cast<int16_t>(subtype);
    const int32_t length = type.length;
    std::memcpy(bytes + record::kTypeCode, &typeCode, sizeof typeCode);
    std::memcpy(bytes + record::kSubtype, &subtypeWord, sizeof subtypeWord);
    std::memcpy(bytes + record::kLength, &length, sizeof length);
    return Found;
}

}  // namespace pardo::interop::services
