// A data access module over the database interfaces of kesbase. The host text names the interface and what it
// connects to ("dqsqlite:/data/x.db", "dqodbc:sales"); every value travels as a parameter behind "?", as text; rows
// come in blocks that the runtime allocates, and values longer than a cell come in pieces.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GateText.h"
#include "dams/protocol/DamProtocol.h"
#include "kesbase/db/plugin/Catalog.h"
#include "kesbase/db/session/CKesDBInterface.h"
#include "kesbase/db/session/SessionState.h"
#include "kesbase/table/ColumnReader.h"

namespace kesgate {
namespace {

constexpr int16_t kDefaultRowsPerBlock = 100;
/// Text cells hold this many bytes with the NUL; longer values are pulled in pieces.
constexpr int32_t kCellSize = 256;
constexpr char kMarker[] = "?";
constexpr char kHostSeparator = ':';
constexpr int16_t kRuntimeCharacter = 21;
constexpr int16_t kPullsLargeValues = 2;

enum class Mode { Manual = 0, Automatic = 1 };

struct Cursor;

/// One connection, which the cursors of a session share.
struct Connection {
    std::unique_ptr<CKesDBInterface> database;
    Mode mode = Mode::Automatic;
    bool inTransaction = false;
    std::string error;
    /// The statement that the interface holds prepared, which runs again without a new prepare: a server that
    /// prepares on its side answers each prepare with a round trip.
    std::string prepared;
    /// The cursor whose result the interface still holds, partly read.
    Cursor* reading = nullptr;

