#pragma once

#include <cstdint>
#include <initializer_list>

#include "kesbase/db/sqlite/CKesDB.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/table/CKesMemTable.h"

namespace dqsqlite {

/// The name as an identifier that can be nothing else.
KesString quotedName(const KesString& name);

/// The bare names of a table and its schema. Without a schema SQLite searches all.
struct TableName {
    KesString schema;
    KesString table;

    /// Reads "table" or "schema.table", either of which may be quoted.
    static TableName parse(const KesString& text, const KesString& defaultSchema);
    KesString quoted() const;
};

/// Answers what an open database holds, in the layouts of kesbase/db/plugin/Catalog.h. It runs statements of its own,
/// so an open result is not disturbed. Failures throw KesException.
class SqliteCatalog {
public:
    explicit SqliteCatalog(const CKesDB& database) : m_db(database) {}

    void listSchemas(CKesMemTable& schemas);
    /// `kinds` is a set of kes::TableKinds; none is all.
    void appendTables(int32_t kinds, CKesMemTable& tables);
    void describeTable(const TableName& name, CKesMemTable& columns);
    /// Describes the result of the statement that is prepared.
    static void describeResult(const CKesDB& database, CKesMemTable& columns);

private:
    /// An empty parameter is bound as NULL.
    CKesMemTable query(const char* sql, std::initializer_list<KesString> parameters = {});

    CKesDB m_db;
};

}  // namespace dqsqlite
