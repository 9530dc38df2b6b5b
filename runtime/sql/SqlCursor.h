#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dams/protocol/DamProtocol.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/values/DataType.h"
#include "runtime/foundation/values/Value.h"

namespace pardo::sql {

class SqlSession;
class ServerBuffers;

/// The item that a bound marker of the statement stands for. `written`: its value was put into the statement text
/// instead of being sent as a parameter.
struct BindItem {
    ItemRef item;
    bool written = false;
};

/// An item of the column list, into which fetched columns go in order.
struct ColumnItem {
    ItemRef item;
    DataType type = DataType::Character;
    uint8_t subtype = 0;
    int32_t length = 0;
};

/// A named cursor of a session: its statement, the items bound into it, the items its rows go into, its output file
/// and the module's handle of it. Each cursor has an id that is never given again, by which dialogs and library
/// objects hold it.
class SqlCursor {
public:
    static constexpr size_t kMaxName = 15;
    static constexpr size_t kMaxStatement = 32000;
    static constexpr size_t kMaxColumns = 400;
    static constexpr size_t kMaxOutputFileName = 255;
    /// Between texts appended one after the other.
    static constexpr char kStatementJoin = '\r';

    SqlCursor(uint64_t id, std::shared_ptr<SqlSession> session);
    ~SqlCursor();

    uint64_t id() const { return m_id; }
    /// The name record whose first 16 bytes the module may read.
    const char* nameRecord() const { return m_name; }
    std::string_view name() const { return m_name; }
    void setName(std::string_view upperCaseName);

    SqlSession* session() const { return m_session.get(); }
    const std::shared_ptr<SqlSession>& sharedSession() const { return m_session; }
    bool hasSession() const { return m_session != nullptr; }

    // The statement.
    const std::string& statement() const { return m_statement; }
    void clearStatement();
    /// Appends raw bytes; kStatementTooLong, and nothing appended, when the statement would pass its limit.
    int16_t appendStatementText(std::string_view text);

    // Bound items, numbered from 1.
    /// The new item's number.
    int addBindItem(const ItemRef& item);
    const BindItem* bindItem(int number) const;
    void clearBindItems();
    /// Drops the items after the first `count`.
    void truncateBindItems(int count);
    int bindItemCount() const { return static_cast<int>(m_binds.size()); }
    void markBindItem(int number);
    void unmarkBindItems();
    bool isBindItemMarked(int number) const;
    /// The items that travel as parameters.
    int parameterCount() const;
    const std::vector<BindItem>& bindItems() const { return m_binds; }

    std::vector<ColumnItem>& columns() { return m_columns; }

    // The output file.
    void setOutputFileName(std::string_view name);
    const std::string& outputFileName() const { return m_outputFileName; }
    /// Opens the named file to append to it, creating it when missing; false when there is no name or it fails.
    bool openOutputFile();
    void closeOutputFile();
    /// Closes the file and deletes it.
    void deleteOutputFile();
    bool isOutputFileOpen() const { return m_output.is_open(); }
    /// False when the write fails or the file is not open.
    bool writeOutput(std::string_view text);

    /// The cursor's own thousands separator and decimal character. The error number of a bad text, else 0.
    int16_t trimSqlText(std::string_view text);
    char thousandsSeparator = ',';
    char decimalCharacter = '.';

    /// Forgets the statement, the bound items, the fetch state and the module's handle.
    void reset();

    // The cursor's own character maps: the inbound one for the statement text and the values that go into the
    // server, the outbound one for the values that come out of it. Each leaves the data as it is while it is not
    // loaded.

    /// Loads both from the map folder's files of the name and the two endings; false, with neither loaded, when one
    /// is missing or unreadable.
    [[nodiscard]] bool loadCharMaps(std::string_view name);
    void freeCharMaps();
    void mapInBuffer(std::string& text) const {
        m_inbound.convertBuffer(MutableBytes(reinterpret_cast<uint8_t*>(text.data()), text.size()));
    }
    void mapOutBuffer(std::string& text) const {
        m_outbound.convertBuffer(MutableBytes(reinterpret_cast<uint8_t*>(text.data()), text.size()));
    }
    void mapInValue(Value& value) const { m_inbound.convertValue(value); }
    void mapOutValue(Value& value) const { m_outbound.convertValue(value); }

    DamCursorHandle damHandle = 0;
    bool listAllCursors = false;
    bool listSessionCursors = false;
    int32_t rowCounter = 0;
    int32_t fetchedRows = 0;
    /// The id of the cursor last delivered while the cursor lists cursors; 0 before the first.
    uint64_t listPosition = 0;
    /// While either is set, line feeds and carriage returns stay in the statement sent.
    uint8_t lineEndOption[2] = {0, 0};
    bool needsPrepare = true;
    bool needsDescribe = true;
    bool bindingsChanged = true;
    bool hasParameters = false;

    // The module's texts, asked once (op 25).
    std::optional<std::string> markerText;
    int16_t markerStyle = 0;
    std::optional<std::string> nullableText;
    std::optional<std::string> notNullableText;

    /// The values that a dialog or library object has the cursor fetch, in the order of the result's columns.
    struct FieldValue {
        ItemRef item;
        TypeDesc type;
        Value value;
    };
    std::vector<FieldValue> fieldValues;
    /// The list that the cursor fills for itself: the server's tables or columns.
    ListValue ownList;

    /// The buffers of the level-3 exchange, made on first use.
    std::unique_ptr<ServerBuffers> server;

private:
    uint64_t m_id;
    CharMap m_outbound;
    CharMap m_inbound;
    char m_name[kMaxName + 1] = {};
    std::shared_ptr<SqlSession> m_session;
    std::string m_statement;
    std::vector<BindItem> m_binds;
    std::vector<ColumnItem> m_columns;
    std::string m_outputFileName;
    std::ofstream m_output;
};

}  // namespace pardo::sql
