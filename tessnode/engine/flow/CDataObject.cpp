/*
 * Wraps a shared memory table for one component, with m_viewMode deciding whether getTable()
 * answers the table itself or the view mapped onto it.
 */
#include "tessnode/engine/flow/CDataObject.h"

#include "kesbase/foundation/log/Log.h"

namespace QRNClasses {

CDataObject::CDataObject() : CDataObject(std::make_shared<CKesMemTable>(), "noname", nullptr) {}

CDataObject::CDataObject(std::shared_ptr<CKesMemTable> rows, KesString name, const CPort* origin)
    : m_name(std::move(name)), m_rows(std::move(rows)), m_view(m_rows.get()), m_origin(origin) {}

CKesTableView* CDataObject::getView() {
    m_viewMode = true;
    return &m_view;
}

void CDataObject::showAs(const ColumnMap& columnMap, size_t columnCount) {
    m_viewMode = true;
    m_view.setWritable(false);
    for (const auto& [from, to] : columnMap) {
        // The map is sorted by its first number, so later entries lie beyond the block's columns
        // too. With 1 shown as 2, 3 shown as 1 and a block of two columns, mapColumn(0, 1) runs
        // and 3 ends the loop.
        if (from > m_rows->getColumnCount()) break;
        KES_TRACE(1, "mapColumn(%s, %s)", from - 1, to - 1);
        m_view.mapColumn(from - 1, to - 1);
    }
    m_view.setColumnCount(columnCount);
}

bool CDataObject::showsRowsUnchanged() const {
    return !m_viewMode || showsTableUnchanged(m_view);
}

bool showsTableUnchanged(const CKesTableView& view) {
    const CKesTable& table = *view.getAttachment();
    // Equal counts also keep the index into the table in range below.
    if (view.getColumnCount() != table.getColumnCount()) return false;
    for (size_t column = 0; column < view.getColumnCount(); ++column) {
        if (view.columnForReading(column) != table.columnForReading(column)) return false;
    }
    return true;
}

}  // namespace QRNClasses
