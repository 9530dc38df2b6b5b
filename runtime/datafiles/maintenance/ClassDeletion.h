#pragma once

#include <span>

#include "runtime/datafiles/file/DataFile.h"

namespace pardo {

/// Deleting file classes with their records and indexes. Both operations work in the caller's operation or one of
/// their own, and give ReadOnly in such a file and ClassInUse for a class with record buffers, or a directory.

/// A connection that stands in the way of a deletion.
struct SlotConnection {
    uint32_t parent = 0;  ///< was to be deleted
    uint32_t child = 0;   ///< stays, and names the parent
};

/// ClassIsConnected, with `obstacle` set, when a class that stays is connected to one that is to go.
DataFileError checkSlotsDeletable(Operation& caller, DataFile& file, std::span<const uint32_t> slots,
                                  SlotConnection& obstacle);

/// Does not look at connections, and passes over slots that do not exist. Each deletion is committed by itself; the
/// first that fails ends the work and leaves its class whole.
DataFileError deleteSlots(Operation& caller, DataFile& file, std::span<const uint32_t> slots);

}  // namespace pardo
