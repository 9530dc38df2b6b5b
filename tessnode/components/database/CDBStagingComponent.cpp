/*
 * Collects the rows of the inputs in database tables, then queries those tables and streams the
 * result. configure() lists one stage for each input port, and prepare() empties tables where the
 * options ask for it. step() has two phases, told apart by m_queryOpen: it inserts whichever block
 * arrives until none is left, then opens the query and delivers its rows. Inserts and query share
 * one session, so the query sees rows that are not committed yet.
 */
#include "tessnode/components/database/CDBStagingComponent.h"

#include <algorithm>
#include <array>
#include <utility>

#include "kesbase/foundation/log/Log.h"

namespace QRNClasses {
namespace {

/// The input ports whose options are declared. A project declares the table of a further port itself.
constexpr std::array kDeclaredPorts = {1, 2};

}  // namespace

CDBStagingComponent::CDBStagingComponent() {
    declareOption("ReadBlockSize", "1000");
    declareOption("WriteBlockSize", "1000");
    for (const int port : kDeclaredPorts) {
        declareOption(kes::format("Table{}", port));
        declareOption(kes::format("TruncateTable{}", port), "0");
    }
}

KesString CDBStagingComponent::tableOf(int port) const {
    return getOption(kes::format("Table{}", port));
}

bool CDBStagingComponent::emptiesTableOf(int port) const {
    return getOptions()->isTrue(kes::format("TruncateTable{}", port));
}

// prepare() does the truncation, so it counts as a change of data even when the base class reports
// none.
bool CDBStagingComponent::changesDataWhilePreparing() const {
    return CDBComponent::changesDataWhilePreparing() ||
           std::any_of(kDeclaredPorts.begin(), kDeclaredPorts.end(), [this](int port) { return emptiesTableOf(port); });
}

bool CDBStagingComponent::configure() {
    for (int port = 1; port <= getInputPortCount(); ++port) {
        std::optional<PortSchema> schema = activatePortSchema(PortDirection::Input, port);
        if (!schema) return false;
        KesString table = tableOf(port);
        // Ports without a table of their own share Destination.
        if (table.isEmpty()) table = getOption("Destination");
        if (table.isEmpty())
            return fail(KES_LOG_ERROR("Input port %d has no staging table: set Table%d or Destination.", port, port));
        m_stages.push_back({std::move(table), std::move(*schema), std::nullopt});
    }
    return activatePortSchema(PortDirection::Output, 1).has_value();
}

bool CDBStagingComponent::prepare() {
    return std::all_of(kDeclaredPorts.begin(), kDeclaredPorts.end(),
                       [this](int port) { return !emptiesTableOf(port) || truncateTable(tableOf(port)); });
}

bool CDBStagingComponent::step() {
    if (m_queryOpen) return produceBlock([this](CKesMemTable& block) { return fetchBlock(block); });
    // Ports count from 1 and stages from 0: a block from port 2 goes to m_stages[1].
    if (const Arrival arrival = readAnyBlock(); arrival.block)
        return stageBlock(m_stages[arrival.port - 1], *arrival.block->getView());
    // No block means that the inputs have ended or that the component was cancelled; the check
    // keeps a cancel from querying half-filled tables. This step sends no rows, the next one does.
    m_queryOpen = !isCancelled() && executeQuery(getOption("Query"));
    return m_queryOpen;
}

bool CDBStagingComponent::stageBlock(Stage& stage, CKesTableView& rows) {
    // Returns before the destination is looked up, so an input without rows never causes its
    // columns to be loaded.
    if (rows.getRowCount() == 0) return true;
    if (!stage.insert) {
        const std::optional<DestinationTable> destination = loadDestinationColumns(stage.table);
        if (!destination) return false;
        stage.insert = StatementBuilder(stage.schema, *destination).buildStatement(DBOperation::Insert);
    }
    return performDBOperation(*stage.insert, bindableRows(rows));
}

}  // namespace QRNClasses