    bool fail(const std::string& text) {
        error = text;
        return false;
    }
    bool failed() { return fail(database ? windows1252FromUtf8(database->getLastError().toUtf8()) : error); }
};

/// A cursor: its statement's result, read a block at a time.
struct Cursor {
    std::shared_ptr<Connection> connection;
    std::unique_ptr<CKesMemTable> rows = std::make_unique<CKesMemTable>();
    /// The values of the statement's markers, which the interface reads until the statement runs again.
    std::unique_ptr<CKesMemTable> parameters = std::make_unique<CKesMemTable>();
    CKesMemTable mapping;
    /// The result's next row in `rows`; its row count when the block is used up.
    size_t nextRow = 0;
    bool hasResult = false;
    bool finished = true;
    /// Reading the result failed: the fetch that meets its end reports the failure, not the end of the rows.
    bool readFailed = false;
    /// Why reading failed, where it failed while another cursor's request was served.
    std::string failure;
    /// Blocks of the result read ahead, when another cursor of the connection took the interface over; they come
    /// before what the interface still holds.
    std::deque<std::unique_ptr<CKesMemTable>> aside;
    int16_t rowsPerBlock = kDefaultRowsPerBlock;
    /// The rows that the cursor's last statement changed, as the server counts them: counter 2 of the status.
    int32_t changedRows = 0;
    std::vector<DamColumnEntry> columns;
    DamBlockDescriptor block{};
    /// Values too long for their cell, by row of the runtime's block and column.
    std::vector<std::vector<std::string>> longValues;
    std::vector<std::vector<size_t>> delivered;
    /// Of the columns of `rows`, bound again whenever a new table of rows comes.
    std::vector<kes::ColumnReader> readers;
};

struct Session {
    DamRoutine userBreak = nullptr;
};

/// Gives the cursor a new, empty table of rows.
void startRows(Cursor& cursor) {
    cursor.rows = std::make_unique<CKesMemTable>();
    cursor.readers.clear();
}

Cursor* cursorOf(const DamCursorHandle* handle) {
    return handle ? reinterpret_cast<Cursor*>(*handle) : nullptr;
}

std::string text(const char* value) {
    return value ? std::string(value) : std::string();
}

/// The interface whose name, or whose module, the host text begins with.
std::string interfaceFor(CKesDBInterface& database, const std::string& wanted) {
    CKesMemTable list;
    if (!database.getInterfaces(list)) return wanted;
    for (size_t row = 0; row < list.getRowCount(); ++row)
        if (list.getKesStringValue(kes::InterfaceList::kName, row).toUtf8() == wanted) return wanted;
    for (size_t row = 0; row < list.getRowCount(); ++row) {
        const bool hidden = list.getKesStringValue(kes::InterfaceList::kHidden, row).toUtf8() == "1";
        if (!hidden && list.getKesStringValue(kes::InterfaceList::kModule, row).toUtf8() == wanted)
            return list.getKesStringValue(kes::InterfaceList::kName, row).toUtf8();
    }
    return wanted;
}

int16_t connect(Cursor& cursor, const DamConnect& record, Session& session) {
    Connection& connection = *cursor.connection;
    const std::string host = text(record.host);
    const size_t separator = host.find(kHostSeparator);
    if (separator == std::string::npos) return connection.fail("The host names no interface") ? 0 : DAM_FAILED;
    connection.database = std::make_unique<CKesDBInterface>();
    connection.prepared.clear();
    const std::string name = interfaceFor(*connection.database, host.substr(0, separator));
    if (!connection.database->attachInterface(KesString::fromUtf8(name))) return connection.failed(), DAM_FAILED;
    CKesMemTable settings;
    settings.addRow().addCol("UNICODE").addCol("1");
    settings.addRow().addCol("CONVERT").addCol("1");
    // File databases take the name as their host when they are given no database.
    const bool connected =
        connection.database->connect(KesString::fromUtf8(utf8FromWindows1252(host.substr(separator + 1))), "",
                                     KesString::fromUtf8(utf8FromWindows1252(text(record.user))),
                                     KesString::fromUtf8(utf8FromWindows1252(text(record.password))), settings);
    session.userBreak = record.userBreak;
    return connected ? DAM_OK : (connection.failed(), DAM_FAILED);
}

/// Fetches the next block of the result from the interface into `rows`; false on failure.
bool fetchBlock(Cursor& cursor, CKesMemTable& rows) {
    Connection& connection = *cursor.connection;
    if (!connection.database || !connection.database->bind(&rows, &cursor.mapping, nullptr) ||
        !connection.database->fetch(cursor.rowsPerBlock, nullptr)) {
        cursor.finished = true;
        cursor.readFailed = true;
        if (connection.reading == &cursor) connection.reading = nullptr;
        return connection.database ? connection.failed() : connection.fail("Not connected");
    }
    cursor.finished = connection.database->getState().toUtf8() == kes::SessionState::kFinished;
    if (cursor.finished && connection.reading == &cursor) connection.reading = nullptr;
    return true;
}

/// Reads the next block of the result into `rows`; false at its end or on failure.
bool readBlock(Cursor& cursor) {
    startRows(cursor);
    cursor.nextRow = 0;
    if (!cursor.aside.empty()) {
        cursor.rows = std::move(cursor.aside.front());
        cursor.aside.pop_front();
        return true;
    }
    if (cursor.finished) {
        if (cursor.readFailed && !cursor.failure.empty()) cursor.connection->fail(cursor.failure);
        return false;
    }
    return fetchBlock(cursor, *cursor.rows) && cursor.rows->getRowCount() > 0;
}

/// The interface holds one statement for all cursors of the connection: before it takes up another, the rest of
/// the result that a cursor is still reading is read into that cursor, which goes on reading it from there.
void setAsideOpenResult(Connection& connection, const Cursor* taking) {
    Cursor* reading = std::exchange(connection.reading, nullptr);
    if (!reading || reading == taking) return;
    while (!reading->finished) {
        auto rows = std::make_unique<CKesMemTable>();
        if (!fetchBlock(*reading, *rows)) {
            reading->failure = std::exchange(connection.error, {});
            return;
        }
        if (rows->getRowCount() > 0) reading->aside.push_back(std::move(rows));
    }
}

/// Forgets the cursor's result, which the interface may still hold.
void dropResult(Cursor& cursor) {
    if (cursor.connection->reading == &cursor) cursor.connection->reading = nullptr;
    cursor.aside.clear();
    cursor.failure.clear();
    cursor.hasResult = false;
}

/// In manual mode a transaction begins before the first statement and lasts until commit or rollback.
bool beginIfManual(Connection& connection) {
    if (connection.mode != Mode::Manual || connection.inTransaction) return true;
    setAsideOpenResult(connection, nullptr);
    if (!connection.database->executeDirect("BEGIN")) return connection.failed();
    connection.inTransaction = true;
    return true;
}

int16_t endTransaction(Connection& connection, const char* statement) {
    if (!connection.database) return DAM_FAILED;
    if (connection.mode != Mode::Manual || !connection.inTransaction) return DAM_OK;
    connection.inTransaction = false;
    setAsideOpenResult(connection, nullptr);
    return connection.database->executeDirect(statement) ? DAM_OK : (connection.failed(), DAM_FAILED);
}

/// Whether the interface may run its prepared statement again as it is: only once it has run and left no result
/// behind that is being read or has been read to its end.
bool runsAgain(Connection& connection, const std::string& statement) {
    if (statement != connection.prepared) return false;
    const std::string state = connection.database->getState().toUtf8();
    return state == kes::SessionState::kPrepared || state == kes::SessionState::kExecuted;
}

int16_t prepare(Cursor& cursor, const DamPrepare& record) {
    Connection& connection = *cursor.connection;
    if (!connection.database) return connection.fail("Not connected"), DAM_FAILED;
    setAsideOpenResult(connection, &cursor);
    dropResult(cursor);
    if (!beginIfManual(connection)) return DAM_FAILED;
    std::string statement = utf8FromWindows1252(std::string_view(record.text, record.length));
    if (runsAgain(connection, statement)) return DAM_OK;
    connection.prepared.clear();
    if (!connection.database->prepare(KesString::fromUtf8(statement))) return connection.failed(), DAM_FAILED;
    connection.prepared = std::move(statement);
    return DAM_OK;
}

template <class Binary>
Binary binaryAt(const char* data) {
    Binary value{};
    std::memcpy(&value, data, sizeof value);
    return value;
}

/// The fewest digits that read back as the same number.
template <class Number>
std::string shortestText(Number number) {
    std::array<char, 32> digits{};
    const auto [end, problem] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    return problem == std::errc() ? std::string(digits.data(), end) : std::string();
}

/// A date as SQL writes it: "2026-12-29", "13:45:09" or both with a blank between.
std::string isoText(const DamDate& date, bool withDate, bool withTime) {
    char text[32];
    std::string result;
    if (withDate) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
        result = text;
    }
    if (withTime) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", date.hour, date.minute, date.second);
        result += (withDate ? " " : "") + std::string(text);
    }
    return result;
}

