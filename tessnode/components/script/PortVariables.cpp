/*
 * Gives scripts the cells of a set of ports as variables that are looked up anew at each access.
 * define() stores the ports, sizes one table slot and one row number for each, and ties them to
 * two arrays in `me`; defineUnqualified() relies on the ports stored there. The accessors keep
 * only indices, so a script moves to another cell by changing an array element, and a missing
 * table or a negative row shows when a cell is read or written.
 */
#include "tessnode/components/script/PortVariables.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "kesbase/foundation/log/Log.h"
#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {
namespace {

using kes::ScriptCall;
using kes::ScriptValue;

/// The globals of the language and of the components that a column must not hide.
constexpr const char* kReservedNames[] = {
    "undefined",
    "NaN",
    "Infinity",
    "globalThis",
    "me",
    "bind",
    "prepare",
    "step",
    "error",
    "bResult",
    "executorScript",
    "calcRules",
    "tabIn",
    "tabOut",
    "iRow",
    "Table",
    "MemTable",
    "CompFuncs",
    "deleteAllPortObjects",
};

bool isReserved(const KesString& name) {
    return std::find(std::begin(kReservedNames), std::end(kReservedNames), name) != std::end(kReservedNames);
}

bool namesPort(const CComponent& component, const KesString& name) {
    // The port found must also carry exactly this name; the lookup alone does not decide.
    const CPort* port = component.getPortByRef(name);
    return port && port->getRef() == name;
}

}  // namespace

bool PortVariables::define(CKesScript& engine, std::vector<const CPort*> ports) {
    m_ports = std::move(ports);
    // Sized before anything is defined and not changed afterwards: the engine works on the memory
    // of m_rows, and the natives use the port number as an unchecked index.
    m_tables.resize(m_ports.size());
    m_rows.resize(m_ports.size());
    if (!engine.defineWatched("me", m_tablesName, ScriptValue::Array(m_ports.size()), kes::refuseAssignment) ||
        !engine.defineWatched("me", m_rowsName, ScriptValue::SharedIntegers(m_rows), kes::refuseAssignment))
        return false;

    for (size_t port = 0; port < m_ports.size(); ++port) {
        if (!defineTableSlot(engine, port)) return false;
        const KesString reference = m_ports[port]->getRef();
        // A port without a reference name keeps its place in both arrays but gets no object.
        if (reference.isEmpty()) continue;
        if (!engine.setGlobal(reference, ScriptValue::EmptyObject{})) return false;
        for (size_t column = 0; column < m_ports[port]->getColumnCount(); ++column)
            if (!defineColumn(engine, reference, port, column)) return false;
    }
    return true;
}

bool PortVariables::defineUnqualified(CKesScript& engine) {
    for (size_t port = 0; port < m_ports.size(); ++port) {
        const CComponent& component = *m_ports[port]->getComponent();
        for (size_t column = 0; column < m_ports[port]->getColumnCount(); ++column) {
            const KesString& name = m_ports[port]->getColumnNames()[column];
            if (isReserved(name) || namesPort(component, name))
                KES_LOG_WARN("Scripts reach the column '%s' only as %s.%s", name, m_ports[port]->getRef(), name);
            else if (!defineColumn(engine, "", port, column))
                return false;
        }
    }
    return true;
}

bool PortVariables::defineTableSlot(CKesScript& engine, size_t port) {
    // An object that is no JSTable leaves the slot empty; the script hears of it at the next cell
    // access, from currentTable().
    return engine.defineWatched(
        kes::concat("me.", m_tablesName), kes::format("{}", port), {},
        [this, port](ScriptCall& call) { m_tables[port] = std::dynamic_pointer_cast<JSTable>(call.object(0)); });
}

// An empty owner stands for the global object.
bool PortVariables::defineColumn(CKesScript& engine, const KesString& owner, size_t port, size_t column) {
    const auto get = [this, port, column](ScriptCall& call) {
        currentTable(port).readCell(call, column, currentRow(port));
    };
    const auto set = [this, port, column](ScriptCall& call) {
        const auto text = JSTable::cellOf(call, 0);
        currentTable(port).writeCell(column, currentRow(port), text);
    };
    const CPort& described = *m_ports[port];
    // Only output columns get a setter.
    return engine.defineAccessor(owner, described.getColumnNames()[column], get,
                                 described.isOutput() ? kes::NativeBody(set) : nullptr);
}

JSTable& PortVariables::currentTable(size_t port) const {
    if (!m_tables[port]) throw kes::ScriptFailure(kes::format("me.{}[{}] holds no table.", m_tablesName, port));
    return *m_tables[port];
}

size_t PortVariables::currentRow(size_t port) const {
    // Without this test -1 would turn into the largest size_t.
    if (m_rows[port] < 0) throw kes::ScriptFailure(kes::format("me.{}[{}] is negative.", m_rowsName, port));
    return static_cast<size_t>(m_rows[port]);
}

}  // namespace QRNClasses
