#pragma once

#include <cstdint>

#include "runtime/datafiles/format/BlockAddress.h"

namespace pardo {

class DataFile;
class FileClass;
class FileIndex;

/// Hears what the rebuilding of indexes finds and mends, and when a data file goes. It is the maintenance report.
class MaintenanceObserver {
public:
    virtual ~MaintenanceObserver() = default;

    virtual void recordRenumbered(const FileClass& fileClass, int32_t from, int32_t to) = 0;
    virtual void recordUnreadable(const FileClass& fileClass, BlockAddress record) = 0;
    virtual void recordChainsBroken(const FileClass& fileClass) = 0;
    virtual void indexRebuilt(const FileIndex& index) = 0;
    virtual void removeReportEntries(const DataFile& closing) = 0;
};

MaintenanceObserver& maintenanceObserver();

}  // namespace pardo
