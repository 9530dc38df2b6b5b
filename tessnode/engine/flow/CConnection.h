#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "tessnode/engine/model/CInterface.h"

namespace QRNClasses {

class CPort;

/// The one lock and the one signal of all connections that feed a component. Sharing them lets the component wait for
/// any of its inputs, and see all of them at one moment.
struct Inbox {
    std::mutex mutex;
    std::condition_variable changed;
};

/// A block on its way through a connection.
struct CTransportObject {
    std::shared_ptr<CKesMemTable> rows;
    KesString name;
};

/// A first-in, first-out queue of blocks from one output port to one input port, which makes the producer wait while
/// it holds as many as its option QUANTITY says; 0 or less is no bound. Consumers take from it through their port.
///
/// One producer and one consumer may use it at once; the flow may be ended or released from any thread.
class TESS_API CConnection final : public CInterface {
public:
    CConnection();
    ~CConnection() override;

    /// Joins the two ports, which must outlive every use of the connection. False for ports of the wrong direction.
    bool connect(CPort* out, CPort* in);
    /// Takes the capacity from the option QUANTITY.
    bool prepare();
    bool cancel() override;
    bool clear() override;

    CPort* getSourcePort() const { return m_source; }
    CPort* getTargetPort() const { return m_target; }

    /// Waits for room. False once the connection is released. A consumer that has left gets nothing, which is no
    /// failure.
    [[nodiscard]] bool push(const CTransportObject& block);
    /// The producer has no more blocks; the queued ones are still delivered.
    void setEndOfData();
    /// Breaks the flow off: drops the queue and wakes both sides for good. True for the call that did it.
    bool releaseSemaphores();

    bool isEndOfData() const;
    bool isReleased() const;

private:
    friend class CPort;

    /// The consumer wants no more blocks.
    void discard();
    void setUnbounded(bool unbounded);
    template <class Change>
    void change(Change apply);

    // The caller holds the inbox's mutex.
    bool hasRoom() const;
    CTransportObject pop();

    CPort* m_source = nullptr;
    CPort* m_target = nullptr;
    std::shared_ptr<Inbox> m_inbox = std::make_shared<Inbox>();  ///< the consumer's, once connected
    std::condition_variable m_roomMade;

    // Guarded by the inbox's mutex
    std::deque<CTransportObject> m_queue;
    int64_t m_capacity = 0;
    bool m_unbounded = false;
    bool m_endOfData = false;
    bool m_discarding = false;
    bool m_released = false;
};

}  // namespace QRNClasses
