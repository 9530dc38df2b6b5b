#include "kesbase/db/session/CreateTableStatement.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "kesbase/db/plugin/Catalog.h"
#include "kesbase/db/sql/SqlText.h"
#include "kesbase/foundation/core/KesException.h"
#include "platform/Ascii.h"

namespace kes {
namespace {

bool isDb2(const KesString& dbmsName) {
    const std::string name = platform::ascii::lower(dbmsName.toUtf8());
    return name.find("db2") != std::string::npos || name.find("db/2") != std::string::npos;
}

std::string sizeClause(CKesMemTable& layout, size_t row, size_t parameterCount) {
    const auto orZero = [&](size_t column) {
        const KesString text = layout.getKesStringValue(column, row);
        return text.isEmpty() ? "0" : text.toUtf8();
    };
    if (parameterCount == 0) return {};
    if (parameterCount == 1) return fmt::format("({})", orZero(TableLayout::kSize));
    return fmt::format("({},{})", orZero(TableLayout::kSize), orZero(TableLayout::kDecimals));
}

const char* keyClause(CKesMemTable& layout, size_t row) {
    if (layout.getKesStringValue(TableLayout::kPrimaryKey, row) == "true") return " PRIMARY KEY";
    return layout.getKesStringValue(TableLayout::kKey, row) == "true" ? " KEY" : "";
}

}  // namespace

CreateTableStatement::CreateTableStatement(CKesMemTable& types, IdentifierQuotes quotes, const KesString& dbmsName)
    : m_types(types), m_quotes(std::move(quotes)), m_acceptsNullClause(!isDb2(dbmsName)) {}

KesString CreateTableStatement::build(const KesString& table, CKesMemTable& layout) const {
    std::vector<std::string> columns;
    for (size_t row = 0; row < layout.getRowCount(); ++row) columns.push_back(columnDefinition(layout, row));
    return kes::format("CREATE TABLE {}({})", m_quotes.quote(table), fmt::join(columns, ", "));
}

std::string CreateTableStatement::columnDefinition(CKesMemTable& layout, size_t row) const {
    const auto cell = [&](size_t column) { return layout.getKesStringValue(column, row); };
    const KesString name = cell(TableLayout::kName);
    if (name.isEmpty()) KES_THROW("Column %d has no name", row);
    const KesString type = cell(TableLayout::kTypeName);
    if (type.isEmpty()) KES_THROW("Column %d has no type", row);

    std::string text = fmt::format("{} {}", m_quotes.quote(name), type);
    text += sizeClause(layout, row, TypeList::parameterCount(typeProperty(type, TypeList::kCreateParameters)));

    const KesString nullable = cell(TableLayout::kNullable);
    if (nullable != "true" && nullable != "1") {
        text += " NOT NULL";
    } else if (m_acceptsNullClause) {
        text += " NULL";
    }
    if (const KesString value = cell(TableLayout::kDefault); !value.isEmpty()) {
        text += " DEFAULT " + quoteSql(value.toUtf8(), typeProperty(type, TypeList::kLiteralPrefix),
                                       typeProperty(type, TypeList::kLiteralSuffix));
    }
    return text + keyClause(layout, row);
}

std::string CreateTableStatement::typeProperty(const KesString& typeName, size_t property) const {
    const size_t row = m_types.rowByName(TypeList::kName, typeName);
    return row < m_types.getRowCount() ? m_types.getKesStringValue(property, row).toUtf8() : "";
}

}  // namespace kes
