#pragma once

#include <cstdint>

#include "runtime/foundation/items/ItemAccess.h"

namespace pardo {

/// A command parameter that is kept, with its own copy of the bytes, to be evaluated later: the calculation of the
/// current search, for one.
class StoredParameter {
public:
    /// `word` is the caller's; it is only kept.
    void set(const ItemScope& scope, Calculation parameter, DataType type, uint8_t subtype, uint32_t word = 0);
    void release() { m_bytes = {}; }

    const ItemScope& scope() const { return m_scope; }
    Calculation parameter() const { return {m_kind, m_bytes.bytes()}; }
    uint32_t word() const { return m_word; }

    /// In the stored type; without bytes the value is cleared.
    void evaluate(ItemAccess& items, Value& value) const;

    /// A calculation as the user would type it; empty text for any other parameter.
    void getText(Value& value) const;

private:
    ItemScope m_scope;
    MemHandle m_bytes;
    CalculationKind m_kind = CalculationKind::None;
    DataType m_type = DataType::AsStored;
    uint8_t m_subtype = kNoSubtype;
    uint32_t m_word = 0;
};

}  // namespace pardo
