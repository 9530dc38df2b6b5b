#pragma once

#include <vector>

#include "dbi/odbc/core/CallInterface.h"
#include "kesbase/foundation/text/KesString.h"

namespace dqodbc {

/// What the driver has to say about the last call on a handle. Read it before the next call, which forgets it.
/// Passwords in the messages are masked.
class Diagnostics {
public:
    struct Record {
        KesString state;
        KesString message;
    };

    static constexpr const char* kValueChanged = "01S02";
    static constexpr const char* kFractionLost = "01S07";

    Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, bool wide);

    /// Without a record, the state is empty and the message says so.
    Record first() const;
    bool hasState(const char* state) const;
    /// The messages joined by " -- ", or "No Error" for the result SQL_SUCCESS. With `log`, each is logged as an error.
    KesString text(SQLRETURN result, bool log) const;

private:
    std::vector<Record> m_records;
};

}  // namespace dqodbc
