/*
 * Lends out tables whose deleter brings them back to a queue, from which take() draws the one that
 * has waited longest.
 */
#include "tessnode/engine/flow/RecycleBin.h"

namespace QRNClasses {

RecycleBin::Taken RecycleBin::take() {
    std::unique_ptr<CKesMemTable> table;
    if (const std::lock_guard lock(m_mutex); !m_tables.empty()) {
        table = std::move(m_tables.front());
        m_tables.pop_front();
    }
    const bool isRecycled = table != nullptr;
    if (!isRecycled) table = std::make_unique<CKesMemTable>();
    // The deleter shares ownership of the bin, so a table can still come back after the port is
    // gone.
    auto giveBack = [bin = shared_from_this()](CKesMemTable* used) {
        bin->giveBack(std::unique_ptr<CKesMemTable>(used));
    };
    return {{table.release(), std::move(giveBack)}, isRecycled};
}

void RecycleBin::giveBack(std::unique_ptr<CKesMemTable> table) {
    const std::lock_guard lock(m_mutex);
    // Once the bin is closed, the table is freed with the parameter.
    if (!m_closed) m_tables.push_back(std::move(table));
}

void RecycleBin::close() {
    const std::lock_guard lock(m_mutex);
    m_closed = true;
    m_tables.clear();
}

}  // namespace QRNClasses
