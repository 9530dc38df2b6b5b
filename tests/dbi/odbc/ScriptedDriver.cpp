/*
 * Puts a layer of ODBC functions in front of the SQLite driver, so that tests can make it look and
 * fail like another one. Most entry points record the call in the shared script, return SQL_ERROR
 * if the script refuses it, and otherwise forward their arguments to the function of the same name
 * in the real driver. Some replace a part of the input or of the answer on the way. The script is
 * read at the time of a call, so a test has to change it before the call that it should affect.
 */
#include "tests/dbi/odbc/ScriptedDriver.h"

#include <fmt/format.h>

#include <cstring>

#include "platform/Immortal.h"
#include "platform/SharedLibrary.h"

// C linkage keeps the names unmangled and the default visibility exports them, as the driver
// manager and the tests look the functions up by name.
#define EXPORTED extern "C" [[gnu::visibility("default")]]

/// The SQLite driver's function of that name.
#define REAL(function) platform::SharedLibrary(SQLITE_ODBC_DRIVER).find<decltype(function)>(#function)

// Tests keep a reference to the script, so this must return the same object each time. It also
// outlasts a single test, which therefore has to clear it.
EXPORTED test::DriverScript* driverScript() {
    static platform::Immortal<test::DriverScript> script;
    return &script.value;
}

namespace {

/// Records a call; false when the script refuses it.
bool allowed(const std::string& call) {
    // Recorded before the decision, so refused attempts are counted as well. A refusal needs the
    // exact text: "SQLSetStmtAttr 6" leaves the other attributes alone.
    driverScript()->calls.push_back(call);
    return !driverScript()->refused.contains(call);
}

// SQL_NTS stands for a text that ends with a zero. With another length the text needs no
// terminator: "SELECT 1;" with length 8 gives "SELECT 1".
std::string textOf(const SQLCHAR* text, SQLINTEGER length) {
    const auto* characters = reinterpret_cast<const char*>(text);
    return {characters, length == SQL_NTS ? std::strlen(characters) : static_cast<size_t>(length)};
}

}  // namespace

EXPORTED SQLRETURN SQLDriverConnect(SQLHDBC connection, SQLHWND window, SQLCHAR* text, SQLSMALLINT length, SQLCHAR* out,
                                    SQLSMALLINT capacity, SQLSMALLINT* outLength, SQLUSMALLINT completion) {
    // The entry holds the complete connection string, which lets a test check its quoting.
    if (!allowed("SQLDriverConnect " + textOf(text, length))) return SQL_ERROR;
    return REAL(SQLDriverConnect)(connection, window, text, length, out, capacity, outLength, completion);
}

EXPORTED SQLRETURN SQLDisconnect(SQLHDBC connection) {
    // The action is copied, so the script may be changed while it runs. As long as it blocks, the
    // real disconnect does not begin.
    if (const auto action = driverScript()->onDisconnect) action();
    return REAL(SQLDisconnect)(connection);
}

EXPORTED SQLRETURN SQLGetInfo(SQLHDBC connection, SQLUSMALLINT question, SQLPOINTER answer, SQLSMALLINT capacity,
                              SQLSMALLINT* length) {
    // Scripted texts come before masks, and both before the real driver. With a capacity of 6 the
    // first five characters are written, followed by the closing zero.
    if (const auto text = driverScript()->texts.find(question); text != driverScript()->texts.end()) {
        *fmt::format_to_n(static_cast<char*>(answer), static_cast<size_t>(capacity - 1), "{}", text->second).out = 0;
        return SQL_SUCCESS;
    }
    if (const auto mask = driverScript()->masks.find(question); mask != driverScript()->masks.end()) {
        // Four bytes are written whatever the capacity, so `masks` may hold only questions that
        // have a 32-bit answer.
        std::memcpy(answer, &mask->second, sizeof mask->second);
        return SQL_SUCCESS;
    }
    return REAL(SQLGetInfo)(connection, question, answer, capacity, length);
}

EXPORTED SQLRETURN SQLSetStmtAttr(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
    if (!allowed(fmt::format("SQLSetStmtAttr {}", attribute))) return SQL_ERROR;
    return REAL(SQLSetStmtAttr)(statement, attribute, value, length);
}

EXPORTED SQLRETURN SQLPrepare(SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length) {
    std::string sql = textOf(text, length);
    if (!allowed("SQLPrepare " + sql)) return SQL_ERROR;
    // Log and refusals go by the caller's text, and the replacement is what SQLite gets to see. It
    // is looked up once, so a replacement is not itself replaced.
    if (driverScript()->statements.contains(sql)) sql = driverScript()->statements.at(sql);
    return REAL(SQLPrepare)(statement, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
}

EXPORTED SQLRETURN SQLDescribeParam(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT* type, SQLULEN* size,
                                    SQLSMALLINT* decimals, SQLSMALLINT* nullable) {
    if (!allowed("SQLDescribeParam")) return SQL_ERROR;
    // The real driver still answers first. Its size and decimals are kept, and just the type is
    // overwritten, with the same one for each marker.
    const SQLRETURN result = REAL(SQLDescribeParam)(statement, number, type, size, decimals, nullable);
    *type = driverScript()->markerType;
    return result;
}

EXPORTED SQLRETURN SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT direction, SQLSMALLINT cType,
                                    SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT decimals, SQLPOINTER value,
                                    SQLLEN capacity, SQLLEN* length) {
    // The C type is part of the entry, so tests can tell whether a value was bound as text or as a
    // structure.
    if (!allowed(fmt::format("SQLBindParameter {} {}", number, cType))) return SQL_ERROR;
    return REAL(SQLBindParameter)(statement, number, direction, cType, sqlType, size, decimals, value, capacity,
                                  length);
}

EXPORTED SQLRETURN SQLPutData(SQLHSTMT statement, SQLPOINTER data, SQLLEN length) {
    if (!allowed("SQLPutData")) return SQL_ERROR;
    return REAL(SQLPutData)(statement, data, length);
}

EXPORTED SQLRETURN SQLDescribeCol(SQLHSTMT statement, SQLUSMALLINT number, SQLCHAR* name, SQLSMALLINT capacity,
                                  SQLSMALLINT* length, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* decimals,
                                  SQLSMALLINT* nullable) {
    // The real call has to come first, as it fills in the name by which the type is looked up.
    // Size and decimals stay those of SQLite.
    const SQLRETURN result =
        REAL(SQLDescribeCol)(statement, number, name, capacity, length, type, size, decimals, nullable);
    const auto& types = driverScript()->columnTypes;
    if (const auto other = types.find(textOf(name, SQL_NTS)); other != types.end()) *type = other->second;
    return result;
}

EXPORTED SQLRETURN SQLBindCol(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT cType, SQLPOINTER cells,
                              SQLLEN width, SQLLEN* lengths) {
    if (!allowed(fmt::format("SQLBindCol {} {}", number, cType))) return SQL_ERROR;
    return REAL(SQLBindCol)(statement, number, cType, cells, width, lengths);
}

EXPORTED SQLRETURN SQLFetchScroll(SQLHSTMT statement, SQLSMALLINT direction, SQLLEN offset) {
    // Direction and offset are both in the entry, so a test can refuse the jump to one particular
    // row.
    if (!allowed(fmt::format("SQLFetchScroll {} {}", direction, offset))) return SQL_ERROR;
    return REAL(SQLFetchScroll)(statement, direction, offset);
}
