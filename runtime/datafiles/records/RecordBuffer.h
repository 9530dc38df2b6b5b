#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/datafiles/blocks/Operation.h"
#include "runtime/datafiles/records/PieceChains.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/rows/RowValue.h"

namespace pardo {

class DataFileHandle;
class FileIndex;
class KeyDescriptor;

/// How an application uses a file class.
enum class ClassKind : int32_t {
    ReadWrite = 0,  ///< in a data file; a prepare locks its current record
    ReadOnly = 1,   ///< in a data file
    MemoryOnly = 2,
    Unavailable = 3,
    Unsettled = 15,
};

constexpr bool isDataFileKind(ClassKind kind) {
    return kind == ClassKind::ReadWrite || kind == ClassKind::ReadOnly;
}

/// What the first key part of an index must be like, besides being made from the right column.
struct IndexNeeds {
    bool fromFieldStart = false;
    bool wholeField = false;
    std::optional<bool> upperCase;
};

/// A row that shows the current record of a file class: it knows where the record lies, holds its lock, reads it on
/// first use when it was only located, and keeps large cells outside the record. Without a file class it is the row of
/// a class that lives in memory. FileClass and FileIndex move it from record to record.
///
/// A buffer may outlive its class; it then holds no record and is stale.
class RecordBuffer : public RowValue, private ExternalCells {
public:
    /// Where the data client keeps the buffer.
    struct Home {
        Operation* context = nullptr;  ///< takes the errors and the locks of reads that happen on first use
        DataFileHandle* dataFile = nullptr;
        ClassKind kind = ClassKind::ReadOnly;
        bool stale = false;  ///< its class's definitions have changed since
    };

    /// An empty buffer. `fileClass` may be null.
    RecordBuffer(FileClass* fileClass, MaybeOwned<DefinitionList> definitions);
    /// Marks a buffer that no item can name, such as one on a library's class directory: making and dropping it
    /// moves no item, so it leaves the change count of item places alone.
    struct Unnamed {};
    RecordBuffer(FileClass* fileClass, MaybeOwned<DefinitionList> definitions, Unnamed);
    RecordBuffer(const RecordBuffer&) = delete;
    ~RecordBuffer() override;

    /// A buffer with the class's stored definitions or, when given, those merged with them. Null with the error
    /// recorded.
    static std::unique_ptr<RecordBuffer> forFileClass(Operation& operation, FileClass& fileClass,
                                                      const DefinitionList* definitions = nullptr);

    /// Another buffer with the same record and field values, but without the lock.
    std::unique_ptr<RecordBuffer> duplicate();

    /// Takes other definitions and perhaps another class, or none. The values of the columns that both layouts have are
    /// kept; the record is kept only within the same class. False with the error recorded.
    [[nodiscard]] bool adaptToClass(Operation& operation, FileClass* fileClass, const DefinitionList* definitions);

    FileClass* fileClass() const { return m_fileClass; }
    Home& home() { return m_home; }
    const Home& home() const { return m_home; }

    bool holdsRecord() const { return m_holdsRecord; }

    /// False while the record is only located, or must be read again.
    bool isLoaded() const { return isFresh(); }

    /// Null without a record, and while a pending record is known only by its number.
    BlockAddress address() const { return m_address; }

    /// 0 without a record. Does not read a pending record.
    int32_t sequenceNumber() const { return m_sequenceNumber; }

    /// Empties every field and lets go of the record and its lock.
    void clearRecord();

    /// Lets go of the record and its lock but keeps the field values.
    void markAsNewRecord();

    /// Holds a record that is read on first use. Without an address it is then sought by its number.
    void setPendingRecord(int32_t sequenceNumber, BlockAddress address = {});

    /// The key that the record has in an index, whatever was assigned to the fields since it was read. Without a
    /// record it is the key of the fields.
    void keyOfCurrentRecord(Operation& operation, const FileIndex& index, uint8_t* key);

    /// Locks the current record, if there is one. The record is read again before its next use when it may have
    /// changed, and in a shared file also when fields were assigned. False with the error recorded: Locked, or
    /// LockedByOtherBuffer when the holder is in this process.
    [[nodiscard]] bool lockRecord(Operation& operation, Wait wait);
    void unlockRecord();
    bool isLocked() const { return !m_lockedAddress.isNull(); }

