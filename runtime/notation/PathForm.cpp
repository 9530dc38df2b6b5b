/*
 * Packs path segments into bytes and unpacks them again. A segment is a head byte, up to two
 * length bytes and its data; the head byte holds the kind, the length form and the two flags.
 * PathWriter reserves a path header, appends segments while counting them, and enters the count
 * when finish() hands the buffer over, so finish() comes last.
 */
#include "runtime/notation/PathForm.h"

namespace pardo::paths {
namespace {

constexpr uint8_t kKindMask = 0x07;
constexpr int kLengthShift = 3;
constexpr uint8_t kLengthMask = 0x07;
constexpr uint8_t kImplicitBit = 0x40;
constexpr uint8_t kByNumberBit = 0x80;

/// Length forms 0 to 4 are the data length itself; 5 and 6 are followed by a length of one or two bytes.
constexpr uint8_t kLargestInlineLength = 4;
constexpr uint8_t kOneByteLength = 5;
constexpr uint8_t kTwoByteLength = 6;

constexpr size_t kShortNumber = 1;
constexpr size_t kMediumNumber = 2;
constexpr size_t kLongNumber = 4;

// The kind is not masked here: a value above 7 would spill into the length form. Kind 2 with three
// data bytes and no flags gives 2 | (3 << 3) = 0x1A.
uint8_t kindByte(SegmentKind kind, uint8_t lengthForm, SegmentFlags flags) {
    return static_cast<uint8_t>(static_cast<uint8_t>(kind) | (lengthForm << kLengthShift) |
                                (flags.implicit ? kImplicitBit : 0) | (flags.byNumber ? kByNumberBit : 0));
}

}  // namespace

// On success `position` moves to the next segment; on failure it stays where it was. The data
// offset in the header counts from the start of `bytes`, not from the segment.
std::optional<SegmentHeader> readPathSegmentHeader(Bytes bytes, size_t& position, size_t end) {
    end = std::min(end, bytes.size());
    if (position >= end) return std::nullopt;
    const uint8_t kind = bytes[position];
    const uint8_t lengthForm = (kind >> kLengthShift) & kLengthMask;
    size_t at = position + 1;
    size_t length = lengthForm;
    if (lengthForm == kOneByteLength) {
        if (at + 1 > end) return std::nullopt;
        length = bytes[at++];
    } else if (lengthForm == kTwoByteLength) {
        if (at + 2 > end) return std::nullopt;
        length = loadBig<uint16_t>(bytes, at);
        at += 2;
    } else if (lengthForm > kLargestInlineLength) {
        return std::nullopt;
    }
    // `at` cannot exceed `end` here, so the unsigned subtraction does not wrap.
    if (length > end - at) return std::nullopt;
    SegmentHeader header{static_cast<SegmentKind>(kind & kKindMask),
                         {(kind & kImplicitBit) != 0, (kind & kByNumberBit) != 0},
                         at,
                         length};
    position = at + length;
    return header;
}

// Oversized data is refused before anything is appended, so `out` is unchanged on false. 300 bytes
// of data take form 6 and the length bytes 01 2C.
bool writePathSegment(MemHandle& out, SegmentKind kind, Bytes data, SegmentFlags flags) {
    if (data.size() > kMaxSegmentData) return false;
    uint8_t head[3];
    size_t headLength = 1;
    if (data.size() <= kLargestInlineLength) {
        head[0] = kindByte(kind, static_cast<uint8_t>(data.size()), flags);
    } else if (data.size() <= UINT8_MAX) {
        head[0] = kindByte(kind, kOneByteLength, flags);
        head[headLength++] = static_cast<uint8_t>(data.size());
    } else {
        head[0] = kindByte(kind, kTwoByteLength, flags);
        storeBig<uint16_t>(MutableBytes(head), 1, static_cast<uint16_t>(data.size()));
        headLength += 2;
    }
    out.append(Bytes(head, headLength));
    out.append(data);
    return true;
}

// Takes the shortest width that fits: 200 takes one byte, 300 two, 70000 four. Negative numbers
// need all four, because the shorter widths are read back as unsigned.
void writeNumberSegment(MemHandle& out, SegmentKind kind, int32_t number, SegmentFlags flags) {
    uint8_t data[kLongNumber];
    size_t length = kLongNumber;
    if (number >= 0 && number <= UINT8_MAX) {
        data[0] = static_cast<uint8_t>(number);
        length = kShortNumber;
    } else if (number >= 0 && number <= UINT16_MAX) {
        storeBig<uint16_t>(MutableBytes(data), 0, static_cast<uint16_t>(number));
        length = kMediumNumber;
    } else {
        storeBig<int32_t>(MutableBytes(data), 0, number);
    }
    (void)writePathSegment(out, kind, Bytes(data, length), flags);
}

// The width alone selects the decoding; empty data, three bytes or more than four give no number.
std::optional<int32_t> readSegmentNumber(Bytes data) {
    switch (data.size()) {
        case kShortNumber: return data[0];
        case kMediumNumber: return loadBig<uint16_t>(data, 0);
        case kLongNumber: return loadBig<int32_t>(data, 0);
        default: return std::nullopt;
    }
}

PathWriter::PathWriter() {
    const uint8_t header[kPathHeaderSize] = {0, 0};
    m_bytes.append(Bytes(header, kPathHeaderSize));
}

bool PathWriter::add(SegmentKind kind, Bytes data, SegmentFlags flags) {
    if (!writePathSegment(m_bytes, kind, data, flags)) return false;
    ++m_count;
    return true;
}

void PathWriter::addNumber(SegmentKind kind, int32_t number, SegmentFlags flags) {
    writeNumberSegment(m_bytes, kind, number, flags);
    ++m_count;
}

MemHandle PathWriter::finish() {
    // Too many segments give an empty handle, and the bytes stay with the writer.
    if (m_count > kMaxSegments) return {};
    m_bytes.data()[1] = static_cast<uint8_t>(m_count);
    return std::move(m_bytes);
}

}  // namespace pardo::paths
