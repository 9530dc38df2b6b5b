/*
 * Passes on blocks from any input port to output port 1 through a column mapping that belongs to
 * the port. prepare() builds the mappings from the rule table in port order, so that step() finds
 * one by port number less one. Rules count columns from 1, mappings from 0.
 */
#include "tessnode/components/rows/CDataMapper.h"

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/LetterCase.h"
#include "kesbase/foundation/util/Dump.h"

namespace QRNClasses {

CDataMapper::CDataMapper() {
    declareOption("Rule");
}

bool CDataMapper::bind() {
    return checkPorts(1, kAnyNumber, 1, 1);
}

bool CDataMapper::prepare() {
    CKesMemTable rules = getOptionTable("RULE");
    KES_TRACE(4, "CDataMapper::prepare(): Mapping rules: %s", dumpTable(rules));
    m_mappings.clear();
    for (int port = 1; port <= getInputPortCount(); ++port) {
        const KesString portRef = getInputPort(port)->getRef();
        if (portRef.isEmpty()) KES_THROW("Input port %d is unnamed", port);
        if (rules.getRowCount() == 0) KES_THROW("No mapping defined");
        m_mappings.push_back(mappingFor(portRef, rules));
    }
    return true;
}

CDataMapper::Mapping CDataMapper::mappingFor(const KesString& portRef, CKesMemTable& rules) {
    const size_t portColumn = rules.getColNumberByName("PORT", false);
    const size_t fromColumn = rules.getColNumberByName("FROM", false);
    const size_t toColumn = rules.getColNumberByName("TO", false);
    Mapping mapping;
    for (size_t rule = 0; rule < rules.getRowCount(); ++rule) {
        // Only the rule's port name is upper-cased, so the match relies on a port reference that
        // is in upper case already. A port without a matching rule gets an empty mapping.
        if (kes::upperCased(rules.getKesStringValue(portColumn, rule)) != portRef) continue;
        const int from = rules.getIntValue(fromColumn, rule);
        const int to = rules.getIntValue(toColumn, rule);
        KES_TRACE(3, "Mapping: [%s] %d -> %d", portRef, from, to);
        if (from <= 0) KES_THROW("Column map value %d for source is zero or negative (%d).", rule, from);
        if (to <= 0) KES_THROW("Column map value %d for destination is zero or negative (%d).", rule, to);
        // Keyed by output column: a later rule for the same one replaces the earlier, while one
        // input column may feed several. FROM 3, TO 1 is stored as mapping[0] = 2.
        mapping[to - 1] = from - 1;
    }
    KES_TRACE(3, "Mapped %d columns for port %s", mapping.size(), portRef);
    return mapping;
}

bool CDataMapper::step() {
    const auto [port, input] = readAnyBlock();
    if (!input) return false;
    // An empty block is used up without sending anything, and the step still succeeds.
    if (input->getRowCount() == 0) return true;

    CKesTableView* source = input->getView();
    CKesTableView mapped(source);
    for (const auto& [to, from] : m_mappings[port - 1]) {
        // Checked for each block, because prepare() tests the rules only for being positive. The
        // message adds 1 to show the number as the rule has it.
        if (from >= source->getColumnCount()) KES_THROW("Input port %d has no column %d.", port, from + 1);
        mapped.mapColumn(from, to);
    }
    const Block output = newBlock(1);
    output->getMemTable()->assign(&mapped);
    return pushBlock(1, *output);
}

}  // namespace QRNClasses
