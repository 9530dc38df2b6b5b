#pragma once

#include <cstddef>
#include <string>

#include "kesbase/db/plugin/IdentifierQuotes.h"
#include "kesbase/table/CKesMemTable.h"

namespace kes {

/// Writes the CREATE TABLE statement for a TableLayout in the dialect of one database.
class CreateTableStatement {
public:
    /// `types` is the database's TypeList, which must outlive this object.
    CreateTableStatement(CKesMemTable& types, IdentifierQuotes quotes, const KesString& dbmsName);

    /// Throws KesException for a column without a name or a type.
    KesString build(const KesString& table, CKesMemTable& layout) const;

private:
    std::string columnDefinition(CKesMemTable& layout, size_t row) const;
    /// Empty for a type that the database does not list.
    std::string typeProperty(const KesString& typeName, size_t property) const;

    CKesMemTable& m_types;
    IdentifierQuotes m_quotes;
    bool m_acceptsNullClause;
};

}  // namespace kes
