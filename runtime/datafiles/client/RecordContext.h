#pragma once

#include <cstdint>
#include <vector>

#include "runtime/datafiles/blocks/Operation.h"
#include "runtime/datafiles/client/ClassDescriptor.h"
#include "runtime/foundation/items/ItemAccess.h"

namespace pardo {

class DataClient;

/// Whether the end of an operation is also the end of the prepare, and so of the record locks.
enum class Prepare { End, Keep };

struct BufferOptions {
    bool load = false;       ///< read a pending record now
    bool copy = false;       ///< a parent's buffer on a data file is copied, so that moving it leaves the parent alone
    bool revalidate = true;  ///< bring a stale buffer in line with its class
};

/// The current records that a library, a window or a report works on, and the operation in which it changes them.
/// A context has a record buffer for each class that it has used, and falls back on those of its parent. One context is
/// the current one, through which rows and lists reach items. Contexts come from DataClient::createContext().
class RecordContext : public Operation, public ItemAccess {
public:
    RecordContext(DataClient& client, RecordContext* parent);
    ~RecordContext() override;

    /// Null while there is none.
    static RecordContext* current() { return s_current; }
    void makeCurrent();

    DataClient& client() const { return m_client; }
    RecordContext* parent() const { return m_parent; }

    // Buffers. A pointer lasts until the buffer's context ends or its class is changed or removed.

    /// Finds or makes the buffer of a class, for the given data file or else the class's own, and makes this context
    /// the current one. Null for an unknown class, one without definitions, or with an error recorded.
    RecordBuffer* recordBuffer(ClassDescriptor& descriptor, DataFileHandle* dataFile = nullptr,
                               BufferOptions options = {});
    RecordBuffer* recordBuffer(const ItemRef& item, BufferOptions options = {});

    /// The same, but never makes one.
    RecordBuffer* ownRecordBuffer(ClassDescriptor& descriptor, DataFileHandle* dataFile = nullptr,
                                  BufferOptions options = {});
    RecordBuffer* ownRecordBuffer(const ItemRef& item, BufferOptions options = {});

    /// The buffers that this context itself owns.
    std::vector<RecordBuffer*> ownedBuffers();

    /// The kind of the nearest buffer, else the one that the library gives the class.
    ClassKind classKind(const ClassDescriptor& descriptor) const;

    /// A class without a data file can only be memory-only or unavailable. During a prepare the current record of a
    /// class that becomes writable is locked, and that of one that ceases to be is unlocked.
    DataFileError setClassKind(ClassDescriptor& descriptor, ClassKind kind, Wait wait = Wait::Yes);

    /// 0 when the buffer holds no record, -1 when there is no buffer.
    int32_t bufferRecordNumber(const ItemRef& item);

    /// The stored length of the item's field; 0 without a buffer.
    size_t fieldDataLength(const ItemRef& item);

    /// Runs `work(buffer, column)` on the item's field with its record loaded. False without a buffer.
    template <class Work>
    bool fieldOperation(const ItemRef& item, Work work) {
        RecordBuffer* buffer = recordBuffer(item, {.load = true});
        if (buffer) work(*buffer, item.itemNumber());
        return buffer != nullptr;
    }

    /// The number that the item's class has in that data file, if this context has a buffer on it; else 0.
    uint32_t classSlotInDataFile(const ItemRef& item, DataFileHandle& handle);

    /// Settles the connections of a buffer's class, creating connected classes that the client knows.
    [[nodiscard]] bool resolveConnections(const ClassDescriptor& descriptor, FileClass& fileClass);

    // Operations and prepares.

    /// Gives the recorded error and clears it. Record locks go only after the commit.
    DataFileError endOperation(bool commit, Prepare prepare = Prepare::End, Flush flush = Flush::No);

    /// Locks the current record of every writable class, all or none; until the prepare ends, so is each record that
    /// is loaded. Locked when one is held elsewhere and not waited for. The error is given, not kept.
    DataFileError beginPrepare(Wait wait);

    /// The same for the item's class alone.
    DataFileError lockCurrentRecord(const ItemRef& item, Wait wait);

    bool isBufferLocked(const RecordBuffer& buffer) const {
        return isPrepareInForce() && buffer.home().kind == ClassKind::ReadWrite;
    }

    /// Ends every list binding, and an active operation without a commit.
    void releaseBindings();

private:
    friend class DataClient;

    RecordBuffer* nearestBuffer(const ClassDescriptor& descriptor, const DataFileHandle* dataFile) const;
    RecordBuffer* makeReady(ClassDescriptor& descriptor, RecordBuffer* buffer, BufferOptions options);
    void keepOnlyInMemory(ClassDescriptor& descriptor);
    void useDataFile(ClassDescriptor& descriptor, ClassKind kind, Wait wait);
    bool lockCurrentRecords();
    void endPrepare();

    static inline RecordContext* s_current = nullptr;

    DataClient& m_client;
    RecordContext* m_parent;
};

}  // namespace pardo
