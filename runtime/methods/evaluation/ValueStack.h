#pragma once

#include <array>
#include <cstdint>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

/// The values that every calculation under way works on, nested ones included. Each operand takes a level; an
/// operator frees its right operand's level and a function all but its first argument's. Each level remembers the
/// item its value came from, for the functions that name, keep or write back to the item of an argument.
class ValueStack {
public:
    static constexpr int kLevels = 20;
    static constexpr int kNone = -1;

    ExtendedValue& value(int level) { return m_values[static_cast<size_t>(level)]; }
    /// The item the value at the level came from; null when it was computed.
    const ItemRef* source(int level) const {
        return m_hasSource[static_cast<size_t>(level)] ? &m_sources[static_cast<size_t>(level)] : nullptr;
    }
    void setLevelSource(int level, const ItemRef* item);
    void clearSource(int level) { m_hasSource[static_cast<size_t>(level)] = false; }
    /// The level keeps the item of another level.
    void copySource(int level, int from);

    int depth() const { return m_depth; }
    void setDepth(int depth) { m_depth = depth; }
    /// The depth at which the last evaluation left its result.
    int resultMark() const { return m_resultMark; }
    void setResultMark(int mark) { m_resultMark = mark; }

    /// What an evaluation that produced nothing gives.
    const Value& emptyResult() {
        m_empty.clear();
        return m_empty;
    }

private:
    std::array<ExtendedValue, kLevels> m_values;
    std::array<ItemRef, kLevels> m_sources;
    std::array<bool, kLevels> m_hasSource{};
    int m_depth = kNone;
    int m_resultMark = kNone;
    ExtendedValue m_empty;
};

/// The process's one value stack. Every operand reaches it, so the call is inline.
inline ValueStack& valueStack() {
    static ValueStack stack;
    return stack;
}

}  // namespace pardo
