#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "kesbase/table/CKesMemTable.h"

namespace QRNClasses {

/// The tables of an output port's blocks. A table comes back by itself when its last reader lets go of it, so a port
/// makes only as many as are in flight at once. Any thread may call. It must be owned by a std::shared_ptr.
class RecycleBin : public std::enable_shared_from_this<RecycleBin> {
public:
    struct Taken {
        std::shared_ptr<CKesMemTable> table;
        bool isRecycled;
    };

    /// A returned table as it was left, or else a new one.
    Taken take();
    /// Frees the waiting tables, and from now on every table that comes back.
    void close();

private:
    void giveBack(std::unique_ptr<CKesMemTable> table);

    std::mutex m_mutex;
    std::deque<std::unique_ptr<CKesMemTable>> m_tables;
    bool m_closed = false;
};

}  // namespace QRNClasses
