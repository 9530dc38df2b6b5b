/*
 * Turns an SQLite result code into a fixed English text by searching a constant table, with a
 * general text for a code that the table lacks.
 */
#include "kesbase/db/sqlite/SqliteResult.h"

#include <utility>

namespace kes {
namespace {

// The texts are string literals, so a view handed out stays valid while the program runs. Rows are
// found by code and not by position, so their order does not matter, but of two rows with the same
// code only the first would be found.
constexpr std::pair<int, std::string_view> kResultTexts[] = {
    {SQLITE_OK, "OK"},
    {SQLITE_ERROR, "SQL error or missing database"},
    {SQLITE_INTERNAL, "An internal logic error"},
    {SQLITE_PERM, "Access permission denied"},
    {SQLITE_ABORT, "Callback routine requested an abort"},
    {SQLITE_BUSY, "The database file is locked"},
    {SQLITE_LOCKED, "A table in the database is locked"},
    {SQLITE_NOMEM, "A malloc() failed"},
    {SQLITE_READONLY, "Attempt to write a readonly database"},
    {SQLITE_INTERRUPT, "Operation terminated by interrupt"},
    {SQLITE_IOERR, "Some kind of disk I/O error occurred"},
    {SQLITE_CORRUPT, "The database disk image is malformed"},
    {SQLITE_NOTFOUND, "(Internal Only) Table or record not found"},
    {SQLITE_FULL, "Insertion failed because database is full"},
    {SQLITE_CANTOPEN, "Unable to open the database file"},
    {SQLITE_PROTOCOL, "Database lock protocol error"},
    {SQLITE_EMPTY, "(Internal Only) Database table is empty"},
    {SQLITE_SCHEMA, "The database schema changed"},
    {SQLITE_TOOBIG, "Too much data for one row of a table"},
    {SQLITE_CONSTRAINT, "Abort due to contraint violation"},
    {SQLITE_MISMATCH, "Data type mismatch"},
    {SQLITE_MISUSE, "Library used incorrectly"},
    {SQLITE_NOLFS, "Uses OS features not supported on host"},
    {SQLITE_AUTH, "Authorization denied"},
    {SQLITE_ROW, "Another row ready"},
    {SQLITE_DONE, "Finished executing"},
};

}  // namespace

std::string_view sqliteResultText(int result) {
    for (const auto& [code, text] : kResultTexts) {
        // Only an exact match counts: the extended code SQLITE_CONSTRAINT_UNIQUE (2067) does not
        // equal SQLITE_CONSTRAINT (19) and gets the text below.
        if (code == result) return text;
    }
    return "Unknown return code";
}

}  // namespace kes
