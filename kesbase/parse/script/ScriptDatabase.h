#pragma once

#include <map>
#include <span>

#include "kesbase/db/sqlite/CKesDB.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/table/CKesMemTable.h"

namespace kes {

/// The private in-memory database in which an engine evaluates SQL expressions. Each expression is prepared once.
class ScriptDatabase {
public:
    ScriptDatabase();

    /// The value of the expression, whose markers stand for the arguments. False, with lastError(), when the
    /// statement fails, and `result` then stays as it was.
    bool evaluate(const KesString& expression, std::span<const KesString> arguments, KesString& result);

    const KesString& lastError() const { return m_lastError; }

private:
    bool fail(CKesDB& statement);

    CKesDB m_connection;
    std::map<KesString, CKesDB> m_statements;  ///< by expression
    CKesMemTable m_arguments;
    CKesMemTable m_result;
    KesString m_lastError;
};

}  // namespace kes
