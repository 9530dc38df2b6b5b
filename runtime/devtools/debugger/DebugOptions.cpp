#include "runtime/devtools/debugger/DebugOptions.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/systemtables/TableBlock.h"

namespace pardo {
namespace {

/// The stored forms of the options after the block's header: six flags and the limit; the older one has two bytes
/// between them.
namespace stored_form {
constexpr size_t kLength = 10;
constexpr size_t kLimitOffset = DebugOptions::kFlags;
constexpr size_t kOlderLength = 12;
constexpr size_t kOlderLimitOffset = 8;
}  // namespace stored_form

/// The options are the first of the table block's areas.
constexpr int kOptionsArea = 0;

int32_t readLimit(const uint8_t* at, bool otherByteOrder) {
    uint32_t limit = loadLittle<uint32_t>(std::span<const uint8_t>(at, sizeof(uint32_t)), 0);
    if (otherByteOrder) limit = __builtin_bswap32(limit);
    return static_cast<int32_t>(limit);
}

}  // namespace

DebugOptions DebugOptions::fromStored(const uint8_t* data, size_t length, bool otherByteOrder) {
    using namespace stored_form;
    DebugOptions options;
    if (length > kLength && length != kOlderLength) return options;
    for (size_t n = 0; n < std::min<size_t>(length, kFlags); ++n) options.flags[n] = data[n] != 0;
    if (length == kLength) options.traceListLimit = readLimit(data + kLimitOffset, otherByteOrder);
    if (length == kOlderLength) options.traceListLimit = readLimit(data + kOlderLimitOffset, otherByteOrder);
    // A limit that no window could have set is no limit: the list would empty itself or never be cut.
    if (options.traceListLimit < 1 || options.traceListLimit > kMaxLimit) options.traceListLimit = kDefaultLimit;
    return options;
}

DebugOptions DebugOptions::read(Library& library) {
    const std::optional<TableBlock> block = table_class::read(library, kClassName);
    if (!block) return {};
    const size_t offset = block->headerLength();
    const size_t length = block->areaLength(kOptionsArea);
    if (!fitsWithin(block->size(), offset, length)) return {};
    return fromStored(block->bytes().data() + offset, length, block->valueOrder() != std::endian::little);
}

DataFileError DebugOptions::write(Library& library) const {
    using namespace stored_form;
    TableBlock block(TableBlock::kHeaderLength);
    block.growTo(TableBlock::kHeaderLength + kLength);
    block.setAreaLength(kOptionsArea, kLength);
    const MutableBytes bytes = block.mutableBytes();
    for (size_t n = 0; n < kFlags; ++n) bytes[TableBlock::kHeaderLength + n] = flags[n] ? 1 : 0;
    storeLittle<uint32_t>(bytes, TableBlock::kHeaderLength + kLimitOffset, static_cast<uint32_t>(traceListLimit));
    return table_class::write(library, kClassName, block);
}

}  // namespace pardo
