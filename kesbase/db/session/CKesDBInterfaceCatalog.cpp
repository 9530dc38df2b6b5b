/*
 * Answers questions about the database's contents and abilities by asking the plug-in and adapting
 * what it returns. Most operations pass the state machine first and then run inside guarded(), so
 * that an exception becomes false. Table and column lists go through a local table, which allows
 * them to be filtered or converted before they reach the caller. getSchemas() also sets the schema
 * that the session remembers.
 */
#include <span>

#include "kesbase/db/plugin/Catalog.h"
#include "kesbase/db/session/CKesDBInterface.h"
#include "kesbase/db/session/SessionRules.h"

using kes::SessionInput;

namespace {

// These texts go into the first column of the caller's table, so changing one changes what callers
// see.
constexpr const char* kPredicates[] = {"BETWEEN",
                                       "COMPARISON",
                                       "EXISTS",
                                       "IN",
                                       "ISNOTNULL",
                                       "ISNULL",
                                       "LIKE",
                                       "MATCH_FULL",
                                       "MATCH_PARTIAL",
                                       "MATCH_UNIQUE_FULL",
                                       "MATCH_UNIQUE_PARTIAL",
                                       "OVERLAPS",
                                       "QUANTIFIED_COMPARISON",
                                       "UNIQUE"};
constexpr const char* kJoins[] = {"CORRESPONDING_CLAUSE", "CROSS_JOIN",     "EXCEPT_JOIN",      "FULL_OUTER_JOIN",
                                  "INNER_JOIN",           "INTERSECT_JOIN", "LEFT_OUTER_JOIN",  "NATURAL_JOIN",
                                  "RIGHT_OUTER_JOIN",     "UNION_JOIN",     "NESTED_OUTER_JOIN"};
constexpr const char* kUnions[] = {"UNION", "UNION_ALL"};
constexpr const char* kSubqueries[] = {"CORRELATED_SUBQUERIES", "COMPARISON", "EXISTS", "IN", "QUANTIFIED"};

// A group without a list gets an empty span and so no rows of its own. The span points into
// constants and stays valid after the return.
std::span<const char* const> featuresOf(eInfoTypes group) {
    switch (group) {
        case eInfoTypes::PREDICATES: return kPredicates;
        case eInfoTypes::JOINS: return kJoins;
        case eInfoTypes::UNIONS: return kUnions;
        case eInfoTypes::SUBQUERIES: return kSubqueries;
        default: return {};
    }
}

// Takes "on" in either case, besides what isAffirmative() accepts.
bool isSwitchedOn(const KesString& value) {
    return kes::isAffirmative(value) || value.equalsIgnoreCase("on");
}

// Writes only the cells that the source has; what the target holds beyond them stays.
void copyCells(CKesMemTable& source, CKesMemTable& target) {
    for (size_t column = 0; column < source.getColumnCount(); ++column) {
        for (size_t row = 0; row < source.getRowCount(); ++row) {
            target.setValue(column, row, KesString::fromUtf8(source.getKesStringValue(column, row).toUtf8()));
        }
    }
}

// Without unicode support the caller is told of plain string columns, so unicode is replaced in
// the logical type and nowhere else.
void reportUnicodeAsString(CKesMemTable& columns) {
    for (size_t row = 0; row < columns.getRowCount(); ++row) {
        if (columns.getKesStringValue(kes::ColumnList::kLogicalType, row) == kes::LogicalType::kUnicode) {
            columns.setValue(kes::ColumnList::kLogicalType, row, kes::LogicalType::kString);
        }
    }
}

/// The empty schema stands for all.
void copyTablesOfSchema(CKesMemTable& source, KesString schema, CKesMemTable& target) {
    // Both sides are lowered, so "Sales" finds tables of "SALES". The schema is taken by value for
    // this.
    schema.toLowerCase();
    size_t targetRow = 0;
    for (size_t row = 0; row < source.getRowCount(); ++row) {
        if (!schema.isEmpty()) {
            KesString owner = source.getKesStringValue(kes::TableList::kSchema, row);
            owner.toLowerCase();
            if (owner != schema) continue;
        }
        for (size_t column = 0; column < source.getColumnCount(); ++column) {
            target.setValue(column, targetRow, KesString(source.getKesStringValue(column, row).toUtf8()));
        }
        // Counts only the rows that were kept, so the target has no gaps: matches in source rows 0
        // and 2 land in rows 0 and 1.
        ++targetRow;
    }
}

}  // namespace