    /// Moves to the record at the address but keeps the field values, as changes to it. False when it cannot be read.
    bool reloadRecord(Operation& operation, BlockAddress address, Wait wait);

    // Indexes and connections. An index that waits to be rebuilt is never an answer.

    /// The column by which keys know a field: the sequence attribute for one of type Sequence.
    int keyColumn(int column) const { return column > 0 && isSequenceColumn(column) ? kSequenceAttribute : column; }

    /// An index that begins with the column or row attribute, if possible one that holds the whole field; or null.
    FileIndex* findIndex(int column, const IndexNeeds& needs = {}) const;

    /// Numbers 1 to 13 stand for the indexes of the row attributes: the sequence number and the connections.
    FileIndex* indexForNumber(uint32_t number) const;

    /// An index that gives the order of a sort key on this buffer's fields, forwards or backwards; or null.
    FileIndex* findIndexForSearch(const KeyDescriptor& order) const;

    /// The first resolved connection (from 1) that leads to the other buffer's class; 0 when there is none.
    int connectionNumber(const RecordBuffer& parent) const;

    // Parts of binary cells; other columns have none. NoPartialTransfer without a data file, RecordGone when the cell's
    // data is no longer there.

    DataFileError largeCellLength(int column, size_t& length);

    /// Up to `length` bytes from `offset` on, all the rest for 0. Without a destination the cell shows the part until
    /// it is next assigned or read in parts; that is never saved.
    DataFileError readLargeCell(int column, size_t offset, size_t length, MemHandle* destination, size_t& delivered);

    /// Replaces bytes, filling a gap before them with zeros. Data that is stored apart is written at once, in the
    /// caller's operation or one of its own; a cell within the record changes like any other field.
    DataFileError writeLargeCell(Operation& caller, int column, size_t offset, Bytes data);

protected:
    /// Says that a large value which the stored record does not name yet was written for this buffer's record.
    void adoptLargeValue(ExternalReference reference) { m_ownLargeValues.push_back(reference); }

    BlockAddress addressOf(ExternalReference reference) const;
    ExternalReference referenceTo(BlockAddress value) const;

private:
    friend class FileClass;

    /// What the unfinished operation has done with the buffer's record.
    enum class Written { Nothing, Inserted, Updated };

    void refreshRecord() override;
    ExternalCells* externalCells() const override;
    std::optional<ExternalReference> storeCell(std::optional<ExternalReference> old, Bytes bytes) override;
    ErrorCode fetchCell(ExternalReference reference, MemHandle& bytes) override;
    void releaseCell(ExternalReference reference) override;

    void attach(FileClass* fileClass);
    void classClosed();
    void changesDiscarded();
    void forgetRecord();
    void holdRecord(BlockAddress address);
    bool lockAddress(Operation& operation, BlockAddress address, Wait wait);
    bool ownsLargeValue(ExternalReference reference) const;
    bool isLargeValueCurrent(Operation& operation, ExternalReference reference);
    bool hasParts(int column);
    BlockAddress largeValueOf(int column) const;
    template <class Transfer>
    DataFileError transferPart(Operation& operation, int column, Transfer transfer);

    /// The record as the file has it now, in a second buffer that lasts until the next call. Null when it is gone.
    RecordBuffer* readStoredRecord(Operation& operation);

    /// Packs the row for writing, with its large cells stored apart. The buffer may reuse the large values `replaced`.
    Bytes packForWriting(Operation& operation, const std::vector<ExternalReference>& replaced);

    FileClass* m_fileClass = nullptr;
    Home m_home;
    BlockAddress m_address;
    BlockAddress m_lockedAddress;
    int32_t m_sequenceNumber = 0;
    uint64_t m_loadStamp = 0;
    bool m_holdsRecord = false;
    bool m_isStoredCopy = false;
    bool m_isNamed = true;
    Written m_written = Written::Nothing;
    Operation* m_writer = nullptr;  ///< only within packForWriting()
    std::vector<ExternalReference> m_ownLargeValues;
    LargeValuePosition m_largeValuePosition;
    uint64_t m_largeValueStamp = 0;  ///< the position holds while this is the file's change stamp
    std::unique_ptr<RecordBuffer> m_storedCopy;
};

}  // namespace pardo
