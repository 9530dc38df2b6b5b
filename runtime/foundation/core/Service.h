#pragma once

#include <utility>

namespace pardo {

/// The place where a higher layer plugs its implementation of one of the foundation's interfaces in.
/// While none is installed the interface's own methods answer; they describe a runtime without that layer.
/// Like everything in the runtime, it is for the runtime's one thread.
template <class Interface>
class Service {
public:
    static Interface& get() {
        if (s_installed) return *s_installed;
        static Interface standalone;
        return standalone;
    }

    /// The caller keeps the implementation alive until it is replaced; null removes it. Answers the previous one.
    static Interface* install(Interface* implementation) { return std::exchange(s_installed, implementation); }

    /// Installs an implementation for the length of a scope.
    class Scope {
    public:
        explicit Scope(Interface& implementation) : m_previous(install(&implementation)) {}
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { install(m_previous); }

    private:
        Interface* m_previous;
    };

private:
    static inline Interface* s_installed = nullptr;
};

}  // namespace pardo