bool CKesDBInterface::getHosts(CKesMemTable& hosts) {
    // No state input is asked for, so this needs an attached plug-in but no particular state.
    return guarded([&] {
        hosts.resizeTable(0, 0);
        return reported(plugin().getHosts(hosts), "Cannot get host list. %s");
    });
}

bool CKesDBInterface::getDatabases(CKesMemTable* databases) {
    return guarded(SessionInput::kGetDatabases, [&] {
        require(databases != nullptr, "p_pDatabaseList != NULL");
        return reported(plugin().getDatabases(databases), "Cannot get database list. %s");
    });
}

bool CKesDBInterface::listSchemas(CKesMemTable& schemas) {
    return guarded(SessionInput::kListSchemas,
                   [&] { return reported(plugin().listSchemas(schemas), "Cannot get data schema list"); });
}

bool CKesDBInterface::getSchemas(CKesMemTable* tables, const char* schema, int32_t kinds) {
    return guarded(SessionInput::kGetSchemas, [&] {
        require(tables != nullptr, "pSchemaList != NULL");
        const KesString requested(schema);
        // The plug-in fills this table first, because it may return more than the wanted schema.
        CKesMemTable all;
        const bool succeeded =
            reported(plugin().getSchemas(&all, schema, kinds), "Cannot get schema list for schema '%s'. %s", requested);
        // The plug-in was given the caller's schema, not USE_SCHEMA; when the caller names none,
        // the filter below is what applies the option. The schema is remembered whatever the
        // plug-in answered.
        m_schema = requested.isEmpty() ? plugin().optionText("USE_SCHEMA") : requested;
        copyTablesOfSchema(all, m_schema, *tables);
        return succeeded;
    });
}

bool CKesDBInterface::getColumns(const KesString& table, CKesMemTable* columns) {
    return guarded([&] {
        // The pointer is checked before the state, so a null is reported in every state.
        require(columns != nullptr, "pTableList != NULL");
        if (!accepts(SessionInput::kGetColumns)) return false;
        CKesMemTable described;
        const bool succeeded =
            reported(plugin().getColumns(table, &described), "Cannot get column list for table '%s'. %s", table);
        copyCells(described, *columns);
        // Done after copying, because it changes the caller's table. It runs over all rows there,
        // including any left from before.
        if (!isSwitchedOn(plugin().optionText("UNICODE"))) reportUnicodeAsString(*columns);
        return succeeded;
    });
}

bool CKesDBInterface::getTypes(CKesMemTable& types) {
    return guarded(SessionInput::kGetTypes, [&] {
        const bool succeeded = reported(plugin().getTypes(types), "Cannot get data type list");
        // The session keeps the list for itself, even when the plug-in reported a failure.
        m_types.assign(&types);
        return succeeded;
    });
}

bool CKesDBInterface::getProcedures(CKesMemTable& procedures) {
    return guarded(SessionInput::kGetProcedures, [&] { return plugin().getProcedures(procedures); });
}

bool CKesDBInterface::getInfo(eInfoTypes group, CKesMemTable& features) {
    return guarded([&] {
        // The defaults come first, so a feature that the plug-in does not mention stays "false".
        // UNIONS, for example, adds two rows. As rows are appended, a second call with the same
        // table lists them again.
        for (const char* feature : featuresOf(group)) features.addRow().addCol(feature).addCol("false");
        // The plug-in's answer is not looked at; only an exception makes the result false.
        plugin().getInfo(group, features);
        return true;
    });
}
