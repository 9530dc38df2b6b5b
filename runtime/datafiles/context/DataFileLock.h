#pragma once

#include <functional>
#include <vector>

#include "runtime/datafiles/client/DataFileHandle.h"

namespace pardo {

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

    /// For something that takes exclusive use of its file by itself: a library.
    template <class Object>
    DataFileError lockObject(Object& object) {
        unlock();
        const DataFileError result = object.lockFile();
        if (result == DataFileError::None) m_unlockObject = [&object] { object.unlockFile(false); };
        return result;
    }

    void unlock();

private:
    std::vector<Handle<DataFileHandle>> m_files;
    std::function<void()> m_unlockObject;
};

}  // namespace pardo
