#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/rows/PackedCell.h"

namespace pardo {

/// What a row holds in place of a cell that is stored outside it. Only the store knows what the bytes mean.
using ExternalReference = std::array<uint8_t, kExternalReferenceSize>;

/// Where the record buffer of a data file keeps the cells that are too large for its record.
class ExternalCells {
public:
    /// Cells of this many bytes or more are stored apart.
    static constexpr size_t kSmallestCell = 256;

    virtual ~ExternalCells() = default;

    /// Stores the bytes, in place of `old` if there is one. On a failure it answers nothing, and they stay in the row.
    virtual std::optional<ExternalReference> storeCell(std::optional<ExternalReference> old, Bytes bytes) = 0;
    /// The row raises any error as a fatal one, so that data which cannot be read is never taken for empty.
    [[nodiscard]] virtual ErrorCode fetchCell(ExternalReference reference, MemHandle& bytes) = 0;
    /// The row no longer refers to this data. The record in the file still does until it is written again.
    virtual void releaseCell(ExternalReference reference) = 0;
};

}  // namespace pardo
