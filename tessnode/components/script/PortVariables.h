#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kesbase/parse/script/CKesScript.h"
#include "tessnode/components/script/JSTable.h"
#include "tessnode/engine/flow/CPort.h"

namespace QRNClasses {

/// The columns of a component's input ports, or of its output ports, as script variables. `REF.column` is the cell
/// in the port's current table and row, which the script chooses through `me.intab` and `me.inrow`, or `me.outtab`
/// and `me.outrow`. Native code sees both arrays directly, so that a cell costs one call.
///
/// It must outlive the engine. Operations answer false with the reason in the engine.
class PortVariables {
public:
    /// The names of the two arrays in `me`.
    PortVariables(const char* tablesName, const char* rowsName) : m_tablesName(tablesName), m_rowsName(rowsName) {}

    /// Defines the arrays and an object for each port that has a reference name. Once only.
    bool define(CKesScript& engine, std::vector<const CPort*> ports);
    /// Makes each column a global variable as well, unless the script machinery needs that name.
    bool defineUnqualified(CKesScript& engine);
    /// Ports count from 0.
    int32_t rowCursor(size_t port) const { return m_rows[port]; }

private:
    bool defineTableSlot(CKesScript& engine, size_t port);
    bool defineColumn(CKesScript& engine, const KesString& owner, size_t port, size_t column);
    JSTable& currentTable(size_t port) const;
    size_t currentRow(size_t port) const;

    const char* m_tablesName;
    const char* m_rowsName;
    std::vector<const CPort*> m_ports;
    std::vector<std::shared_ptr<JSTable>> m_tables;
    std::vector<int32_t> m_rows;
};

}  // namespace QRNClasses
