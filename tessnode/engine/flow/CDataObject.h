#pragma once

#include <cstddef>
#include <map>
#include <memory>

#include "kesbase/table/CKesMemTable.h"
#include "kesbase/table/CKesTableView.h"
#include "tessnode/engine/Export.h"

namespace QRNClasses {

class CPort;

/// For each column of an incoming block, the column of the port that shows it; both count from 1.
using ColumnMap = std::map<size_t, size_t>;

/// A block of rows as one component holds it. The producer fills the memory table. Each consumer then gets a data
/// object of its own, whose read-only view shows those same rows as the consumer's port declares them. When the last
/// data object of a block is destroyed, the table returns to the producer's port for reuse.
///
/// A data object belongs to one thread. Rows that were pushed are shared between threads and must not change.
class TESS_API CDataObject {
public:
    CDataObject();
    CDataObject(std::shared_ptr<CKesMemTable> rows, KesString name, const CPort* origin);
    CDataObject(const CDataObject&) = delete;
    CDataObject& operator=(const CDataObject&) = delete;

    const KesString& getName() const { return m_name; }
    void setName(const KesString& name) { m_name = name; }

    /// The view for a consumer, the memory table for the producer.
    CKesTable* getTable() { return m_viewMode ? static_cast<CKesTable*>(&m_view) : m_rows.get(); }
    CKesMemTable* getMemTable() { return m_rows.get(); }
    /// Also makes the view the table that getTable() answers.
    CKesTableView* getView();
    void useMemTable() { m_viewMode = false; }
    size_t getRowCount() const { return m_rows->getRowCount(); }

private:
    friend class CPort;

    void showAs(const ColumnMap& columnMap, size_t columnCount);
    bool showsRowsUnchanged() const;

    KesString m_name;
    std::shared_ptr<CKesMemTable> m_rows;
    CKesTableView m_view;
    bool m_viewMode = false;
    const CPort* m_origin;  ///< the port that handed it out
};

/// Whether the view has exactly the columns of its table, in their order.
bool showsTableUnchanged(const CKesTableView& view);

/// A data object in the hands of a component; dropping it recycles it.
using Block = std::unique_ptr<CDataObject>;

}  // namespace QRNClasses
