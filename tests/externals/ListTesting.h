#pragma once

#include <string>
#include <vector>

#include "tests/externals/ExternalTesting.h"

namespace externals::testing {

using Rows = std::vector<std::vector<std::string>>;

/// A list variable of the stand-in runtime with these columns, and these rows of text appended to it.
inline pardo::ListValue& fillList(pardo::interop::StandInRuntime& runtime, const std::string& name, const Rows& rows,
                                  const std::vector<std::string>& columns) {
    pardo::ListValue& list = runtime.list(name, columns);
    for (const auto& row : rows) {
        EXPECT_EQ(list.appendRow(), pardo::ErrorCode::None);
        const int line = list.rowCount();
        for (size_t c = 0; c < row.size(); ++c) list.setCellAt(line, static_cast<int>(c + 1), Value::ofText(row[c]));
    }
    return list;
}

/// Every cell of the list variable as text.
inline Rows rowsOf(pardo::interop::StandInRuntime& runtime, const std::string& name) {
    pardo::ListValue& list = runtime.list(name);
    Rows rows;
    for (int r = 1; r <= list.rowCount(); ++r) {
        rows.emplace_back();
        for (int c = 1; c <= list.columnCount(); ++c) rows.back().push_back(textOf(list.copyOfCell(r, c)));
    }
    return rows;
}

/// An external whose commands take and fill lists of the stand-in runtime.
class ListExternalTest : public ExternalTest {
protected:
    using ExternalTest::ExternalTest;

    pardo::ListValue& fillList(const std::string& name, const Rows& rows, const std::vector<std::string>& columns) {
        return testing::fillList(runtime, name, rows, columns);
    }
    Rows rowsOf(const std::string& name) { return testing::rowsOf(runtime, name); }
};

}  // namespace externals::testing
