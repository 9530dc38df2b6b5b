/*
 * Moves blocks between a component and its connections. An output port takes tables from its
 * recycle bin and sends them through push() into one connection after another; they return once
 * the last holder drops them. An input port sleeps on the inbox it shares with its component,
 * judges the flow by supplyLocked() and wraps the next queued table in a data object with its own
 * columns. The connection list has no lock, so connections must be added before the flow starts.
 */
#include "tessnode/engine/flow/CPort.h"

#include <algorithm>
#include <functional>

#include "kesbase/foundation/log/Log.h"
#include "tessnode/engine/flow/CComponent.h"
#include "tessnode/engine/flow/CConnection.h"
#include "tessnode/engine/flow/RecycleBin.h"

namespace QRNClasses {

CPort::CPort() : m_inbox(std::make_shared<Inbox>()), m_recycleBin(std::make_shared<RecycleBin>()) {
    for (const char* name : {"REF", "CLASS", "TYPE", "STRUCTURE"}) declareOption(name);
}

CPort::~CPort() {
    // Tables still held by consumers keep the bin alive through their deleters; once it is closed,
    // they are freed on return instead of stored.
    m_recycleBin->close();
}

bool CPort::setComponent(CComponent* component) {
    KES_ASSERT_AS(component, "pParent!=NULL");
    m_component = component;
    m_inbox = component->inbox();
    return true;
}

bool CPort::mapColumn(const KesString& name) {
    KES_ASSERT_AS(!name.isNull(), "pcColumnName != NULL");
    m_columns.push_back(name);
    return true;
}

bool CPort::mapColumn(size_t from, size_t to) {
    // CDataObject::showAs() subtracts 1 from both numbers, so a 0 would wrap around to the largest
    // size_t.
    if (from == 0 || to == 0) return false;
    m_columnMap[from] = to;
    return true;
}

const KesString& CPort::getColumnName(size_t number) const {
    KES_ASSERT_AS(number > 0, "ulNo>0");
    if (number > m_columns.size()) KES_THROW("Port '%s' has no column %d.", getName(), number);
    return m_columns[number - 1];
}

std::optional<size_t> CPort::getColumnNumber(const KesString& name) const {
    const auto found = std::find(m_columns.rbegin(), m_columns.rend(), name);
    if (found == m_columns.rend()) return std::nullopt;
    // With columns A, B, A and the name A, the search from the back stops at once, and rend minus
    // rbegin gives 3, which already counts from 1.
    return m_columns.rend() - found;
}

std::optional<size_t> CPort::getQualifiedColumnNumber(KesString name) const {
    name.ltrim(kes::concat(getRef(), '.'));
    return getColumnNumber(name);
}

bool CPort::isPortCompatible(const CPort* /*other*/) const {
    KES_TRACE(1, "isPortCompatible()");
    return true;
}

bool CPort::addConnection(CConnection* connection) {
    if (m_direction == PortDirection::Undefined) return false;
    m_connections.push_back(connection);
    return true;
}

Block CPort::pop() {
    constexpr int32_t kUndefinedPortCode = 123;
    if (isInput()) return popInput();
    if (!isOutput()) KES_THROW_CODE(kUndefinedPortCode, "Operation on undefined port is not allowed");
    Block block = popForRefill();
    block->getMemTable()->resizeTable(0, 0);
    return block;
}

Block CPort::popForRefill() {
    auto [table, isRecycled] = m_recycleBin->take();
    KES_TRACE(5, isRecycled ? "pop() recycle DO %d" : "pop() create new DO", table.get());
    table->recycle(table->getColumnCount(), 0);
    return std::make_unique<CDataObject>(std::move(table), isRecycled ? "recycled" : "noname", this);
}

Block CPort::popInput() {
    std::unique_lock lock(m_inbox->mutex);
    m_inbox->changed.wait(lock, [this] { return supplyLocked() != Supply::Waiting; });
    const Supply supply = supplyLocked();
    if (supply == Supply::Ready) {
        CTransportObject block = nextWithBlock()->pop();
        ++m_nextConnection;
        lock.unlock();
        KES_TRACE(5, "pop() DO %d name: %s", block.rows.get(), block.name);
        return present(std::move(block));
    }
    lock.unlock();
    KES_TRACE(5, "pop() NULL");
    // The lock must be given up before this, since releaseSemaphores() takes the same mutex, which
    // is not recursive. The call carries a break on one connection over to the port's others.
    if (supply == Supply::Released) releaseConnections();
    return nullptr;
}

Block CPort::peek() {
    if (!isInput()) return pop();
    const std::lock_guard lock(m_inbox->mutex);
    // The turn moves past empty connections but stays on the one found, so the next pop() takes
    // this same block unless the flow is released first. Null can mean waiting as well as ended.
    const CConnection* connection = nextWithBlock();
    KES_TRACE(1, "peek() %s", connection ? connection->m_queue.front().name : KesString("NULL"));
    return connection ? present(connection->m_queue.front()) : nullptr;
}

/// The connections take turns, so that a fast producer cannot keep a slow one waiting.
CConnection* CPort::nextWithBlock() {
    // The caller holds the inbox's mutex. With three connections and m_nextConnection at 4, this
    // looks at 1, 2 and 0. Without connections the loop does not run, so the remainder by zero is
    // not computed.
    for (size_t tried = 0; tried < m_connections.size(); ++tried, ++m_nextConnection) {
        CConnection* connection = m_connections[m_nextConnection % m_connections.size()];
        if (!connection->m_queue.empty()) return connection;
    }
    return nullptr;
}

Block CPort::present(CTransportObject block) const {
    auto object = std::make_unique<CDataObject>(std::move(block.rows), std::move(block.name), this);
    object->showAs(m_columnMap, m_columns.size());
    return object;
}

bool CPort::push(CDataObject& block) {
    if (!isOutput()) return false;
    CTransportObject envelope{block.m_rows, block.getName()};
    // A table shown unchanged is shared as it is; otherwise the shown columns are copied once, and
    // the consumers share that copy.
    if (!block.showsRowsUnchanged()) {
        envelope.rows = m_recycleBin->take().table;
        envelope.rows->assign(block.getTable());
    }
    for (CConnection* connection : m_connections) {
        // A full connection holds up the ones after it, and a released one ends the flow for the
        // port's other consumers as well.
        if (!connection->push(envelope)) {
            releaseConnections();
            return false;
        }
    }
    return true;
}

bool CPort::recycle(Block block) {
    if (!block || block->m_origin != this) {
        KES_THROW(isInput() ? "Invalid transport object for recycling detected."
                            : "Invalid data object for recycling detected.");
    }
    KES_TRACE(1, "recycle() %s", block->getName());
    return isInput();
}

void CPort::setUnbounded(bool unbounded) {
    for (CConnection* connection : m_connections) connection->setUnbounded(unbounded);
}

void CPort::setEndOfData() {
    KES_TRACE(1, "setEndOfData()");
    for (CConnection* connection : m_connections) isInput() ? connection->discard() : connection->setEndOfData();
    m_recycleBin->close();
}

void CPort::releaseConnections() {
    for (CConnection* connection : m_connections) {
        // False means that this connection was released before, perhaps from the other end, whose
        // component is then not cancelled from here.
        if (!connection->releaseSemaphores()) continue;
        const CPort* otherEnd = isInput() ? connection->getSourcePort() : connection->getTargetPort();
        if (otherEnd->m_component) otherEnd->m_component->cancelIfRunning();
    }
    m_recycleBin->close();
}

bool CPort::isEndOfData() const {
    return std::all_of(m_connections.begin(), m_connections.end(), std::mem_fn(&CConnection::isEndOfData));
}

bool CPort::allReleased() const {
    return std::all_of(m_connections.begin(), m_connections.end(), std::mem_fn(&CConnection::isReleased));
}

bool CPort::allEmpty() const {
    return std::all_of(m_connections.begin(), m_connections.end(), [](const CConnection* connection) {
        // An output port's connections may have different inboxes, so they are locked one by one
        // and the answer is no picture of a single moment.
        const std::lock_guard lock(connection->m_inbox->mutex);
        return connection->m_queue.empty();
    });
}

CPort::Supply CPort::supply() const {
    KES_ASSERT(isInput());
    const std::lock_guard lock(m_inbox->mutex);
    return supplyLocked();
}

// The caller holds the inbox's mutex. Released outranks Ready, Ready outranks Waiting, and Ended
// is left when every queue is empty and ended. For an ended, an open but empty and a filled
// connection, the answer goes from Ended to Waiting to Ready. A filled one counts as Ready even
// after its producer has ended.
CPort::Supply CPort::supplyLocked() const {
    Supply supply = Supply::Ended;
    for (const CConnection* connection : m_connections) {
        if (connection->m_released) return Supply::Released;
        if (!connection->m_queue.empty()) supply = Supply::Ready;
        if (!connection->m_endOfData && supply == Supply::Ended) supply = Supply::Waiting;
    }
    return supply;
}

CPort* CPort::waitForAny(std::span<CPort* const> inputs) {
    if (inputs.empty()) return nullptr;
    // The inputs must belong to one component, as the first one's mutex and signal stand for all
    // of them.
    Inbox& inbox = *inputs.front()->m_inbox;
    for (std::unique_lock lock(inbox.mutex);; inbox.changed.wait(lock)) {
        bool allEnded = true;
        for (CPort* port : inputs) {
            const Supply supply = port->supplyLocked();
            if (supply == Supply::Ready || supply == Supply::Released) return port;
            allEnded = allEnded && supply == Supply::Ended;
        }
        if (allEnded) return nullptr;
    }
}

}  // namespace QRNClasses
