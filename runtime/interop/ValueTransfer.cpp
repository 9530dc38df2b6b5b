#include "runtime/interop/ValueTransfer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "runtime/foundation/text/Windows1252.h"

namespace pardo::interop {
namespace {

using external::ValueType;

constexpr std::string_view kUtf8Marker = "\xEF\xBB\xBF";
constexpr size_t kMaxShortText = std::numeric_limits<uint8_t>::max();
constexpr size_t kMaxLongText = std::numeric_limits<uint16_t>::max();
constexpr int32_t kWideLengthBuffer = 4;
constexpr int32_t kNarrowLengthCap = 32767;
constexpr int32_t kReferenceBufferSize = 2;

template <class T>
void put(void* buffer, size_t offset, T value) {
    std::memcpy(static_cast<char*>(buffer) + offset, &value, sizeof value);
}

template <class T>
T get(const void* data, size_t offset) {
    T value{};
    std::memcpy(&value, static_cast<const char*>(data) + offset, sizeof value);
    return value;
}

/// The characters to write: all, or `length` when that is between 1 and the text's size; never more than `most`.
size_t writtenSize(size_t size, int32_t length, size_t most = std::numeric_limits<size_t>::max()) {
    if (length >= 1 && static_cast<size_t>(length) < size) size = static_cast<size_t>(length);
    return std::min(size, most);
}

/// The value's text, which `scratch` holds when the value is no text of its own.
std::string_view textOf(const Value& value, CountedString& scratch) {
    return value.peekText(scratch);
}

/// What a block or a length stands for: a binary or picture value's own bytes, anything else's text.
std::string_view payloadOf(const Value& value, CountedString& scratch) {
    if (value.type() == DataType::Binary || value.type() == DataType::Picture) return asText(value.bytes());
    return textOf(value, scratch);
}

void writeLength(size_t size, int32_t length, void* buffer) {
    if (length >= kWideLengthBuffer)
        put(buffer, 0, static_cast<uint32_t>(std::min<size_t>(size, std::numeric_limits<uint32_t>::max())));
    else
        put(buffer, 0, static_cast<int16_t>(std::min<size_t>(size, kNarrowLengthCap)));
}

/// A memory block of the protocol: the one in the buffer when it is large enough, else a new one in its place.
void writeBlock(std::string_view bytes, void* buffer) {
    auto* block = get<external::MemoryBlock*>(buffer, 0);
    void* grown = std::realloc(block, external::kMemoryBlockHeader + bytes.size() + 1);
    if (!grown) throw std::bad_alloc();
    block = static_cast<external::MemoryBlock*>(grown);
    block->length = static_cast<uint32_t>(bytes.size());
    std::copy_n(bytes.data(), bytes.size(), block->bytes);
    block->bytes[bytes.size()] = 0;
    put(buffer, 0, block);
}

std::string_view blockBytes(const void* data) {
    const auto* block = get<const external::MemoryBlock*>(data, 0);
    if (!block) return {};
    const size_t length = std::min<size_t>(block->length, kMaxExternalText);
    return {reinterpret_cast<const char*>(block->bytes), length};
}

void writeDateParts(const DateTime& date, ValueType type, void* buffer) {
    const int16_t parts[] = {date.hasDate ? date.year : int16_t(0),
                             date.hasDate ? date.month : int8_t(0),
                             date.hasDate ? date.day : int8_t(0),
                             date.hour,
                             date.minute,
                             date.second,
                             date.hundredths};
    if (type == ValueType::Time) return std::memcpy(buffer, parts + 3, 2 * sizeof(int16_t)), void();
    const size_t count = type == ValueType::Date ? 3 : std::size(parts);
    std::memcpy(buffer, parts, count * sizeof(int16_t));
}

Value dateFromParts(const void* data, ValueType type) {
    const auto part = [&](size_t index) { return get<int16_t>(data, index * sizeof(int16_t)); };
    DateTime date;
    if (type == ValueType::Time) return Value::ofDate(DateTime::ofTime(part(0) & 0xFF, part(1) & 0xFF));
    if (part(1) > 0) date = date.withDate(part(0), part(1), part(2));
    if (type == ValueType::DateTime) {
        date = date.withTime(part(3), part(4));
        date.second = static_cast<int8_t>(part(5));
        date.hundredths = static_cast<int8_t>(part(6));
        date.hasSeconds = date.hasHundredths = true;
    }
    return Value::ofDate(date);
}

}  // namespace

std::string inboundText(std::string_view text) {
    if (!text.starts_with(kUtf8Marker)) return std::string(text);
    return fromUtf8(text.substr(kUtf8Marker.size()));
}

std::string_view callbackText(intptr_t argument) {
    const auto* text = reinterpret_cast<const unsigned char*>(argument);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text + 1), text[0]};
}

