#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/datafiles/records/FileClass.h"
#include "runtime/datafiles/records/RecordBuffer.h"

namespace pardo {

/// A buffer on one of the two directories of a data file, which no item names. Each call that gives false has recorded
/// its error.
class DirectoryRecord : public RecordBuffer {
public:
    /// Reads the record at the address, which must have that number.
    [[nodiscard]] bool read(Operation& operation, BlockAddress address, uint32_t number);

    /// Writes the record back. Its indexed columns are unchanged; otherwise use FileClass::updateRecord().
    [[nodiscard]] bool write(Operation& operation);

    /// Number 0 takes the next one.
    [[nodiscard]] bool add(Operation& operation, uint32_t number);

    /// Loads each record that may have the key which the buffer's fields now give in one of the directory's indexes,
    /// and calls `visit`, which tests it and says whether to go on. When the index is damaged all records are visited,
    /// so that a file can still be opened and repaired. The directory has been refreshed.
    [[nodiscard]] bool search(Operation& operation, uint32_t indexNumber, const std::function<bool()>& visit);

    void setToNow(int column);

protected:
    DirectoryRecord(FileClass& directory, DefinitionList& definitions, DataFileError whenMissing);

    AddressLayout layout() const;
    std::string text(int column);

private:
    bool collectThroughIndex(Operation& operation, uint32_t indexNumber, std::vector<BlockAddress>& records);

    DataFileError m_whenMissing;
};

/// The record of one file class in the slot directory. Its sequence number is the class number.
class SlotRecord : public DirectoryRecord {
public:
    explicit SlotRecord(DataFile& file);

    static DefinitionList& builtInDefinitions();

    /// Fills an empty buffer for a new class.
    void describe(std::string_view name, const DefinitionList& definitions, const SlotDescriptor& descriptor);

    std::string name() { return text(slot_directory::kName); }
    SlotDescriptor descriptor();
    /// False, changing nothing, when the record holds that descriptor already.
    bool setDescriptor(const SlotDescriptor& descriptor);

    /// A copy. Null, with the error recorded, when they are damaged.
    std::unique_ptr<DefinitionList> storedDefinitions(Operation& operation);
    void setStoredDefinitions(const DefinitionList& definitions);

    /// Where the description of a class from an older file lies while it is not converted; else null.
    BlockAddress oldDescription();
};

/// The record of one index in the index directory. Its sequence number is the index number.
class IndexRecord : public DirectoryRecord {
public:
    explicit IndexRecord(DataFile& file);

    static DefinitionList& builtInDefinitions();

    /// Fills an empty buffer for a new index.
    void describe(uint32_t classNumber, const IndexHeader& header, const KeyDescriptor& key, std::string_view name);

    uint32_t classNumber() { return static_cast<uint32_t>(getCellInt(index_directory::kClass)); }
    std::string name() { return text(index_directory::kName); }
    IndexHeader header();
    void setHeader(const IndexHeader& header);
    KeyDescriptor key();
    void setKey(const KeyDescriptor& key);
};

}  // namespace pardo