std::string parameterText(const DamColumnEntry& entry) {
    const char* data = reinterpret_cast<const char*>(entry.data);
    if (entry.damType == DAM_TYPE_TEXT_AT_2) return utf8FromWindows1252(data + 2);
    if (entry.damType == DAM_TYPE_TEXT) return utf8FromWindows1252(std::string_view(data, entry.lengths[0]));
    // Values that come in a binary form are written out as the server reads them in a text.
    switch (entry.damType) {
        case DAM_TYPE_INT16: return std::to_string(binaryAt<int16_t>(data));
        case DAM_TYPE_INT32: return std::to_string(binaryAt<int32_t>(data));
        case DAM_TYPE_UBYTE: return std::to_string(binaryAt<uint8_t>(data));
        case DAM_TYPE_SBYTE: return std::to_string(binaryAt<int8_t>(data));
        case DAM_TYPE_FLOAT: return shortestText(binaryAt<float>(data));
        case DAM_TYPE_DOUBLE:
        case DAM_TYPE_NUMBER: return shortestText(binaryAt<double>(data));
        case DAM_TYPE_DATE: return isoText(binaryAt<DamDate>(data), true, false);
        case DAM_TYPE_TIME: return isoText(binaryAt<DamDate>(data), false, true);
        case DAM_TYPE_DATE_TIME: return isoText(binaryAt<DamDate>(data), true, true);
        default: return utf8FromWindows1252(std::string_view(data, strnlen(data, entry.elementSize)));
    }
}

