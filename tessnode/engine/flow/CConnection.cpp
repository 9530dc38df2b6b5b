/*
 * Queues blocks between two ports under one mutex, which belongs to the consumer's inbox and may
 * serve other connections too. The producer sleeps in push() on m_roomMade; the consumer sleeps in
 * its port on the inbox's signal. Ending, discarding, releasing and changing the capacity go
 * through change(), which wakes both.
 */
#include "tessnode/engine/flow/CConnection.h"

#include <utility>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Numbers.h"
#include "tessnode/engine/flow/CPort.h"

namespace QRNClasses {

CConnection::CConnection() {
    KES_TRACE(1, "CConnection()");
    declareOption("CLASS", "Connection");
    declareOption("QUANTITY", "3");
}

CConnection::~CConnection() {
    KES_TRACE(1, "~CConnection()");
}

/// Changes the state under the lock, and lets both sides look at it again.
template <class Change>
void CConnection::change(Change apply) {
    {
        const std::lock_guard lock(m_inbox->mutex);
        apply();
    }
    m_inbox->changed.notify_all();
    m_roomMade.notify_all();
}

bool CConnection::connect(CPort* out, CPort* in) {
    KES_TRACE(1, "connect()");
    prepare();
    if (!out->isOutput() || !in->isInput()) return false;
    m_source = out;
    m_target = in;
    // From here on the consumer's mutex guards the queue. The input port must already have its
    // component: setComponent() replaces the port's inbox, and the connection would go on
    // signalling the old one.
    m_inbox = in->inbox();
    return out->addConnection(this) && in->addConnection(this);
}

bool CConnection::prepare() {
    KES_TRACE(1, "prepare()");
    const int64_t capacity = kes::leadingInteger(getOption("QUANTITY").toUtf8());
    change([&] { m_capacity = capacity; });
    return true;
}

bool CConnection::cancel() {
    KES_TRACE(1, "cancel()");
    return true;
}

bool CConnection::clear() {
    KES_TRACE(1, "clear()");
    return true;
}

bool CConnection::hasRoom() const {
    // The test for 0 or less is needed because std::cmp_less compares true values, so a capacity
    // of -1 would leave no room at all. With capacity 3, a queue of 2 has room and one of 3 has
    // not.
    return m_unbounded || m_capacity <= 0 || std::cmp_less(m_queue.size(), m_capacity);
}

bool CConnection::push(const CTransportObject& block) {
    std::unique_lock lock(m_inbox->mutex);
    m_roomMade.wait(lock, [this] { return hasRoom(); });  // Releasing and discarding both empty the queue.
    if (m_released) return false;
    if (m_discarding) return true;
    m_queue.push_back(block);
    // A block sent after setEndOfData() reopens the flow. After discard() this line is not
    // reached, so the end stays.
    m_endOfData = false;
    KES_TRACE(1, "push() %s pushed. %d of max. %d", block.name, m_queue.size(), m_capacity);
    lock.unlock();
    m_inbox->changed.notify_all();
    return true;
}

CTransportObject CConnection::pop() {
    CTransportObject block = std::move(m_queue.front());
    m_queue.pop_front();
    m_roomMade.notify_one();
    KES_TRACE(1, "pop() %s", block.name);
    return block;
}

void CConnection::setEndOfData() {
    change([this] { m_endOfData = true; });
}

void CConnection::discard() {
    change([this] {
        m_discarding = m_endOfData = true;
        m_queue.clear();
    });
}

void CConnection::setUnbounded(bool unbounded) {
    change([&] { m_unbounded = unbounded; });
}

bool CConnection::releaseSemaphores() {
    bool wasReleased = false;
    change([&] {
        // The first call alone finds false here, so just one end goes on to cancel the other in
        // CPort::releaseConnections().
        wasReleased = std::exchange(m_released, true);
        m_endOfData = true;
        m_queue.clear();
    });
    return !wasReleased;
}

bool CConnection::isEndOfData() const {
    const std::lock_guard lock(m_inbox->mutex);
    return m_endOfData;
}

bool CConnection::isReleased() const {
    const std::lock_guard lock(m_inbox->mutex);
    return m_released;
}

}  // namespace QRNClasses
