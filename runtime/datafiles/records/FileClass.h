#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/datafiles/format/ConversionTable.h"
#include "runtime/datafiles/format/Directories.h"
#include "runtime/datafiles/format/SlotDescriptor.h"
#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/datafiles/records/OlderLayout.h"
#include "runtime/datafiles/records/PieceChains.h"
#include "runtime/datafiles/records/RecordLocks.h"

namespace pardo {

class DataFile;
class DefinitionList;
class RecordBuffer;
class SlotRecord;

/// What is wrong with a class. Each is kept in its descriptor until a repair clears it.
enum class ClassDamage { Records, Indexes };

/// How the names of file classes are compared.
enum class NameCase { Exact, Ignore };

enum class Locate { Load, FindOnly };
enum class UpdateKeys : bool { No, Yes };

struct RebuildOptions {
    bool renumber = false;  ///< give a record whose sequence number is taken a new one
    bool recreate = false;  ///< also bring the keys to the form of a new index
};

/// One file class of an open data file: a set of records of one kind with their indexes. It keeps the class's
/// descriptor in memory, and the data file saves that with the operation that changed it.
///
/// Calls that change records begin the operation, take the whole-file lock and leave the operation to the caller to
/// end. They give None or a failure, which is also recorded, so that nothing half done is ever committed; Pending
/// stands for the recorded error. Calls that only read work with or without an active operation.
class FileClass {
public:
    /// Finds the definitions for a connected class that the data file does not have yet; null when there are none.
    using DefinitionSource = std::function<const DefinitionList*(std::string_view className)>;

    FileClass(DataFile& file, uint32_t number, std::string_view name, BlockAddress directoryAddress);
    FileClass(const FileClass&) = delete;
    FileClass& operator=(const FileClass&) = delete;
    ~FileClass();

    DataFile& dataFile() const { return m_file; }
    uint32_t number() const { return m_number; }
    const std::string& name() const { return m_name; }
    /// For whoever has changed the name in the directory record.
    void setName(std::string_view name) { m_name = name; }
    BlockAddress directoryAddress() const { return m_directoryAddress; }
    bool isReadOnly() const { return m_blockFile.isReadOnly(); }

    // The descriptor.

    /// Brings descriptor, name and indexes up to date; an active operation first takes the lock. False with the error
    /// recorded.
    [[nodiscard]] bool refresh(Operation& operation, Wait wait = Wait::Yes) {
        return lockIfActive(operation, wait) && (m_generation == m_blockFile.generation() || reload(operation));
    }
    [[nodiscard]] bool lockIfActive(Operation& operation, Wait wait = Wait::Yes) {
        return !operation.isActive() || m_blockFile.lockFile(operation, wait);
    }

    /// Begins the operation, takes the lock and refreshes. False with the error recorded; ReadOnly for such a file.
    [[nodiscard]] bool beginChange(Operation& operation, Wait wait = Wait::Yes);

    /// Drops what is kept in memory, saved or not. For callers that have written the directory records themselves.
    void invalidate();

    const SlotDescriptor& descriptor() const { return m_descriptor; }
    SlotDescriptor& changeDescriptor() {
        markChanged();
        return m_descriptor;
    }
    void markChanged() {
        m_blockFile.noteChange();
        m_changed = true;
    }
    bool isChanged() const { return m_changed; }

    /// Writes the descriptor and the headers of changed indexes into the directories. A commit does this by itself.
    [[nodiscard]] bool saveDescriptor(Operation& operation);

    /// The flag reaches the file even when the operation fails or none is active.
    void markDamaged(Operation& operation, ClassDamage damage);

    /// The field definitions kept in the directory. Null with the error recorded.
    std::unique_ptr<DefinitionList> readDefinitions(Operation& operation);

    /// Present while some records are in an older layout.
    const std::optional<ConversionTable>& conversionTable() const { return m_conversionTable; }
    OlderLayout* olderLayout() const { return m_descriptor.hasOlderLayout ? m_olderLayout.get() : nullptr; }

    // Buffers. They attach and detach themselves.