/// Puts the values of the markers in the cursor's one row of parameters; a statement that runs again with as many
/// markers overwrites the row of its last run.
void setParameterRow(Cursor& cursor, const DamParameterArray& parameters) {
    CKesMemTable& values = *cursor.parameters;
    const auto count = static_cast<size_t>(parameters.count);
    const bool reused = values.getRowCount() == 1 && values.getColumnCount() == count;
    if (!reused) {
        cursor.parameters = std::make_unique<CKesMemTable>();
        cursor.parameters->addRow();
    }
    for (size_t index = 0; index < count; ++index) {
        const DamColumnEntry& entry = parameters.entries[index];
        const KesString value =
            entry.indicators[0] == DAM_NULL_INDICATOR ? KesString::null() : KesString::fromUtf8(parameterText(entry));
        if (reused)
            cursor.parameters->setValue(index, 0, value);
        else
            cursor.parameters->addCol(value);
    }
}

int16_t execute(Cursor& cursor, const DamParameterArray* parameters) {
    Connection& connection = *cursor.connection;
    if (!connection.database) return connection.fail("Not connected"), DAM_FAILED;
    dropResult(cursor);
    // A statement without a result leaves the table of rows empty, and it serves the next one as it is.
    if (cursor.rows->getRowCount() > 0 || cursor.rows->getColumnCount() > 0) startRows(cursor);
    cursor.nextRow = 0;
    cursor.columns.clear();
    if (parameters && parameters->count > 0) {
        setParameterRow(cursor, *parameters);
        if (!connection.database->bind(cursor.parameters.get(), &cursor.mapping, nullptr))
            return connection.failed(), DAM_FAILED;
    }
    int64_t affected = 0;
    cursor.changedRows = 0;
    if (!connection.database->execute(0, &affected)) return connection.failed(), DAM_FAILED;
    cursor.changedRows = static_cast<int32_t>(std::clamp<int64_t>(affected, 0, INT32_MAX));
    cursor.finished = connection.database->getState().toUtf8() == kes::SessionState::kFinished;
    cursor.hasResult = !cursor.finished;
    cursor.readFailed = false;
    if (cursor.hasResult) connection.reading = &cursor;
    return DAM_OK;
}

