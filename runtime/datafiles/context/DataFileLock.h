#pragma once

#include <vector>

#include "runtime/datafiles/client/DataFileHandle.h"

namespace pardo {

/// Something, such as a library, that takes exclusive use of its file by itself.
class Lockable {
public:
    virtual ~Lockable() = default;
    virtual DataFileError lockFile() = 0;
    virtual void unlockFile() = 0;
};

/// Holds exclusive use of data files until it is unlocked, locks something else or ends. A file may be closed
/// meanwhile; a locked object must outlive the lock.
class DataFileLock {
public:
    DataFileLock() = default;
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;
    ~DataFileLock() { unlock(); }

    /// One file or, with null, all that are open. Declined when another user has one open; nothing is held then.
    DataFileError lock(DataFileHandle* file);
    DataFileError lockObject(Lockable& object);
    void unlock();

private:
    std::vector<Handle<DataFileHandle>> m_files;
    Lockable* m_object = nullptr;
};

}  // namespace pardo
