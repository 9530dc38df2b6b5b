#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kesbase/foundation/text/KesString.h"
#include "kesbase/table/CKesMemTable.h"
#include "tessnode/engine/Export.h"

namespace QRNClasses {

enum class DBOperation : int32_t { Insert = 1, Update = 2, Delete = 3 };

/// The columns of a port, and the roles that a component's options give them.
struct PortSchema {
    /// By column name: the SQL to write in place of the column's value, or an empty text for the value itself. Once one
    /// column is listed, those that are not are left out.
    using Expressions = std::map<KesString, KesString>;

    std::vector<KesString> columns;
    std::vector<size_t> keyColumns;  ///< from 0, in the order of the table Key
    Expressions insertOptions;
    Expressions updateOptions;

    bool isKeyColumn(size_t column) const;
};

/// A table that is written to, as the database describes it.
struct DestinationTable {
    KesString name;
    std::vector<KesString> columns;
    KesString openQuote;  ///< around column names
    KesString closeQuote;
};

/// A statement that is run for each row of a block.
struct WriteStatement {
    KesString sql;
    /// One row for each ":?" marker: the block's column that fills it and the table's column that it goes to, from 1.
    CKesMemTable bindTable;
};

/// Generates the statements that write the rows of a port into a table. A port column that fills a marker must exist in
/// the table, in whatever letter case; else KesException is thrown. Schema and table must outlive the builder.
class TESS_API StatementBuilder {
public:
    StatementBuilder(const PortSchema& schema, const DestinationTable& destination)
        : m_schema(schema), m_destination(destination) {}

    WriteStatement buildStatement(DBOperation operation) const;
    /// Sets `attribute` to `calculation` in the rows of a key whose present value meets `condition`. All three are SQL.
    WriteStatement buildMergeRule(const KesString& attribute, const KesString& calculation,
                                  const KesString& condition) const;

private:
    /// A part of a statement, and the port columns of its markers.
    struct Clause {
        std::string text;
        std::vector<size_t> markers;

        void add(const char* separator, const std::string& item);
    };

    Clause buildClause(DBOperation operation) const;
    Clause buildKeyClause() const;
    std::string buildColumnList() const;
    std::optional<KesString> expressionOf(size_t column, DBOperation operation) const;
    std::string quotedName(size_t column) const;
    size_t getDestinationColumnIndex(const KesString& name) const;
    WriteStatement complete(KesString sql, const Clause& first, const Clause& second = {}) const;

    const PortSchema& m_schema;
    const DestinationTable& m_destination;
};

}  // namespace QRNClasses
