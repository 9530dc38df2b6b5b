#pragma once

#include <cstdint>

#include "runtime/datafiles/format/BlockAddress.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

class DataFile;
class FileClass;
class FileIndex;

/// Hears what the rebuilding of indexes finds and mends, and when a data file goes. The maintenance report is one.
class MaintenanceObserver {
public:
    virtual ~MaintenanceObserver() = default;

    virtual void recordRenumbered(const FileClass& /*fileClass*/, int32_t /*from*/, int32_t /*to*/) {}
    virtual void recordUnreadable(const FileClass& /*fileClass*/, BlockAddress /*record*/) {}
    virtual void recordChainsBroken(const FileClass& /*fileClass*/) {}
    virtual void indexRebuilt(const FileIndex& /*index*/) {}
    virtual void removeReportEntries(const DataFile& /*closing*/) {}
};

inline MaintenanceObserver& maintenanceObserver() {
    return Service<MaintenanceObserver>::get();
}

}  // namespace pardo
