#pragma once

#include <cstdint>
#include <vector>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/methods/code/CommandLine.h"

namespace pardo {

/// A parameter as a method line keeps it while it is loaded: its calculations compiled, so that literals are read
/// and plain references resolved once, or else a copy of its own bytes. The compiled form holds its literals in its
/// own bytes, so it can be copied and dropped like any other block.
class CompiledParameter {
public:
    /// Compiles when asked and when the kind allows it.
    CompiledParameter(bool compile, uint8_t kind, Bytes parameter);

    uint8_t kind() const { return m_kind; }
    Bytes bytes() const { return {m_bytes.data(), m_bytes.size()}; }
    bool isCompiled() const { return m_compiled; }

private:
    uint8_t m_kind = 0;
    bool m_compiled = false;
    std::vector<uint8_t> m_bytes;
};

/// The compiled or simplified form of a parameter; false, and nothing written, when there is none.
bool compileParameter(uint8_t kind, Bytes parameter, uint8_t& compiledKind, std::vector<uint8_t>& compiled);

/// A calculation that is one plain item, which a line keeps in its token form, as the item's compiled step: for
/// those who evaluate it by a plan. False, and nothing written, for anything else, such as a notation path or a field
/// of one particular data file.
bool compileLoneItem(Bytes calculation, std::vector<uint8_t>& compiled);

/// Reads the literal of a compiled step, whose form stands at the position, into the value; gives the position
/// behind it.
size_t readLiteralStep(Bytes compiled, size_t position, Value& value);

/// Compiles the main parameter of each method line as the line first runs.
class CalculationCompiler : public ParameterCompiler {
public:
    uint8_t buildCompiledParameter(const Parameter& stored, bool wantCompiled, MemHandle& compiled) override;
};

}  // namespace pardo
