#include "kesbase/db/plugin/IdentifierQuotes.h"
#include "kesbase/db/session/CKesDBInterface.h"
#include "kesbase/db/session/CreateTableStatement.h"
#include "kesbase/db/session/SessionRules.h"
#include "kesbase/db/session/TableProposal.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/Dump.h"

using kes::SessionInput;

namespace {

constexpr const char* kEmptyTableName = "Empty table name specified";

/// What must stand before the table's name to put it into the schema; nothing when the name has one already.
KesString schemaPrefix(const KesString& schema, const KesString& table) {
    return schema.isEmpty() || table.pos(".") != KesString::kNotFound ? KesString() : kes::concat(schema, '.');
}

bool emptyWithSql(CKesDatabase& database, const KesString& quotedTable) {
    try {
        if (database.executeDirect(kes::concat("TRUNCATE TABLE ", quotedTable))) return true;
    } catch (const KesException&) {
        // Not every database has that statement.
    }
    return database.executeDirect(kes::concat("DELETE FROM ", quotedTable));
}

}  // namespace

KesString CKesDBInterface::bulkTableName(const KesString& table, const CKesMemTable* data) {
    if (table.isEmpty()) KES_THROW(kEmptyTableName);
    require(data != nullptr, "pData != NULL");
    // Before the first statement USE_SCHEMA has not been read yet.
    return schemaPrefix(m_schema.isEmpty() ? plugin().optionText("USE_SCHEMA") : m_schema, table) + table;
}

bool CKesDBInterface::bulkOut(const KesString& table, CKesMemTable* data, CKesMemTable* mapping, size_t* rowsDone) {
    return guarded(SessionInput::kBulk, [&] {
        const KesString name = bulkTableName(table, data);
        return reported(plugin().bulkOut(name, data, mapping, rowsDone), "Cannot bulk data into table '%s'. %s", name);
    });
}

bool CKesDBInterface::bulkIn(const KesString& table, CKesMemTable* data, CKesMemTable* mapping, size_t blockSize,
                             size_t* rowsDone) {
    return guarded(SessionInput::kBulk, [&] {
        const KesString name = bulkTableName(table, data);
        return reported(plugin().bulkIn(name, data, mapping, blockSize, rowsDone),
                        "Cannot bulk data in from table '%s'. %s", name);
    });
}

bool CKesDBInterface::proposeTable(CKesMemTable& request, CKesMemTable& layout) {
    return guarded([&] {
        KES_TRACE_CALL("mem&");
        KES_TRACE(3, "proposeTable: data passed to me: %s", dumpTable(request, 0));
        CKesMemTable types;
        getTypes(types);  // without types no column finds a match, which the layout then says
        kes::proposeTableLayout(request, types, layout);
        KES_TRACE(3, "proposeTable: my educated guess for a new table: %s", dumpTable(layout, 0));
        return true;
    });
}

bool CKesDBInterface::createTable(const KesString& table, CKesMemTable& layout) {
    return guarded([&] {
        if (!m_plugin) KES_THROW("Can not get type information when not connected");
        if (table.isEmpty()) KES_THROW(kEmptyTableName);
        if (m_types.getRowCount() == 0 && !m_plugin->getTypes(m_types)) KES_THROW("Cannot get data type list");

        const kes::CreateTableStatement builder(m_types, kes::IdentifierQuotes::of(*m_plugin),
                                                plugin().optionText("DBMS_NAME"));
        const KesString statement = builder.build(table, layout);
        KES_TRACE(3, "Generated SQL: %s", statement);
        const bool created = executeDirect(statement);
        KES_TRACE(3, "Seems to have gone well...");
        return created;
    });
}

bool CKesDBInterface::truncateTable(const KesString& table) {
    return guarded([&] {
        const kes::IdentifierQuotes quotes = kes::IdentifierQuotes::of(plugin());
        if (table.isEmpty()) KES_THROW("No table name specified");
        try {
            return plugin().truncateTable(table);
        } catch (...) {
            // Without the schema this would empty a namesake of the table that the other statements work on.
            return emptyWithSql(plugin(), schemaPrefix(plugin().optionText("USE_SCHEMA"), table) + quotes.quote(table));
        }
    });
}