    const std::vector<RecordBuffer*>& buffers() const { return m_buffers; }
    void attachBuffer(RecordBuffer& buffer) { m_buffers.push_back(&buffer); }
    void detachBuffer(RecordBuffer& buffer) { std::erase(m_buffers, &buffer); }

    /// Gives every buffer the definitions that the directory has now. Those of the data client are marked stale, so
    /// that they take their library's definitions into account again on their next use.
    DataFileError revalidateBuffers(Operation& operation);

    // Indexes.

    /// In the order of their numbers, as of the last refresh.
    const std::vector<FileIndex*>& indexes() const { return m_indexes; }
    FileIndex* findIndex(uint32_t number) const;

    /// The first index that begins with that column or row attribute; null when there is none.
    FileIndex* indexOnColumn(int column) const;
    FileIndex* sequenceIndex() const { return indexOnColumn(kSequenceNumberColumn); }

    /// Each makes an index without keys; rebuild it if the class has records. Number 0 takes the next free one. Null
    /// with the error recorded.
    FileIndex* createIndex(Operation& operation, bool unique, const KeyDescriptor& key, uint32_t number = 0,
                           std::string_view name = {});
    struct FieldIndex {
        int column = 0;
        TypeDesc type;
        bool appendSequence = true;
        bool unique = false;
        bool upperCase = false;
        uint32_t number = 0;
    };
    FileIndex* createFieldIndex(Operation& operation, const FieldIndex& index);

    /// Takes the index off the class; its pages and its directory record are the caller's business.
    void closeIndex(FileIndex& index);

    /// Fills indexes anew from the records, in the caller's operation or one of their own. When records could not be
    /// read, the rest is indexed and kept, the class stays marked damaged, and the result is Declined.
    DataFileError rebuildIndexes(Operation& caller, const std::vector<FileIndex*>& indexes,
                                 RebuildOptions options = {});
    DataFileError rebuildAllIndexes(Operation& caller, RebuildOptions options = {});

    /// Moves all records of an older layout into current record blocks. Declined when there are none.
    DataFileError convertOlderLayout(Operation& caller);
    DataFileError moveRecordToCurrentLayout(Operation& operation, RecordBuffer& buffer);

    // Connections.

    /// Settles the connections that are known only by name, opening or creating those classes. False with the error
    /// recorded; a class that is neither there nor known to `source` stays unresolved.
    [[nodiscard]] bool resolveConnections(Operation& caller, NameCase nameCase, const DefinitionSource& source = {});

    /// The class of connection 1 to 12. Null when there is none, it is unresolved, or it is this class.
    FileClass* connectedClass(Operation& operation, int connection);

    // Records.

    /// Writes the buffer's fields as a new record, with its keys; a prepare locks it. Number 0 takes the next one.
    /// Unique indexes are validateRecord()'s business.
    DataFileError addRecord(Operation& operation, RecordBuffer& buffer, Wait wait = Wait::Yes, int32_t number = 0);

    /// The same without keys and lock.
    DataFileError insertRecord(Operation& operation, RecordBuffer& buffer, int32_t number = 0);

    /// RecordGone when the record, or a large value that the buffer still refers to, is no longer there.
    DataFileError updateRecord(Operation& operation, RecordBuffer& buffer, UpdateKeys keys = UpdateKeys::Yes);
    DataFileError saveIfChanged(Operation& operation, RecordBuffer& buffer, Wait wait = Wait::Yes);

    /// The buffer keeps the field values. RecordNotFound, which is not recorded, when there is no record to delete.
    DataFileError deleteRecord(Operation& operation, RecordBuffer& buffer, Wait wait = Wait::Yes);

    /// DuplicateKey or MandatoryFieldEmpty, which are not recorded. `asNewRecord` also counts the buffer's own record
    /// as a duplicate. The operation keeps the lock, so the answer holds until it ends.
    DataFileError validateRecord(Operation& operation, RecordBuffer& buffer, bool asNewRecord, Wait wait = Wait::Yes);

    /// Both give RecordNotFound, which is not recorded, and empty the buffer when there is no record at the address.
    /// loadRecord() refreshes the class, locks the record first during a prepare, and empties the buffer for a null
    /// address.
    DataFileError readRecord(Operation& operation, RecordBuffer& buffer, BlockAddress address);
    DataFileError loadRecord(Operation& operation, RecordBuffer& buffer, BlockAddress address, Wait wait = Wait::Yes);

