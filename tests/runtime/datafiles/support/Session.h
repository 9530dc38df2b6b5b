#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/datafiles/client/DataClient.h"

namespace pardo {

std::ostream& operator<<(std::ostream& stream, DataFileError error);
std::ostream& operator<<(std::ostream& stream, const BlockAddress& address);

}  // namespace pardo

namespace test {

using pardo::DataFileError;

/// The fields of the class that most tests use. The id has a unique index, the name an index that ignores case.
enum CustomerField { kId = 1, kName, kBalance, kNotes };

pardo::DefinitionList customerDefinitions();

struct Customer {
    int32_t id = 0;
    std::string name;
    int32_t balance = 0;
    std::string notes;

    static Customer of(pardo::RowValue& row);
    void writeTo(pardo::RowValue& row) const;
    bool operator==(const Customer&) const = default;
};

/// Throws, so that a helper or a forked process cannot go on after a failure.
void require(DataFileError result, DataFileError expected = DataFileError::None);

/// One user of a data file, with a server and a cache of its own: two sessions are like two processes. It creates the
/// file and the class "Customers" when they are missing. Whatever fails in its helpers throws.
class Session {
public:
    static constexpr size_t kTinyCache = 8 * pardo::kBlockSize;

    explicit Session(const std::filesystem::path& path, pardo::OpenOptions options = {},
                     size_t cacheBytes = kTinyCache);

    pardo::DataFile& file() { return handle->dataFile(); }
    /// The index on that column; a class without one is a fault of the test, thrown as an error.
    pardo::FileIndex& indexOn(int column);

    /// Validates and adds a record, and leaves the operation open.
    DataFileError add(const Customer& customer);
    void commit() { require(context.endOperation(true)); }

    /// Adds and commits the customers 1 to `count`, named "customer N".
    void fill(int count);

    /// Loads the customer with that id into the buffer.
    bool findId(int32_t id);

    /// The ids in the order of the index on a column.
    std::vector<int32_t> idsBy(int column, pardo::Direction direction = pardo::Direction::Forward);

    pardo::DataFileServer server;
    pardo::DataClient& client = server.connect();
    pardo::RecordContext& context = client.createContext();
    pardo::DataFileHandle* handle = nullptr;
    pardo::FileClass* customers = nullptr;
    std::unique_ptr<pardo::RecordBuffer> buffer;
};

/// Segment 1 of a data file, behind the back of whoever has it open.
pardo::Block readBlockOf(const std::filesystem::path& path, uint32_t block);
void writeBlockOf(const std::filesystem::path& path, uint32_t block, const pardo::Block& data);

}  // namespace test
