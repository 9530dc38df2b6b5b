#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dams/protocol/DamProtocol.h"
#include "runtime/foundation/values/Value.h"

namespace pardo::sql {

class SqlCursor;

/// What a cursor allocates for the module's level-3 exchange: the buffers of the result block that the module
/// describes, and the parameter array of the bound items that travel as parameters. Made once per describe and per
/// set of bindings, and reused for every block and execution.
class ServerBuffers {
public:
    ServerBuffers() = default;
    ServerBuffers(const ServerBuffers&) = delete;
    ServerBuffers& operator=(const ServerBuffers&) = delete;

    DamBlockDescriptor* block = nullptr;
    DamParameterArray parameters{};

    /// Gives the column's arrays room for the block's rows.
    void allocateColumn(DamColumnEntry& column, int rows);
    /// One parameter's value in its binary form, for one row.
    void setParameter(size_t index, int16_t runtimeType, int16_t damType, std::string_view bytes, bool null);
    void resizeParameters(size_t count);
    void forgetBlock();

private:
    struct Arrays {
        std::vector<uint8_t> data;
        std::vector<int32_t> lengths;
        std::vector<int16_t> indicators;
        std::vector<int32_t> largeSizes;
    };
    std::vector<std::unique_ptr<Arrays>> m_blockArrays;
    std::vector<DamColumnEntry> m_parameterEntries;
    std::vector<std::unique_ptr<Arrays>> m_parameterArrays;
};

/// The module's texts, asked once per cursor: the marker of a bound value in statement text (with its style), and
/// the texts that mark nullable (first) and not-nullable (second) columns.
const std::string& markerText(SqlCursor& cursor);
const std::string& damText1(SqlCursor& cursor);
const std::string& damText2(SqlCursor& cursor);

/// Statement text as the server gets it: every bound marker in the module's form, or the value itself as a literal
/// where the type map says so (such items are marked written). `literals` tells whether any value was written.
std::string buildServerStatement(SqlCursor& cursor, bool& literals);

/// Prepares the statement when it changed, fills the parameters and executes it (ops 26 and 4). A status, unmapped.
int16_t executeServer(SqlCursor& cursor);
/// The next row of the result, a block being fetched when the last one is used up (ops 27 and 5). -5 without a
/// result, -4 after the last row.
int16_t fetchServerRow(SqlCursor& cursor, int16_t mode, bool singleRows, std::vector<Value>& row);
void freeServerBuffers(SqlCursor& cursor);

/// A column's value in row `row` of the block, by the column's binary form.
void convertBlockValue(const DamColumnEntry& column, int row, Value& value);

}  // namespace pardo::sql
