#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/foundation/core/Service.h"

namespace pardo {

class RowTableSource;

/// Where the report of a working copy bound to an SQL session gets its rows: the runtime SQL runs the query class's
/// SELECT on the session's cursor and fetches each row into the fields of its columns. The answers here are those of
/// a runtime without SQL: there is no session.
class QuerySqlSource {
public:
    static constexpr int16_t kNoSession = 24500;
    static constexpr int16_t kEndOfRows = 22;

    virtual ~QuerySqlSource() = default;
    /// Runs the query of the query class on the cursor of the session's name. 0, or an error after which nothing is
    /// left open; `rowLimit` receives the query's limit.
    virtual int16_t open(std::string_view /*session*/, RowTableSource& /*queryClass*/, int32_t& /*rowLimit*/) {
        return kNoSession;
    }
    /// Puts the next row into the fields of the query's columns: 0, kEndOfRows, or an error.
    virtual int16_t fetch() { return kEndOfRows; }
    /// Ends the query that open() began.
    virtual void close() {}
};

inline QuerySqlSource& querySqlSource() {
    return Service<QuerySqlSource>::get();
}

}  // namespace pardo