int16_t describe(Cursor& cursor, DamDescribeBlock& record) {
    record.descriptor = nullptr;
    if (!cursor.hasResult) return DAM_OK;
    if (cursor.rows->getRowCount() == 0) readBlock(cursor);
    const size_t count = cursor.rows->getColumnCount();
    if (count == 0) return DAM_OK;
    cursor.columns.assign(count, DamColumnEntry{});
    for (DamColumnEntry& column : cursor.columns) {
        column.runtimeType = kRuntimeCharacter;
        column.damType = DAM_TYPE_TEXT;
        column.elementSize = kCellSize;
    }
    cursor.block = DamBlockDescriptor{static_cast<int16_t>(count), cursor.rowsPerBlock, 0, 0, cursor.columns.data()};
    record.descriptor = &cursor.block;
    return DAM_OK;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void putCell(Cursor& cursor, size_t column, int16_t row, std::string_view value) {
    DamColumnEntry& entry = cursor.columns[column];
    // Most values are plain ASCII, which both character sets write alike.
    const std::string converted = isAscii(value) ? std::string() : windows1252FromUtf8(value);
    const std::string_view cell = converted.empty() ? value : std::string_view(converted);
    char* data = reinterpret_cast<char*>(entry.data) + static_cast<size_t>(row) * entry.elementSize;
    entry.indicators[row] = 0;
    entry.largeSizes[row] = 0;
    if (cell.size() < static_cast<size_t>(entry.elementSize)) {
        std::memcpy(data, cell.data(), cell.size());
        data[cell.size()] = '\0';
        entry.lengths[row] = static_cast<int32_t>(cell.size());
        return;
    }
    data[0] = '\0';
    entry.lengths[row] = 0;
    entry.largeSizes[row] = static_cast<int32_t>(cell.size());
    cursor.longValues[static_cast<size_t>(row)][column] = cell;
    cursor.delivered[static_cast<size_t>(row)][column] = 0;
}

int16_t fetch(Cursor& cursor, const DamFetch& record, const Session& session) {
    if (!cursor.hasResult || cursor.columns.empty()) return DAM_NO_RESULT;
    if (cursor.nextRow >= cursor.rows->getRowCount()) {
        if (session.userBreak && session.userBreak()) return DAM_USER_BREAK;
        if (!readBlock(cursor)) return cursor.readFailed ? DAM_FAILED : DAM_NO_MORE_ROWS;
    }
    const int32_t wanted = record.maxRows;  // a copy: the packed member binds to no reference
    const int32_t room = std::min<int32_t>(std::max<int32_t>(wanted, 1), cursor.block.rowsPerBlock);
    // The places of long values are made once for a result; only the cells of this block that are long are read.
    const size_t columns = cursor.columns.size();
    if (cursor.longValues.size() < static_cast<size_t>(room) ||
        (!cursor.longValues.empty() && cursor.longValues.front().size() != columns)) {
        cursor.longValues.assign(static_cast<size_t>(room), std::vector<std::string>(columns));
        cursor.delivered.assign(static_cast<size_t>(room), std::vector<size_t>(columns));
    }
    if (cursor.readers.size() != columns) {
        cursor.readers.resize(columns);
        for (size_t column = 0; column < columns; ++column) cursor.readers[column].bind(*cursor.rows, column);
    }
    int16_t row = 0;
    for (; row < room && cursor.nextRow < cursor.rows->getRowCount(); ++row, ++cursor.nextRow) {
        for (size_t column = 0; column < columns; ++column) {
            kes::ColumnReader& reader = cursor.readers[column];
            if (reader.isNull(cursor.nextRow)) {
                cursor.columns[column].indicators[row] = DAM_NULL_INDICATOR;
                cursor.columns[column].largeSizes[row] = 0;
            } else {
                putCell(cursor, column, row, reader.utf8(cursor.nextRow));
            }
        }
    }
    cursor.block.rowsInBlock = row;
    return DAM_OK;
}

int16_t largePiece(Cursor& cursor, DamLargePiece& record) {
    const auto row = static_cast<size_t>(record.row);
    const auto column = static_cast<size_t>(record.column);
    const int16_t rowsInBlock = cursor.block.rowsInBlock;
    if (row >= static_cast<size_t>(std::max<int16_t>(rowsInBlock, 0)) || row >= cursor.longValues.size() ||
        column >= cursor.columns.size() || cursor.columns[column].largeSizes[row] == 0)
        return DAM_FAILED;
    const std::string& value = cursor.longValues[row][column];
    size_t& done = cursor.delivered[row][column];
    const int32_t roomOffered = record.size;  // a copy: the packed member binds to no reference
    const size_t piece = std::min(value.size() - done, static_cast<size_t>(std::max(roomOffered, 0)));
    std::memcpy(record.buffer, value.data() + done, piece);
    done += piece;
    record.size = static_cast<int32_t>(piece);
    return DAM_OK;
}

/// The interface's kind of column for a type of the runtime, with its size and decimals; no kind for a type that
/// no column holds.
struct ColumnKind {
    const char* logical = nullptr;
    std::string size;
    std::string decimals;
};

ColumnKind columnKindOf(const DamTypeName& record) {
    enum RuntimeType : int16_t { Character = 21, Boolean, Date, Sequence, Number, Integer, Picture, Binary };
    constexpr int16_t kFloating = 255;
    constexpr int32_t kTextLength = 255;   ///< for a text whose length is not given
    const int32_t length = record.length;  // copies: the packed members bind to no reference
    const int16_t subtype = record.subtype;
    switch (record.runtimeType) {
        case Character: return {kes::LogicalType::kString, std::to_string(length > 0 ? length : kTextLength), {}};
        case Number:
            if (subtype == kFloating) return {kes::LogicalType::kFloat, {}, {}};
            return {kes::LogicalType::kFloat, "15", std::to_string(subtype)};
        case Boolean:
        case Sequence:
        case Integer: return {kes::LogicalType::kInteger, {}, {}};
        case Date: return {kes::LogicalType::kDateTime, {}, {}};
        case Picture:
        case Binary: return {kes::LogicalType::kBinary, {}, {}};
        default: return {};
    }
}

/// Op 14: the server's name of a runtime type, as the interface proposes it for a column of that kind.
int16_t typeName(Cursor& cursor, DamTypeName& record) {
    Connection& connection = *cursor.connection;
    if (!connection.database) return DAM_FAILED;
    const ColumnKind kind = columnKindOf(record);
    if (!kind.logical) return DAM_NOT_SUPPORTED;
    setAsideOpenResult(connection, nullptr);
    connection.prepared.clear();
    CKesMemTable request;
    request.addRow();
    for (size_t column = 0; column < kes::ColumnList::kColumnCount; ++column) {
        const char* value = column == kes::ColumnList::kName          ? "c"
                            : column == kes::ColumnList::kLogicalType ? kind.logical
                            : column == kes::ColumnList::kSize        ? kind.size.c_str()
                            : column == kes::ColumnList::kDecimals    ? kind.decimals.c_str()
                                                                      : "";
        request.addCol(KesString::fromUtf8(value));
    }
    CKesMemTable layout;
    if (!connection.database->proposeTable(request, layout) || layout.getRowCount() == 0)
        return connection.failed(), DAM_NOT_SUPPORTED;
    std::string name = windows1252FromUtf8(layout.getKesStringValue(kes::TableLayout::kTypeName, 0).toUtf8());
    const std::string size = layout.getKesStringValue(kes::TableLayout::kSize, 0).toUtf8();
    const std::string decimals = layout.getKesStringValue(kes::TableLayout::kDecimals, 0).toUtf8();
    if (!size.empty()) name += "(" + size + (decimals.empty() ? "" : "," + decimals) + ")";
    if (name.empty() || name.size() > DAM_TEXT_SIZE) return DAM_NOT_SUPPORTED;
    std::memcpy(record.name, name.c_str(), name.size() + 1);
    return DAM_OK;
}

/// The tables or columns of the catalogue as the cursor's result, one name a row.
int16_t listCatalogue(Cursor& cursor, bool tables, const char* table, int32_t kinds) {
    Connection& connection = *cursor.connection;
    if (!connection.database) return DAM_FAILED;
    setAsideOpenResult(connection, &cursor);
    dropResult(cursor);
    connection.prepared.clear();
    CKesMemTable list;
    const bool listed =
        tables ? connection.database->getSchemas(&list, nullptr, kinds)
               : connection.database->getColumns(KesString::fromUtf8(utf8FromWindows1252(text(table))), &list);
    if (!listed) return connection.failed(), DAM_FAILED;
    // A table is its name; a column its name, the name of its type and its size, as the runtime's column lists
    // order them.
    const std::vector<size_t> shown =
        tables ? std::vector<size_t>{kes::TableList::kName}
               : std::vector<size_t>{kes::ColumnList::kName, kes::ColumnList::kTypeName, kes::ColumnList::kSize};
    startRows(cursor);
    for (size_t row = 0; row < list.getRowCount(); ++row) {
        auto& added = cursor.rows->addRow();
        for (const size_t column : shown) added.addCol(list.getKesStringValue(column, row));
    }
    cursor.nextRow = 0;
    cursor.hasResult = true;
    cursor.finished = true;
    cursor.readFailed = false;
    cursor.columns.assign(shown.size(), DamColumnEntry{kRuntimeCharacter, DAM_TYPE_TEXT, 0, 0, kCellSize});
    cursor.block =
        DamBlockDescriptor{static_cast<int16_t>(shown.size()), cursor.rowsPerBlock, 0, 0, cursor.columns.data()};
    return DAM_OK;
}

void status(const Cursor* cursor, DamStatusRecord& record) {
    const std::string error = cursor && cursor->connection ? cursor->connection->error : std::string();
    std::strncpy(record.message, error.c_str(), sizeof record.message - 1);
    record.statusByte = error.empty() ? 0 : 1;
    record.counter2 = cursor ? cursor->changedRows : 0;
}

int16_t dispatch(uint16_t op, DamCursorHandle* handle, DamParamBlock& block) {
    Cursor* cursor = cursorOf(handle);
    auto* session = static_cast<Session*>(block.session);
    switch (op) {
        case DAM_OP_CREATE_SESSION: block.session = new Session; return DAM_OK;
        case DAM_OP_FREE_SESSION:
            delete session;
            block.session = nullptr;
            return DAM_OK;
        case DAM_OP_LEVEL: return DAM_LEVEL;
        case DAM_OP_CONNECTION_KIND: return kPullsLargeValues;
        case DAM_OP_TYPE_MAP_ENTRY: return DAM_OK;
        case DAM_OP_OPEN_CURSOR: {
            auto* made = new Cursor;
            const Cursor* sharing = reinterpret_cast<const Cursor*>(block.argument);
            made->connection = sharing ? sharing->connection : std::make_shared<Connection>();
            *handle = reinterpret_cast<DamCursorHandle>(made);
            return DAM_OK;
        }
        case DAM_OP_TEXTS: {
            auto* record = reinterpret_cast<DamTexts*>(block.argument);
            if (record->kind == DAM_TEXT_MARKER) std::strcpy(record->buffer, kMarker);
            return DAM_OK;
        }
        default: break;
    }
    if (!cursor) return DAM_FAILED;
    Connection& connection = *cursor->connection;
    if (op != DAM_OP_STATUS) connection.error.clear();
    switch (op) {
        case DAM_OP_CLOSE_CURSOR:
            dropResult(*cursor);
            delete cursor;
            *handle = 0;
            return DAM_OK;
        case DAM_OP_CONNECT: return connect(*cursor, *reinterpret_cast<DamConnect*>(block.argument), *session);
        case DAM_OP_DISCONNECT:
            if (connection.database) connection.database->disconnect();
            connection.database.reset();
            connection.prepared.clear();
            connection.reading = nullptr;
            return DAM_OK;
        case DAM_OP_PREPARE: return prepare(*cursor, *reinterpret_cast<DamPrepare*>(block.argument));
        case DAM_OP_EXECUTE: return execute(*cursor, reinterpret_cast<const DamParameterArray*>(block.argument));
        case DAM_OP_DESCRIBE_BLOCK: return describe(*cursor, *reinterpret_cast<DamDescribeBlock*>(block.argument));
        case DAM_OP_FETCH: return fetch(*cursor, *reinterpret_cast<DamFetch*>(block.argument), *session);
        case DAM_OP_LARGE_PIECE: return largePiece(*cursor, *reinterpret_cast<DamLargePiece*>(block.argument));
        case DAM_OP_CANCEL:
            dropResult(*cursor);
            startRows(*cursor);
            return DAM_OK;
        case DAM_OP_COMMIT: return endTransaction(connection, "COMMIT");
        case DAM_OP_ROLLBACK: return endTransaction(connection, "ROLLBACK");
        case DAM_OP_TRANSACTION_MODE:
            if (block.argument != static_cast<intptr_t>(Mode::Manual) &&
                block.argument != static_cast<intptr_t>(Mode::Automatic))
                return DAM_NOT_SUPPORTED;
            connection.mode = static_cast<Mode>(block.argument);
            return DAM_OK;
        case DAM_OP_NUMERIC_OPTION:
            if (block.argument <= 0 || block.argument > INT16_MAX) return DAM_FAILED;
            cursor->rowsPerBlock = static_cast<int16_t>(block.argument);
            return DAM_OK;
        case DAM_OP_LIST_TABLES: return listCatalogue(*cursor, true, nullptr, kes::TableKinds::kTables);
        case DAM_OP_LIST_VIEWS: return listCatalogue(*cursor, true, nullptr, kes::TableKinds::kViews);
        case DAM_OP_LIST_COLUMNS:
            return listCatalogue(*cursor, false, reinterpret_cast<const char*>(block.argument), 0);
        case DAM_OP_STATUS: status(cursor, *reinterpret_cast<DamStatusRecord*>(block.argument)); return DAM_OK;
        case DAM_OP_TYPE_NAME: return typeName(*cursor, *reinterpret_cast<DamTypeName*>(block.argument));
        default: return DAM_NOT_SUPPORTED;
    }
}

}  // namespace
}  // namespace kesgate

extern "C" __attribute__((visibility("default"))) int16_t sqlmain(uint16_t op, DamCursorHandle* cursor,
                                                                  DamParamBlock* block, void*, void*) {
    try {
        return kesgate::dispatch(op, cursor, *block);
    } catch (...) {
        return DAM_FAILED;
    }
}
