/*
 * Runs the benchmark's table through a data-file server embedded in the process. The constructor
 * creates and opens the file, defines one class with two indexes, and allocates a single record
 * buffer. That buffer is shared state: inserts fill it, index finds take their key from it and
 * leave the record found in it, and reads and deletes work on whatever it holds. Changes gather in
 * one operation until commit ends it, and results other than the expected one become exceptions.
 */
#include <stdexcept>
#include <string>

#include "Store.h"
#include "runtime/datafiles/client/DataClient.h"

namespace bench {
namespace {

using namespace pardo;

enum Field { kId = 1, kName, kAmount, kNotes };

// Success is not always None: seek passes KeyFound as the expected result, and then None itself
// throws. The message carries the numeric value of the unexpected result.
void require(DataFileError result, DataFileError expected = DataFileError::None) {
    if (result != expected) throw std::runtime_error("Data-file result " + std::to_string(static_cast<int>(result)));
}

DefinitionList definitions() {
    DefinitionList list;
    list.setType(kId, {DataType::Integer});
    list.setType(kName, {DataType::Character, 0, Store::kLongestName});
    list.setType(kAmount, {DataType::Integer});
    list.setType(kNotes, {DataType::Character, 0, Store::kLongestNotes});
    list.setSingleFieldIndex(1, {.field = kId}, true);
    list.setSingleFieldIndex(2, {.field = kName}, false);
    return list;
}

class DataFileStore : public Store {
public:
    explicit DataFileStore(const std::filesystem::path& path) {
        DataFile* file = nullptr;
        require(m_server.createDataFile(path.native(), {}));
        require(m_server.openDataFile(file, path.native(), {}, {}));
        // Creation reports failure through the operation, so its error is tested before m_class is
        // dereferenced for the buffer and the index.
        m_class = file->createClass(m_operation, "Records", definitions(), NameCase::Exact);
        require(m_operation.error());
        m_buffer = RecordBuffer::forFileClass(m_operation, *m_class);
        m_byId = m_class->indexOnColumn(kId);
    }

    void insert(const Record& record) override {
        // The buffer may still hold a record from an earlier read or insert, so it is emptied
        // before the new cells are set.
        m_buffer->clearRecord();
        m_buffer->setCellInt(kId, record.id);
        m_buffer->setCell(kName, Value::ofText(record.name));
        m_buffer->setCellInt(kAmount, record.amount);
        m_buffer->setCell(kNotes, Value::ofText(record.notes));
        require(m_class->validateRecord(m_operation, *m_buffer, true));
        require(m_class->addRecord(m_operation, *m_buffer));
    }

    void erase(int32_t id) override {
        seek(id);
        require(m_class->deleteRecord(m_operation, *m_buffer));
    }

    void commit() override { require(m_operation.endOperation(true)); }

    uint64_t find(int32_t id) override {
        seek(id);
        return readFields();
    }

    uint64_t range(int32_t id, int count) override {
        // The first record comes from find, so the loop adds at most count - 1 more: for a count
        // of 3, --count gives 2, 1 and then 0, which makes two steps. The starting id must exist,
        // because find throws otherwise.
        uint64_t sum = find(id);
        while (--count > 0 && next(*m_byId)) sum += readFields();
        return sum;
    }

    uint64_t scan() override {
        FileIndex& index = *m_class->sequenceIndex();
        require(index.find(m_operation, FindOperation::First, *m_buffer));
        uint64_t sum = readFields();
        while (next(index)) sum += readFields();
        return sum;
    }

private:
    void seek(int32_t id) {
        m_buffer->setCellInt(kId, id);
        // AtOrAfter can also stop at a later id. Demanding KeyFound accepts an exact match only,
        // so erase never deletes a neighbour of a missing id.
        require(m_byId->find(m_operation, FindOperation::AtOrAfter, *m_buffer), DataFileError::KeyFound);
    }

    bool next(FileIndex& index) {
        return index.find(m_operation, FindOperation::Next, *m_buffer) == DataFileError::None;
    }

    uint64_t readFields() {
        // The checksum is taken within the same expression, while the buffer still holds the
        // record that the text cells belong to.
        return Record{m_buffer->peekColumnInt(kId), asText(m_buffer->cellBytes(kName)),
                      m_buffer->peekColumnInt(kAmount), asText(m_buffer->cellBytes(kNotes))}
            .checksum();
    }

    DataFileServer m_server{kCacheBytes};
    Operation m_operation;
    FileClass* m_class = nullptr;
    FileIndex* m_byId = nullptr;
    std::unique_ptr<RecordBuffer> m_buffer;
};

}  // namespace

std::unique_ptr<Store> makeDataFileStore(const std::filesystem::path& path) {
    return std::make_unique<DataFileStore>(path);
}

}  // namespace bench
