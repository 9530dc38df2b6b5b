#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/datafiles/blocks/Operation.h"
#include "runtime/datafiles/client/ClassDescriptor.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/rows/RowValue.h"

namespace pardo {

class DataClient;

/// Whether the end of an operation is also the end of the prepare, and so of the record locks.
enum class Prepare { End, Keep };

struct BufferOptions {
    bool load = false;       ///< read a pending record now
    bool copy = false;       ///< a parent's buffer on a data file is copied, so that moving it leaves the parent alone
    bool revalidate = true;  ///< bring a stale buffer in line with its class
};

/// The cell of a list that an item stands for while the list is bound.
struct BoundCell {
    ListValue* list = nullptr;
    int32_t row = 0;
    int column = 0;
};

struct RecordStatus {
    bool holdsRecord = false;
    bool changed = false;
    uint32_t recordCount = 0;  ///< of the class
};

/// Which record a class's current record is: its address, the same for two records exactly when all three parts are.
using RecordId = BlockAddress;

/// A connection of a file class, and the parent class that it leads to.
struct Connection {
    int number = 0;
    ItemRef parent;
};

enum class Write { Update, Insert };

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

    // Items. A field of a class that is unknown or unavailable reads as empty and takes no value.

    std::optional<BoundCell> findListBinding(const ItemRef& item) const;
    TypeDesc getItemType(const ItemRef& item) override;
    TypeDesc getDeclaredType(const ItemRef& item) override;
    void getItemValue(const ItemRef& item, DataType type, uint8_t subtype, Value& value) override;
    void setItemValue(const ItemRef& item, const Value& value) override;
    Value* itemValuePointer(const ItemRef& item, bool markChanged) override;
    bool substitutedValue(const ItemRef& item, Value& value) override;
    /// Only variables and fields of classes kept in memory have places that can be kept.
    bool findPlace(const ItemRef& item, KeptPlace& place) override;
    bool readKept(const KeptPlace& place, const ItemRef& item, Value& value) override;
    bool writeKept(const KeptPlace& place, const ItemRef& item, const Value& value) override;
    bool writeKeptTaking(const KeptPlace& place, const ItemRef& item, Value& value) override;
    bool appendKept(const KeptPlace& place, const ItemRef& item, std::string_view text) override;
    RowValue* holdRow(const KeptPlace& place) override;

    /// The value as stored. A record that was only located through that index is not read if its key has the value.
    void getItemValueForKey(uint32_t indexNumber, const ItemRef& item, Value& value);

    /// Follows reference and object fields, at most 20 in a row.
    ItemRef resolveIndirectItem(const ItemRef& item) override;

    /// The item that one such field names; nothing for any other item.
    std::optional<ItemRef> indirectTarget(const ItemRef& item);

    /// False unless the item is a field of type Reference.
    bool setItemReference(const ItemRef& item, const ItemRef& target);

    /// Gives the parameter variables of a called method their values. Part 1 of `parameters` names the method. After
    /// the first error, ParameterMissing or NotAReference, the variables without a part are emptied.
    DataFileError bindParameters(const ItemScope& scope, int32_t group, const ItemScope& callerScope, Bytes parameters);

    // Records, by an item of their class. Failures are NoRecordBuffer, NotADataFileClass, ReadOnly, NoSuchIndex and
    // those of FileClass; Pending is never given. Changes leave the operation to the caller to end.

    /// This context's buffer of a class in a data file, to be moved from record to record. Null with the reason.
    RecordBuffer* fileBuffer(const ItemRef& item, DataFileError& error);

    /// Null when there is no current record.
    RecordId currentRecordId(const ItemRef& item);

    /// 0 when there is none or, with `onlyLoaded`, while it has not been read.
    int32_t currentRecordNumber(const ItemRef& item, bool onlyLoaded = false);
    std::optional<RecordStatus> recordStatus(const ItemRef& item);
    DataFileError loadRecordById(const ItemRef& item, RecordId record, Wait wait);

    /// Finds the field's value, after assigning `value` if there is one: KeyFound, None for the record with the next
    /// higher key, or EndOfRecords.
    DataFileError findByIndex(const ItemRef& field, Wait wait, const Value* value = nullptr, bool positionOnly = false);

    /// Moves through the field's index to the first entry whose key `accept` takes; see FileIndex::find().
    DataFileError scanIndex(const ItemRef& field, FindOperation how, Wait wait, bool positionOnly,
                            std::function<bool(Bytes key)> accept);

    /// Whether the field's index has the value that the field has now. With `otherRecordsOnly` the value that the
    /// current record is stored with does not count, and a sequence number is always taken.
    bool indexValueExists(const ItemRef& field, bool otherRecordsOnly);

