#pragma once

#include <cstdint>
#include <vector>

#include "runtime/foundation/core/Bytes.h"

namespace pardo {

/// A parameter as a method line keeps it while it is loaded: its calculations compiled, so that literals are read
/// and plain references resolved once, or else a copy of its own bytes. It owns the literals of its compiled form.
class CompiledParameter {
public:
    CompiledParameter() = default;
    /// Compiles when asked and when the kind allows it.
    CompiledParameter(bool compile, uint8_t kind, Bytes parameter);
    CompiledParameter(const CompiledParameter&) = delete;
    CompiledParameter& operator=(const CompiledParameter&) = delete;
    CompiledParameter(CompiledParameter&& other) noexcept;
    CompiledParameter& operator=(CompiledParameter&& other) noexcept;
    ~CompiledParameter() { release(); }

    uint8_t kind() const { return m_kind; }
    Bytes bytes() const { return {m_bytes.data(), m_bytes.size()}; }
    bool isCompiled() const { return m_compiled; }

private:
    void release();

    uint8_t m_kind = 0;
    bool m_compiled = false;
    std::vector<uint8_t> m_bytes;
};

/// The compiled or simplified form of a parameter; false, and nothing written, when there is none.
bool compileParameter(uint8_t kind, Bytes parameter, uint8_t& compiledKind, std::vector<uint8_t>& compiled);
/// Releases the literals of a compiled form; the bytes themselves stay with their owner.
void freeCompiledParameter(uint8_t kind, Bytes compiled);

}  // namespace pardo
