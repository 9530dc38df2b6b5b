/*
 * Walks, extends and edits the stored form of multi-part parameters. Reading goes through one
 * header reader, and part n is found by stepping over the parts before it from the count byte on.
 * Replacing a part finds its place by the same walk and then makes room in the block for the new
 * header and bytes. Data that is cut off ends a walk early instead of being read past its end.
 */
#include <algorithm>

#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/calculation/TextScan.h"

namespace pardo {
namespace {

constexpr size_t kShortHeaderSize = 2;
constexpr size_t kLongHeaderSize = 3;
constexpr size_t kModeByteSize = 1;
constexpr size_t kCountSize = 1;

/// A part's header as it is stored, read without trusting it: what lies past the end is absent.
struct PartHeader {
    uint8_t kind = 0;
    size_t headerSize = 0;
    size_t length = 0;
};

// Answers nothing when the header itself is cut off. The length it gives is the stored one and may
// reach past the end, so callers have to clip it.
std::optional<PartHeader> readHeader(Bytes stored, size_t position) {
    if (position >= stored.size()) return std::nullopt;
    const uint8_t kind = stored[position];
    if ((kind & text_scan::kLongPartHeader) == 0) {
        if (position + kShortHeaderSize > stored.size()) return std::nullopt;
        return PartHeader{kind, kShortHeaderSize, stored[position + 1]};
    }
    if (position + kLongHeaderSize > stored.size()) return std::nullopt;
    return PartHeader{static_cast<uint8_t>(kind & ~text_scan::kLongPartHeader), kLongHeaderSize,
                      loadBig<uint16_t>(stored, position + 1)};
}

size_t headerSizeFor(size_t length) {
    return length > kLongestShortPart ? kLongHeaderSize : kShortHeaderSize;
}

// `at` must have room for headerSizeFor(length) bytes, and the length must be at most 65535. A
// length of 300 is stored as 1, 44 behind a kind with bit 7 set.
void writeHeader(MutableBytes at, uint8_t kind, size_t length) {
    if (length > kLongestShortPart) {
        at[0] = kind | text_scan::kLongPartHeader;
        storeBig<uint16_t>(at, 1, static_cast<uint16_t>(length));
    } else {
        at[0] = kind;
        at[1] = static_cast<uint8_t>(length);
    }
}

/// Steps over parts 1 to n - 1 and answers where part n's header is.
std::optional<size_t> headerOfPart(int n, Bytes stored, bool firstHasModeByte) {
    if (stored.empty() || n < 1 || n > stored[0]) return std::nullopt;
    size_t position = kCountSize;
    for (int part = 1; part < n; ++part) {
        const std::optional<PartHeader> header = readHeader(stored, position);
        if (!header) return std::nullopt;
        // A false length can carry the position past the end; the next readHeader() then answers
        // nothing.
        position += header->headerSize + header->length + (part == 1 && firstHasModeByte ? kModeByteSize : 0);
    }
    return position;
}

}  // namespace

std::optional<ParameterPart> findParameterPart(int n, Bytes stored, bool firstHasModeByte) {
    const std::optional<size_t> position = headerOfPart(n, stored, firstHasModeByte);
    if (!position) return std::nullopt;
    const std::optional<PartHeader> header = readHeader(stored, *position);
    if (!header) return std::nullopt;
    // If the mode byte is cut off, the offset would lie one past the end; clipping it keeps the
    // subtraction below from wrapping.
    const size_t offset =
        std::min(*position + header->headerSize + (n == 1 && firstHasModeByte ? kModeByteSize : 0), stored.size());
    return ParameterPart{header->kind, offset, std::min(header->length, stored.size() - offset)};
}

size_t multiPartLength(Bytes stored, size_t position, bool firstHasModeByte) {
    if (position >= stored.size()) return 0;
    const int count = stored[position];
    size_t at = position + kCountSize;
    for (int part = 1; part <= count; ++part) {
        const std::optional<PartHeader> header = readHeader(stored, at);
        if (!header) return stored.size() - position;
        at += header->headerSize + header->length + (part == 1 && firstHasModeByte ? kModeByteSize : 0);
        // Two short parts of 3 and 4 bytes make 1 + 5 + 6 = 12. A length that leads beyond the
        // stored bytes gives what is left of them.
        if (at >= stored.size()) return stored.size() - position;
    }
    return at - position;
}

ErrorCode appendParameterPart(uint8_t partKind, Bytes bytes, MemHandle& block) {
    if (bytes.size() > kLongestPart) return text_error::kPartTooLong;
    if (block.empty()) block.assign(Bytes(std::array<uint8_t, 1>{0}));
    // The count is one byte, so one more part would bring it back to 0.
    if (block.data()[0] == text_scan::kMostParts) return ErrorCode::Refused;
    const size_t header = headerSizeFor(bytes.size());
    MutableBytes room = block.splice(block.size(), 0, header + bytes.size());
    writeHeader(room, partKind, bytes.size());
    copyBytes(bytes, room.subspan(header));
    ++block.data()[0];
    return ErrorCode::None;
}

bool replaceParameterPart(int n, uint8_t partKind, Bytes bytes, MemHandle& block, bool firstHasModeByte) {
    if (bytes.size() > kLongestPart) return false;
    const std::optional<size_t> position = headerOfPart(n, block.bytes(), firstHasModeByte);
    if (!position) return false;
    const std::optional<PartHeader> old = readHeader(block.bytes(), *position);
    if (!old) return false;
    const size_t modeBytes = n == 1 && firstHasModeByte ? kModeByteSize : 0;
    const size_t oldLength = std::min(old->headerSize + modeBytes + old->length, block.size() - *position);
    const size_t header = headerSizeFor(bytes.size());
    // The mode byte is read before the splice replaces its place, so that it survives a change of
    // header size; one that was cut off becomes 0.
    const uint8_t mode =
        modeBytes != 0 && *position + old->headerSize < block.size() ? block.data()[*position + old->headerSize] : 0;
    MutableBytes room = block.splice(*position, oldLength, header + modeBytes + bytes.size());
    writeHeader(room, partKind, bytes.size());
    if (modeBytes != 0) room[header] = mode;
    copyBytes(bytes, room.subspan(header + modeBytes));
    constexpr uint8_t kGroupByName = 25;
    constexpr size_t kGroupNameHead = 2;
    // Byte 1 of this element counts the bytes behind its two-byte head, so it has to follow the
    // new length: 12 bytes give 10.
    if (partKind == kindByte(ParameterKind::FieldListElement) && bytes.size() >= kGroupNameHead &&
        bytes[0] == kGroupByName)
        room[header + modeBytes + 1] = static_cast<uint8_t>(bytes.size() - kGroupNameHead);
    return true;
}

void makeSinglePartParameter(uint8_t keyword, uint8_t valueKind, Bytes value, MemHandle& block) {
    const Bytes kept = value.first(std::min(value.size(), kLongestSingleOptionValue));
    // The header is written by hand in the short form, which fits because 250 value bytes plus
    // keyword and value kind make 252.
    const uint8_t head[] = {1, kindByte(ParameterKind::OptionElement), static_cast<uint8_t>(kept.size() + 2), keyword,
                            valueKind};
    block.assign(Bytes(head));
    block.append(kept);
}

std::optional<OptionElementValue> nextOptionElement(int& counter, Bytes stored) {
    constexpr size_t kElementHead = 2;
    for (int n = counter + 1;; ++n) {
        const std::optional<ParameterPart> part = findParameterPart(n, stored);
        if (!part) break;
        // A shorter element has no room for both keyword and value kind, which are read unchecked
        // below.
        if (part->kind != kindByte(ParameterKind::OptionElement) || part->length < kElementHead) continue;
        counter = n;
        const Bytes element = stored.subspan(part->offset, part->length);
        return OptionElementValue{
            .keyword = element[0], .valueKind = element[1], .value = {element.begin() + kElementHead, element.end()}};
    }
    counter = 0;
    return std::nullopt;
}

}  // namespace pardo
