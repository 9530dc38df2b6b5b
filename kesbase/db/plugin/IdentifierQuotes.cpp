/*
 * Turns a database's quoting options into a value that encloses identifiers for generated SQL.
 */
#include "kesbase/db/plugin/IdentifierQuotes.h"

#include "kesbase/db/plugin/CKesDatabase.h"
#include "kesbase/db/sql/SqlText.h"

namespace kes {

IdentifierQuotes IdentifierQuotes::of(CKesDatabase& database) {
    if (!isAffirmative(database.optionText("QUOTE_IDENTIFIERS"))) return {};
    return {database.optionText("QUOTE_START").toUtf8(), database.optionText("QUOTE_END").toUtf8()};
}

KesString IdentifierQuotes::quote(const KesString& name) const {
    // With [ and ] as quotes, a]b becomes [a]]b].
    return KesString::fromUtf8(quoteSql(name.toUtf8(), start, end));
}

}  // namespace kes
