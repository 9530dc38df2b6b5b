#pragma once

#include <cstdint>

namespace pardo {

/// The base of objects that others refer to without owning them. Such an object gets a slot in a process-wide table
/// when the first Handle to it is made; its destruction advances the slot's generation, which makes every handle
/// stale. Handles follow the object itself: copying or assigning it does not carry them along.
class Tracked {
public:
    /// A slot of the table as it was at one time. Slot 0 stands for no object.
    struct Ticket {
        uint32_t slot = 0;
        uint32_t generation = 0;
    };

    Ticket ticket() const;
    static bool isCurrent(Ticket ticket);

protected:
    Tracked() = default;
    Tracked(const Tracked&) {}
    Tracked& operator=(const Tracked&) { return *this; }
    ~Tracked() {
        if (m_slot != 0) retire();
    }

private:
    void retire() const;

    mutable uint32_t m_slot = 0;
};

/// A pointer to a Tracked object that reads as null once the object is destroyed, without touching freed memory.
template <class T>
class Handle {
public:
    Handle() = default;
    explicit Handle(T& object) : m_object(&object), m_ticket(object.ticket()) {}

    T* get() const { return m_object && Tracked::isCurrent(m_ticket) ? m_object : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    /// True for a handle whose object has gone, false for one that never had any.
    bool isStale() const { return m_object && !get(); }

private:
    T* m_object = nullptr;
    Tracked::Ticket m_ticket;
};

}  // namespace pardo
