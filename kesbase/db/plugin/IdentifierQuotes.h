#pragma once

#include <string>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

class CKesDatabase;

namespace kes {

/// The UTF-8 texts that enclose an identifier in generated SQL. Empty ones leave names as they are.
struct KES_API IdentifierQuotes {
    std::string start;
    std::string end;

    /// QUOTE_START and QUOTE_END of the database if its QUOTE_IDENTIFIERS is "1", "true" or "yes", else none.
    static IdentifierQuotes of(CKesDatabase& database);

    /// Encloses the name whole, and doubles a closing quote inside it.
    KesString quote(const KesString& name) const;
};

}  // namespace kes