    /// The connections of the item's class whose parent classes the client knows.
    std::vector<Connection> connections(const ItemRef& item);

    /// The connection from the first item's class to the second's; 0 when there is none.
    int connectionNumber(const ItemRef& child, const ItemRef& parent);

    /// Steps through the parent classes, from 0. False, and 0, at the end.
    bool nextConnectedClass(const ItemRef& item, int32_t& classNumber);

    /// Makes the parents of the current record current. Outside a prepare each is read on first use.
    DataFileError loadConnectedRecords(const ItemRef& item, Wait wait);

    /// Writes this record alone, unvalidated. With `previousNumber` an inserted one gets the number after that;
    /// DuplicateKey when it is taken.
    DataFileError storeRecord(Write write, const ItemRef& item, Wait wait,
                              std::optional<int32_t> previousNumber = std::nullopt);

    /// Connects the item's record to the current parents and writes it, together with every other changed record of
    /// the context; with an empty item only those. Nothing is written unless all are valid.
    DataFileError writeRecord(Write write, const ItemRef& item, Wait wait);
    DataFileError deleteRecord(const ItemRef& item, Wait wait);

    /// False without a buffer.
    bool clearRecord(const ItemRef& item);

    /// Keeps the field values, as those of a record yet to be inserted.
    void markAsNewRecord(const ItemRef& item);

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

    /// Waits until every data file of the client is on the disk, whoever holds its lock. A failure is recorded.
    void flushAllSegments();

    /// Ends every list binding, and an active operation without a commit.
    void releaseBindings();

private:
    friend class DataClient;

    RecordBuffer* nearestBuffer(const ClassDescriptor& descriptor, const DataFileHandle* dataFile) const;
    RecordBuffer* makeReady(ClassDescriptor& descriptor, RecordBuffer* buffer, BufferOptions options);
    void keepOnlyInMemory(ClassDescriptor& descriptor);
    void useDataFile(ClassDescriptor& descriptor, ClassKind kind, Wait wait);
    RecordBuffer* itemBuffer(const ItemRef& item, BufferOptions options = {.load = true});
    TypeDesc typeOfItem(const ItemRef& item, CellAccess access);
    RecordBuffer* writableBuffer(const ItemRef& item, DataFileError& error);
    FileIndex* indexOfField(const ItemRef& field, RecordBuffer*& buffer, DataFileError& error);
    void connectToCurrentParents(const ItemRef& item, RecordBuffer& buffer);
    bool lockCurrentRecords();
    void endPrepare();

    /// Where a variable was found: a buffer in memory only, kept while the change count of item places stands.
    struct ItemPlace {
        uint64_t changeCount = 0;
        ItemScope scope;
        int32_t group = 0;
        const DataFileHandle* dataFile = nullptr;
        RecordBuffer* buffer = nullptr;
    };
    static constexpr size_t kKeptPlaces = 64;
    ItemPlace& placeSlot(const ItemScope& scope, int32_t group);
    RecordBuffer* keptBuffer(const ItemRef& item);
    /// The buffer of a kept place, current again; null when the place no longer holds.
    RecordBuffer* heldBuffer(const KeptPlace& place);
    /// writeKept(), taking the payload of `taken` where it is given; it is then the value itself.
    bool storeKept(const KeptPlace& place, const ItemRef& item, const Value& value, Value* taken);
    void notifyKeptChange(const KeptPlace& place, const ItemRef& item);
    void keepBuffer(const ItemRef& item, RecordBuffer& buffer);

    /// The last item found to name no other. A command's field parameter is read on every run of its line, and
    /// whether a field is a reference depends only on its class's definitions, which move the change count.
    struct DirectItem {
        uint64_t changeCount = 0;
        PlainItem item;
        const DataFileHandle* dataFile = nullptr;
    };
    bool isKnownDirect(const ItemRef& item) const;

    static inline RecordContext* s_current = nullptr;

    DataClient& m_client;
    RecordContext* m_parent;
    DirectItem m_lastDirect;
    std::array<ItemPlace, kKeptPlaces> m_places{};
};

/// Whether the item is a field that an index of its data file begins with.
bool isIndexedField(RecordContext& context, const ItemRef& item);

/// The same, and its class is that of `other` or one that `other` is connected to.
bool isIndexedFieldLinked(RecordContext& context, const ItemRef& item, const ItemRef& other);

/// Whether two items belong to the same class.
inline bool sameClass(const ItemRef& item, const ItemRef& other) {
    return item.scopeMatches(item.groupCode(), other, other.groupCode());
}

}  // namespace pardo
