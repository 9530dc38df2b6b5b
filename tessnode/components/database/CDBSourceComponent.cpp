/*
 * Opens one query in prepare() and sends its result block by block from step(). With an index
 * column, configure() puts the stored index value into the query text, and each delivered block
 * moves that option on. The running query is already filled by then and does not change.
 */
#include "tessnode/components/database/CDBSourceComponent.h"

#include <cstdint>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/table/ColumnReader.h"

namespace QRNClasses {
namespace {

constexpr const char* kIndexValue = "LogIndexValue";

/// Drops one qualifier after the other until the port knows the name.
std::optional<size_t> findColumn(const CPort& port, const KesString& name) {
    // For "a.b.c" it tries that name, then "b.c", then "c". The port counts columns from 1, the
    // result from 0.
    if (const std::optional<size_t> number = port.getColumnNumber(name)) return *number - 1;
    const int64_t point = name.pos(".");
    return point == KesString::kNotFound ? std::nullopt : findColumn(port, name.mid(point + 1));
}

}  // namespace

CDBSourceComponent::CDBSourceComponent() {
    declareOption("LogIndexAttrib");
    declareOption(kIndexValue);
}

bool CDBSourceComponent::configure() {
    const CPort& output = *getOutputPort(1);
    if (flavor() != "index") {
        m_query = getOption("Query");
        return true;
    }
    m_query = queryTemplate("[LoadIndex]").fill(getOption(kIndexValue).toUtf8());
    m_indexColumn = findColumn(output, getOption("LogIndexAttrib"));
    return m_indexColumn || fail(KES_LOG_ERROR("Cannot get column number."));
}

bool CDBSourceComponent::prepare() {
    if (executeQuery(m_query)) return true;
    KES_TRACE(1, "selectData:");
    return false;
}

bool CDBSourceComponent::step() {
    KesString lastIndex;
    const bool delivered = produceBlock([&](CKesMemTable& block) {
        if (!fetchBlock(block)) return false;
        // A successful fetch has at least one row, so the subtraction cannot wrap. The last row
        // counts, not the highest value: 5, 9, 7 stores 7, so the order of the query matters.
        if (m_indexColumn) lastIndex.assignUtf8(kes::ColumnReader(block, *m_indexColumn).utf8(block.getRowCount() - 1));
        return true;
    });
    // Stored only after delivery, so a block that was not sent does not move the index.
    if (delivered && m_indexColumn) setProperty(kIndexValue, lastIndex);
    return delivered;
}

}  // namespace QRNClasses
