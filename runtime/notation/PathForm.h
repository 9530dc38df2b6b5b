#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/memory/MemHandle.h"

namespace pardo::paths {

/// The stored form of a notation path: the bytes that follow the lead byte 126 of an item reference, a zero byte,
/// the number of segments and the segments. docs/formats/notation-paths.md describes it.

/// What a segment stands for; the low three bits of its kind byte.
enum class SegmentKind : uint8_t {
    Property = 0,  ///< A property code.
    Member = 1,    ///< A name looked up among the members of the item before.
    Invalid = 2,
    Number = 3,     ///< A member number.
    Literal = 4,    ///< A name taken as it stands.
    Computed = 5,   ///< Literal text and bracketed calculations.
    Arguments = 6,  ///< An argument list.
    ByNumber = 7,   ///< A member number, looked up only when the by-number bit is clear.
};

/// The flags of a segment's kind byte besides its kind and length form.
struct SegmentFlags {
    bool implicit = false;  ///< The segment is not shown when the path is written as text.
    bool byNumber = false;  ///< The item's text is its number within its group.
};

/// A segment as the reader finds it: its kind, flags and where its data lies.
struct SegmentHeader {
    SegmentKind kind = SegmentKind::Invalid;
    SegmentFlags flags;
    size_t dataStart = 0;
    size_t dataLength = 0;
};

inline constexpr uint8_t kPathLead = 126;
/// In the text of a computed segment, the byte that opens a calculation, whose tokens end with "]".
inline constexpr char kCalculationMark = 1;
inline constexpr char kCalculationEnd = ']';
/// The zero byte and the segment count that open the stored form.
inline constexpr size_t kPathHeaderSize = 2;
inline constexpr size_t kMaxSegments = UINT8_MAX;
/// The longest segment data that a length form can carry.
inline constexpr size_t kMaxSegmentData = 65534;

/// Reads the segment at `position`, which then lies behind it. Nothing for a length form of 7 or data past `end`.
std::optional<SegmentHeader> readPathSegmentHeader(Bytes bytes, size_t& position, size_t end);

/// Appends a segment. False, and the output unchanged, when the data is longer than kMaxSegmentData.
[[nodiscard]] bool writePathSegment(MemHandle& out, SegmentKind kind, Bytes data, SegmentFlags flags);
/// Appends a number or property code in 1, 2 or 4 bytes, the fewest that hold it.
void writeNumberSegment(MemHandle& out, SegmentKind kind, int32_t number, SegmentFlags flags);
/// The number of a segment written by writeNumberSegment; nothing for data of another length.
std::optional<int32_t> readSegmentNumber(Bytes data);

/// Collects the segments of one path and gives its stored form.
class PathWriter {
public:
    PathWriter();

    [[nodiscard]] bool add(SegmentKind kind, Bytes data, SegmentFlags flags);
    void addNumber(SegmentKind kind, int32_t number, SegmentFlags flags);
    /// The zero byte, the count and the segments; empty when more than kMaxSegments were added.
    MemHandle finish();

private:
    MemHandle m_bytes;
    size_t m_count = 0;
};

}  // namespace pardo::paths