void valueToExternal(const Value& value, ValueType type, int32_t length, void* buffer) {
    if (!buffer) return;
    switch (type) {
        case ValueType::Number: return put(buffer, 0, value.isNull() ? 0.0 : value.getNumber());
        case ValueType::ShortText: {
            CountedString scratch;
            const std::string_view text = textOf(value, scratch);
            const size_t size = writtenSize(text.size(), length, kMaxShortText);
            put(buffer, 0, static_cast<uint8_t>(size));
            std::copy_n(text.data(), size, static_cast<char*>(buffer) + 1);
            return;
        }
        case ValueType::Text: {
            CountedString scratch;
            const std::string_view text = textOf(value, scratch);
            const size_t size = writtenSize(text.size(), length);
            std::copy_n(text.data(), size, static_cast<char*>(buffer));
            return put(buffer, size, '\0');
        }
        case ValueType::LongText: {
            CountedString scratch;
            const std::string_view text = textOf(value, scratch);
            const size_t size = writtenSize(text.size(), length, kMaxLongText);
            put(buffer, 0, static_cast<uint16_t>(size));
            std::copy_n(text.data(), size, static_cast<char*>(buffer) + sizeof(uint16_t));
            return;
        }
        case ValueType::Length:
        case ValueType::BinaryLength: {
            CountedString scratch;
            return writeLength(payloadOf(value, scratch).size(), length, buffer);
        }
        case ValueType::Date:
        case ValueType::Time:
        case ValueType::DateTime: return writeDateParts(value.getDate(), type, buffer);
        case ValueType::TextBlock:
        case ValueType::BinaryBlock:
        case ValueType::PictureBlock:
        case ValueType::OwnPictureBlock: {
            CountedString scratch;
            const std::string_view data = payloadOf(value, scratch);
            return writeBlock(data.substr(0, writtenSize(data.size(), length)), buffer);
        }
        case ValueType::Reference:
            // The services answer references themselves; an item that stands for none gives 0.
            if (length == kReferenceBufferSize) return put(buffer, 0, int16_t(0));
            return put(buffer, 0, 0.0);
        default: return;  // no counterpart here, or a code that writes nothing
    }
}

Value valueFromExternal(ValueType type, const void* data) {
    if (!data) return Value::ofText("");
    switch (type) {
        case ValueType::Number: {
            Value value;
            value.setNumber(get<double>(data, 0));
            return value;
        }
        case ValueType::ShortText:
            return Value::ofText(inboundText({static_cast<const char*>(data) + 1, get<uint8_t>(data, 0)}));
        case ValueType::Text:
            return Value::ofText(inboundText(
                {static_cast<const char*>(data), strnlen(static_cast<const char*>(data), kMaxExternalText)}));
        case ValueType::LongText:
            return Value::ofText(
                inboundText({static_cast<const char*>(data) + sizeof(uint16_t), get<uint16_t>(data, 0)}));
        case ValueType::Date:
        case ValueType::Time:
        case ValueType::DateTime: return dateFromParts(data, type);
        case ValueType::TextBlock: return Value::ofText(inboundText(blockBytes(data)));
        case ValueType::BinaryBlock:
        case ValueType::PictureBlock:
        case ValueType::OwnPictureBlock: return Value::ofBinary(asBytes(blockBytes(data)));
        default:
            return Value::ofText("");  // lengths, references and handles without a counterpart store an empty value
    }
}

}  // namespace pardo::interop
