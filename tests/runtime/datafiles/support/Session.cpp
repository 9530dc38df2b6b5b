/*
 * Gives data-file tests a server, a client and an open file with one class of customers, whose
 * single record buffer all methods share. Adding, finding and walking therefore each replace what
 * the buffer held. Results that a test does not expect become exceptions through require(), so a
 * broken setup stops at once. Blocks can also be read and written directly, past the session.
 */
#include "tests/runtime/datafiles/support/Session.h"

#include <fmt/format.h>

#include <stdexcept>

namespace pardo {

// Stands in the namespace of the type, where argument-dependent lookup finds it when a test prints
// a value.
std::ostream& operator<<(std::ostream& stream, DataFileError error) {
    return stream << "error " << static_cast<int>(error);
}

std::ostream& operator<<(std::ostream& stream, const BlockAddress& address) {
    return stream << address.segment << ':' << address.block << '/' << address.slot;
}

}  // namespace pardo

namespace test {

using namespace pardo;

DefinitionList customerDefinitions() {
    const std::pair<const char*, TypeDesc> fields[] = {{"Id", {DataType::Integer}},
                                                       {"Name", {DataType::Character, 0, 20}},
                                                       {"Balance", {DataType::Integer}},
                                                       {"Notes", {DataType::Binary, 0, 10000000}}};
    DefinitionList definitions;
    for (const auto& [name, type] : fields) {
        // Fields are numbered from 1 in the order of the table, so that order has to agree with
        // the column constants used below. The count is taken before setName() adds to it.
        const int field = definitions.count() + 1;
        definitions.setName(field, name);
        definitions.setType(field, type);
    }
    definitions.setSingleFieldIndex(1, {.field = kId}, true);
    definitions.setIndexName(1, "ById");
    definitions.setSingleFieldIndex(2, {.field = kName, .flagA = true}, false);
    return definitions;
}

Customer Customer::of(RowValue& row) {
    // Copies the bytes into strings, so the customer stays valid when the row moves on to another
    // record.
    return {row.getCellInt(kId), std::string(asText(row.cellBytes(kName))), row.getCellInt(kBalance),
            std::string(asText(row.cellBytes(kNotes)))};
}

void Customer::writeTo(RowValue& row) const {
    row.setCellInt(kId, id);
    row.setCell(kName, Value::ofText(name));
    row.setCellInt(kBalance, balance);
    row.setCell(kNotes, Value::ofBinary(asBytes(notes)));
}

void require(DataFileError result, DataFileError expected) {
    // The message gives the result that came, not the one expected.
    if (result != expected) throw std::runtime_error(fmt::format("Data-file result {}.", static_cast<int>(result)));
}

Session::Session(const std::filesystem::path& path, OpenOptions options, size_t cacheBytes) : server(cacheBytes) {
    // A second session on the same path finds the file there and opens it as it is.
    if (!exists(path)) require(server.createDataFile(path.native(), {}));
    require(client.openDataFile(handle, path.native(), {}, options));
    customers = file().createClass(context, "Customers", customerDefinitions(), NameCase::Ignore);
    if (customers) buffer = RecordBuffer::forFileClass(context, *customers);
    // Creating the class or the buffer may have failed and left a null pointer. This throws before
    // the buffer is used below.
    require(context.error());
    buffer->home() = {&context, handle, ClassKind::ReadWrite};
}

DataFileError Session::add(const Customer& customer) {
    // Clears what an earlier find or add left in the shared buffer.
    buffer->clearRecord();
    customer.writeTo(*buffer);
    const DataFileError valid = customers->validateRecord(context, *buffer, true);
    // The record is added only if it is valid; the result of either step goes through resolve().
    return context.resolve(valid == DataFileError::None ? customers->addRecord(context, *buffer) : valid);
}

void Session::fill(int count) {
    // Names sort as text, so "customer 10" comes before "customer 2". All the customers belong to
    // one commit.
    for (int32_t id = 1; id <= count; ++id) require(add({id, fmt::format("customer {}", id)}));
    commit();
}

FileIndex& Session::indexOn(int column) {
    FileIndex* index = customers->indexOnColumn(column);
    // Throws instead of returning null, so callers can use the reference without a check.
    if (!index) throw std::runtime_error(fmt::format("The class has no index on column {}.", column));
    return *index;
}

bool Session::findId(int32_t id) {
    buffer->setCellInt(kId, id);
    // The buffer serves as the key and receives the record. AtOrAfter may also stop at a higher
    // id, so only KeyFound counts as a hit.
    const DataFileError result = indexOn(kId).find(context, FindOperation::AtOrAfter, *buffer);
    // Keeps an error from passing for an id that does not exist.
    require(context.error());
    return result == DataFileError::KeyFound;
}

std::vector<int32_t> Session::idsBy(int column, Direction direction) {
    const bool forward = direction == Direction::Forward;
    FileIndex& index = indexOn(column);
    std::vector<int32_t> ids;
    DataFileError result = index.find(context, forward ? FindOperation::First : FindOperation::Last, *buffer);
    while (result == DataFileError::None) {
        ids.push_back(buffer->getCellInt(kId));
        result = index.find(context, forward ? FindOperation::Next : FindOperation::Previous, *buffer);
    }
    // The walk must end by running out of records; any other result throws instead of returning a
    // short list.
    require(result, DataFileError::EndOfRecords);
    return ids;
}

Block readBlockOf(const std::filesystem::path& path, uint32_t block) {
    Block data{};
    // Opens the file by itself, apart from any session, and counts blocks from 0, so block 2
    // starts at twice the block size.
    platform::File(path, platform::File::Access::Read).readAt(block * kBlockSize, data);
    return data;
}

void writeBlockOf(const std::filesystem::path& path, uint32_t block, const Block& data) {
    // Replaces the block in place, without a session taking part.
    platform::File(path, platform::File::Access::Write).writeAt(block * kBlockSize, data);
}

}  // namespace test
