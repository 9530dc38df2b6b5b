#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/text/KesString.h"
#include "tessnode/engine/Export.h"

namespace QRNClasses {

/// A query with a placeholder, such as "[Lookup]", for a value that comes from the data. The value can never change
/// what the query does: inside a '...' literal it is escaped, elsewhere it must be a number, and comments do not get
/// it.
class TESS_API QueryTemplate {
public:
    QueryTemplate() = default;
    /// `databaseSystem`, the session's DBMS_NAME, tells whether a backslash is special in literals.
    QueryTemplate(const KesString& query, std::string_view placeholder, const KesString& databaseSystem);

    /// The query with the UTF-8 value in every place. Throws KesException when it is no number but has to be.
    KesString fill(std::string_view value) const;

private:
    enum class Context { Bare, Literal, LiteralWithBackslashes };

    struct Gap {
        std::string textBefore;
        Context context;
    };

    void appendNumber(std::string_view value, std::string& sql) const;

    std::string m_placeholder;
    std::vector<Gap> m_gaps;
    std::string m_tail;
};

}  // namespace QRNClasses
