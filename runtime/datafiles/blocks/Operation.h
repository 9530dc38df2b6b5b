#pragma once

#include <utility>
#include <vector>

#include "runtime/datafiles/DataFileError.h"

namespace pardo {

class BlockFile;

/// Whether a commit also waits until the segment files are on the disk.
enum class Flush : bool { No, Yes };

/// The unit of all-or-nothing work on data files. It keeps the first error that the work met and holds the whole-file
/// lock of each file that it touched. Ending it with a commit and without an error writes what it changed; ending it in
/// any other way leaves the files as they were.
///
/// Reading needs an Operation only to record errors in; it need not be begun. Like all data-file code, this belongs
/// to the runtime's one thread.
class Operation {
public:
    Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;
    ~Operation() { endOperation(false); }

    /// Gives the recorded error instead when there is one. Beginning again changes nothing.
    DataFileError beginOperation() {
        if (!failed()) m_active = true;
        return m_error;
    }

    /// Gives the recorded error and clears it.
    DataFileError endOperation(bool commit, Flush flush = Flush::No);

    /// Writes what was changed so far, unless an error is recorded, and goes on. Gives the recorded error.
    DataFileError commit(Flush flush = Flush::No);

    bool isActive() const { return m_active; }
    bool failed() const { return m_error != DataFileError::None; }
    DataFileError error() const { return m_error; }
    DataFileError takeError() { return std::exchange(m_error, DataFileError::None); }

    /// The first error stays unless this one is forced. Pending is never recorded.
    void setError(DataFileError error, bool force = false) {
        if (error != DataFileError::Pending && (force || !failed())) m_error = error;
    }

    /// Records a result that is a failure. Gives the result.
    DataFileError note(DataFileError result) {
        if (isFailure(result)) setError(result);
        return result;
    }

    /// Records the error and gives false.
    bool fail(DataFileError error) {
        setError(error);
        return false;
    }

    /// The recorded error in place of Pending, any other result as it is.
    DataFileError resolve(DataFileError result) const { return result == DataFileError::Pending ? m_error : result; }

    /// During a prepare, records are locked as they are loaded.
    bool isPrepareInForce() const { return m_prepareInForce; }

    /// Waits until the files whose lock this operation holds are on the disk.
    void flushSegments();

protected:
    void setPrepareInForce(bool inForce) { m_prepareInForce = inForce; }

private:
    friend class BlockFile;

    std::vector<BlockFile*> m_lockedFiles;
    DataFileError m_error = DataFileError::None;
    bool m_active = false;
    bool m_prepareInForce = false;
};

/// Runs `work(operation)` inside the caller's operation when that is active, else in one of its own that ends with a
/// commit. A failure that the work gives is recorded, so that its changes are dropped. The result is the work's, unless
/// that is None or Pending: then it is the operation's error. The caller's operation keeps its error.
template <class Work>
DataFileError runInOperation(Operation& caller, Work work) {
    Operation own;
    Operation& operation = caller.isActive() ? caller : own;
    if (operation.beginOperation() != DataFileError::None) return operation.error();
    const DataFileError result = operation.note(work(operation));
    const DataFileError recorded = &operation == &own ? own.endOperation(true) : operation.error();
    return result == DataFileError::None || result == DataFileError::Pending ? recorded : result;
}

}  // namespace pardo
