#pragma once

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

/// What calculations learn of the current SQL session from the SQL layer. Without it there is no session: empty
/// answers.
class SqlReports {
public:
    virtual ~SqlReports() = default;
    /// The session's answer to a keyword, which replaces the value.
    virtual void sqlKeyword(Value& keyword) { keyword.setText(""); }
    /// The SQL text that a field list makes for function `code` (87 to 91 and 100), or nothing when it went into
    /// the statement of the SQL command that runs.
    virtual void fieldListSql(uint8_t /*code*/, Bytes /*fieldList*/, Value& result) { result.setText(""); }
    /// Status item n of the session; an error number when there is no such item.
    virtual ErrorCode sqlInfo(int /*n*/, Value& result) {
        result.setText("");
        return ErrorCode::None;
    }
};

inline SqlReports& sqlReports() {
    return Service<SqlReports>::get();
}

}  // namespace pardo