    /// Finds, and unless asked not to reads, a record that the buffer holds but has not loaded. One that is gone
    /// empties the buffer and gives RecordNotFound.
    DataFileError locateCurrentRecord(Operation& operation, RecordBuffer& buffer, Locate locate = Locate::Load);

    // The layers below records.

    RecordBlocks& blocks() { return m_blocks; }
    PieceChains& chains() { return m_chains; }
    RecordLocks& locks() { return m_locks; }

private:
    friend class DataFile;
    class Rebuild;

    /// What a stored record leaves behind in other places than its own chain.
    struct Traces {
        std::vector<uint8_t> keys;  ///< one after another, for the maintained indexes
        std::vector<ExternalReference> largeValues;
    };

    bool reload(Operation& operation);
    bool loadDescriptor(Operation& operation);
    bool reloadIndexList(Operation& operation);
    FileIndex& openIndex(IndexRecord& record);
    void changesWritten();
    void changesDiscarded();
    bool resolveConnection(Operation& operation, int connection, std::string_view name, NameCase nameCase,
                           const DefinitionSource& source);

    OlderLayout* olderLayoutAt(BlockAddress address);
    void moveOlderRecords(Operation& operation, RecordBuffer& buffer);
    DataFileError readTraces(Operation& operation, RecordBuffer& buffer, UpdateKeys keys);
    DataFileError rewriteRecord(Operation& operation, RecordBuffer& buffer, int32_t number, UpdateKeys keys);
    DataFileError removeChain(Operation& operation, BlockAddress address);
    DataFileError writeNewChain(Operation& operation, RecordBuffer& buffer, Bytes row);
    DataFileError freeUnusedLargeValues(Operation& operation, RecordBuffer& buffer);
    void buildKeys(RecordBuffer& buffer, std::vector<uint8_t>& keys) const;
    void replaceKeys(Operation& operation, Bytes oldKeys, BlockAddress oldAddress, RecordBuffer* buffer);
    /// True when the class record already holds the descriptor, so that a save would leave it as it is.
    bool storesDescriptorAsIs() const { return m_storedAs && *m_storedAs == m_descriptor; }
    /// Keeps what the record's descriptor reads as, where writing that over it would give back the same bytes.
    void keepStoredDescriptor(SlotRecord& record);
    Bytes padded(Bytes row);
    /// A longer record than any before changes the descriptor; any other leaves it as it is.
    void noteRecordLength(size_t length) {
        if (length > m_descriptor.longestRecord) changeDescriptor().longestRecord = static_cast<uint32_t>(length);
    }

    DataFile& m_file;
    BlockFile& m_blockFile;
    uint32_t m_number;
    std::string m_name;
    BlockAddress m_directoryAddress;
    SlotDescriptor m_descriptor;
    std::optional<ConversionTable> m_conversionTable;
    std::unique_ptr<OlderLayout> m_olderLayout;
    uint64_t m_generation = 0;
    std::optional<uint32_t> m_indexListStamp;  ///< the stored stamp that the indexes were loaded under
    /// The descriptor whose stored form the class record holds, as last read or written; none while it may have
    /// changed since, or where the stored bytes read otherwise than they would be written (a flag byte of 2, say).
    std::optional<SlotDescriptor> m_storedAs;
    bool m_changed = false;
    bool m_indexListChanged = false;

    std::vector<std::unique_ptr<FileIndex>> m_indexObjects;  ///< also the removed ones
    std::vector<FileIndex*> m_indexes;
    std::vector<RecordBuffer*> m_buffers;
    RecordBlocks m_blocks;
    PieceChains m_chains;
    RecordLocks m_locks{*this};

    std::vector<uint8_t> m_row;
    std::vector<uint8_t> m_newKeys;
    Traces m_traces;
};

/// The number that is kept with the class's stored definitions; 0 when they cannot be read.
uint32_t fileClassStoredWord(Operation& operation, FileClass& fileClass);

}  // namespace pardo
