#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/datafiles/blocks/BlockFile.h"
#include "runtime/datafiles/indexes/IndexCursor.h"

namespace pardo {

class FileClass;
class IndexRecord;
class RecordBuffer;

enum class FindOperation { First = 0, Last = 1, Next = 2, Previous = 3, AtOrAfter = 4, LastEqual = 5 };

struct FindOptions {
    Wait wait = Wait::Yes;

    /// The key sought, cut or padded with zeros. Without it AtOrAfter and LastEqual take the key of the buffer's
    /// fields, and Next and Previous go on from the buffer's record.
    Bytes key;

    /// The key is a bound on the first part alone: AtOrAfter finds the first entry that is not below it, LastEqual the
    /// last that is not above it.
    bool firstPartOnly = false;

    /// The buffer is set to the record, which is read only when a field is used.
    bool positionOnly = false;

    /// Entries whose key this refuses are passed over without reading their records. It must not wait for a lock.
    std::function<bool(Bytes key)> accept;
};

/// What went wrong with an index. Each is kept in its header until it is rebuilt.
enum class IndexDamage { PageFault, InsertionFailed };

/// One index of a file class: a tree of pages whose entries pair a key with the address of a record.
///
/// The object lives as long as its class is open, also after the index was removed, here or by another process; every
/// search then gives NoSuchIndex. Changes need an operation that holds the lock and has refreshed the class.
class FileIndex {
public:
    FileIndex(FileClass& fileClass, uint32_t number);
    FileIndex(const FileIndex&) = delete;
    FileIndex& operator=(const FileIndex&) = delete;

    FileClass& fileClass() const { return m_class; }
    BlockFile& blockFile() const { return m_file; }
    uint32_t number() const { return m_number; }
    const IndexHeader& header() const { return m_header; }
    const KeyDescriptor& key() const { return m_key; }
    size_t keyLength() const { return m_header.keyLength; }
    BlockAddress directoryAddress() const { return m_directoryAddress; }
    bool isRemoved() const { return m_directoryAddress.isNull(); }

    /// Whether record operations keep the index up.
    bool isMaintained() const { return !m_header.needsRebuilding; }

    /// Whether header and key agree well enough to use the pages at all.
    bool isUsable() const { return m_usable; }

    /// The same index, or one of the same class that begins with the same column in the same case.
    bool givesSameOrder(const FileIndex& other) const;

    /// Empty when it has none, or with an error recorded.
    std::string name(Operation& operation);

    /// Moves the buffer to a record: None, KeyFound when AtOrAfter or LastEqual hit the key sought (compared without
    /// its last part), or EndOfRecords, which leaves the buffer as it was. Anything else is a failure and is recorded.
    /// An entry whose record is gone or has another key is passed over.
    DataFileError find(Operation& operation, FindOperation how, RecordBuffer& buffer, const FindOptions& options = {});

    /// For an index on a row attribute: the key whose first part is that sequence number.
    IndexKey keyOfNumber(int32_t number) const {
        IndexKey key{};
        m_key.partAttributes(1).buildFromValue(Value::ofInt(number), m_key.sortOrder(), key.data());
        return key;
    }

    struct Lookup {
        BlockAddress record;  ///< of the first entry at or after the key; null when there is none
        bool equal = false;
    };

    /// Reads no record. False with the error recorded.
    [[nodiscard]] bool lookup(Operation& operation, const uint8_t* key, KeyScope scope, Lookup& found);

    /// Decodes a part (from 1) of the key that find() last reached, if that is the entry of this record.
    bool keyPartValue(BlockAddress record, int part, Value& value) const;

    /// None, RecordNotFound when there is no such entry, or a failure, which is recorded.
    DataFileError insertKey(Operation& operation, const uint8_t* key, BlockAddress record);
    DataFileError deleteKey(Operation& operation, const uint8_t* key, BlockAddress record);
    DataFileError replaceAddress(Operation& operation, const uint8_t* key, BlockAddress from, BlockAddress to);

    /// Frees every page and leaves an empty index of the ordinary form, without damage flags. With `recreate` its key
    /// is also brought to the form that a new index would have.
    void dropPages(Operation& operation, bool recreate = false);

    /// Drops the pages, deletes the directory record and takes the index off its class.
    DataFileError remove(Operation& operation);

    /// The header, to be saved with the operation.
    IndexHeader& changeHeader();

    /// The flag reaches the file even when the operation fails or none is active.
    void markDamaged(Operation& operation, IndexDamage damage);

    /// Empty when the block cannot be read or is no page of this index. Nothing is recorded.
    BlockRef readPage(BlockAddress address) const {
        BlockRef block = m_usable ? m_file.tryReadBlock(address) : BlockRef();
        return block && view(block).belongsTo(m_number) ? std::move(block) : BlockRef();
    }
    IndexPage view(const BlockRef& block) const { return {*block, m_header, m_file.layout()}; }

private:
    friend class FileClass;
    class Search;

    void loadHeader(IndexRecord& record);
    bool saveHeader(Operation& operation);
    void checkUsable();
    void retire();
    template <class Edit>
    DataFileError edit(Operation& operation, Edit change);
    DataFileError reportFault(Operation& operation);

    FileClass& m_class;
    BlockFile& m_file;
    uint32_t m_number;
    BlockAddress m_directoryAddress;
    IndexHeader m_header;
    KeyDescriptor m_key;
    IndexCursor m_cursor{*this};  ///< where find() last was
    IndexCursor m_probe{*this};   ///< for everything else, so that a walk keeps its place
    bool m_usable = false;
    bool m_changed = false;
};

/// FileIndex::find() through the index of that number of the buffer's class; NoSuchIndex when there is none.
DataFileError findByIndexNumber(Operation& operation, FindOperation how, RecordBuffer& buffer, uint32_t indexNumber,
                                const FindOptions& options = {});

}  // namespace pardo
