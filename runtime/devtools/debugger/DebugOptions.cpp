#include "runtime/devtools/debugger/DebugOptions.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/library/Library.h"
#include "runtime/library/classes/ClassBlock.h"
#include "runtime/library/classes/ClassBlockEditor.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"

namespace pardo {
namespace {

/// The data block of "#DEBUG": flags, offset and length of the options in an item-block header, then the options.
namespace debug_block {
constexpr size_t kFlagsOffset = 0;
constexpr size_t kDataOffsetOffset = 6;
constexpr size_t kDataLengthOffset = 8;
constexpr size_t kHeaderLength = ClassBlock::kMinHeaderLength;
constexpr uint8_t kFlags = 3;
constexpr uint8_t kOtherByteOrder = 0x40;
/// The stored forms: six flags and the limit; the older one has two bytes between them.
constexpr size_t kStoredLength = 10;
constexpr size_t kLimitOffset = DebugOptions::kFlags;
constexpr size_t kOlderLength = 12;
constexpr size_t kOlderLimitOffset = 8;
}  // namespace debug_block

constexpr auto kNameOfOtherKind = static_cast<DataFileError>(1212);

std::optional<ClassNumber> findOptionsClass(Library& library, bool& otherKind) {
    const auto listed = library.findClass(DebugOptions::kClassName, {.includeAll = true});
    otherKind = listed && listed->kind != LibraryClassKind::SystemTable;
    if (!listed || otherKind) return std::nullopt;
    return listed->number;
}

int32_t readLimit(const uint8_t* at, bool otherByteOrder) {
    uint32_t limit = loadLittle<uint32_t>(std::span<const uint8_t>(at, sizeof(uint32_t)), 0);
    if (otherByteOrder) limit = __builtin_bswap32(limit);
    return static_cast<int32_t>(limit);
}

}  // namespace

DebugOptions DebugOptions::fromStored(const uint8_t* data, size_t length, bool otherByteOrder) {
    using namespace debug_block;
    DebugOptions options;
    if (length > kStoredLength && length != kOlderLength) return options;
    for (size_t n = 0; n < std::min<size_t>(length, kFlags); ++n) options.flags[n] = data[n] != 0;
    if (length == kStoredLength) options.traceListLimit = readLimit(data + kLimitOffset, otherByteOrder);
    if (length == kOlderLength) options.traceListLimit = readLimit(data + kOlderLimitOffset, otherByteOrder);
    // A limit that no window could have set is no limit: the list would empty itself or never be cut.
    if (options.traceListLimit < 1 || options.traceListLimit > kMaxLimit) options.traceListLimit = kDefaultLimit;
    return options;
}

DebugOptions DebugOptions::read(Library& library) {
    using namespace debug_block;
    bool otherKind = false;
    const auto number = findOptionsClass(library, otherKind);
    if (!number) return {};
    const ClassDataUse use(library, *number);
    if (use.error() != DataFileError::None) return {};
    const Bytes stored = use.row().cellBytes(root_column::kItemBlock);
    if (stored.size() < kHeaderLength) return {};
    const size_t offset = loadLittle<uint16_t>(stored, kDataOffsetOffset);
    const size_t length = loadLittle<uint32_t>(stored, kDataLengthOffset);
    if (!fitsWithin(stored.size(), offset, length)) return {};
    return fromStored(stored.data() + offset, length, (stored[kFlagsOffset] & kOtherByteOrder) != 0);
}

DataFileError DebugOptions::write(Library& library) const {
    using namespace debug_block;
    bool otherKind = false;
    auto number = findOptionsClass(library, otherKind);
    if (otherKind) return kNameOfOtherKind;
    if (!number) {
        ClassNumber created = 0;
        if (const auto error = library.createClass(kClassName, LibraryClassKind::SystemTable, created);
            error != DataFileError::None)
            return error;
        number = created;
    }
    DataFileError error = DataFileError::None;
    ClassBlockEditor editor(library, *number, 0, &error);
    if (error != DataFileError::None) return error;
    MemHandle& block = editor.block();
    block.setSize(kHeaderLength + kStoredLength);
    const MutableBytes bytes = block.mutableBytes();
    zeroBytes(bytes);
    bytes[kFlagsOffset] = kFlags;
    storeLittle<uint16_t>(bytes, kDataOffsetOffset, kHeaderLength);
    storeLittle<uint32_t>(bytes, kDataLengthOffset, kStoredLength);
    for (size_t n = 0; n < kFlags; ++n) bytes[kHeaderLength + n] = flags[n] ? 1 : 0;
    storeLittle<uint32_t>(bytes, kHeaderLength + kLimitOffset, static_cast<uint32_t>(traceListLimit));
    if (const auto committed = editor.commit(); committed != DataFileError::None) return committed;
    forgetClassInUse({&library, *number});
    return DataFileError::None;
}

}  // namespace pardo
