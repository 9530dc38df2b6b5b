#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace pardo {

/// An object that is either handed over (made from a std::unique_ptr) or only lent (made from a reference, whose
/// owner must keep it alive). It may be null.
template <class T>
class MaybeOwned {
public:
    MaybeOwned() = default;
    MaybeOwned(std::nullptr_t) {}
    MaybeOwned(T& lent) : m_object(&lent) {}
    template <class Derived>
    MaybeOwned(std::unique_ptr<Derived> owned) : m_object(owned.release()), m_destroy(m_object ? &destroy : nullptr) {}

    MaybeOwned(MaybeOwned&& other) noexcept { swap(other); }
    MaybeOwned& operator=(MaybeOwned other) noexcept {
        swap(other);
        return *this;
    }
    ~MaybeOwned() {
        if (m_destroy) m_destroy(m_object);
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool isOwned() const { return m_destroy != nullptr; }

    /// Lets go of the object without destroying it; if it was owned, the caller now owns it.
    T* release() {
        m_destroy = nullptr;
        return std::exchange(m_object, nullptr);
    }

private:
    // Reached through a pointer, so that holding a MaybeOwned does not need the complete type.
    static void destroy(T* object) { std::default_delete<T>()(object); }

    void swap(MaybeOwned& other) noexcept {
        std::swap(m_object, other.m_object);
        std::swap(m_destroy, other.m_destroy);
    }

    T* m_object = nullptr;
    void (*m_destroy)(T*) = nullptr;
};

}  // namespace pardo
