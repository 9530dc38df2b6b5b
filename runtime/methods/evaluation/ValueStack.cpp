/*
 * Records and copies the item that a stack level's value came from.
 */
#include "runtime/methods/evaluation/ValueStack.h"

namespace pardo {

void ValueStack::setLevelSource(int level, const ItemRef* item) {
    const auto index = static_cast<size_t>(level);
    m_hasSource[index] = item != nullptr;
    // A null item leaves the old reference stored, hidden by the flag.
    if (item && item != &m_sources[index]) m_sources[index] = *item;
}

void ValueStack::copySource(int level, int from) {
    if (level != from) setLevelSource(level, source(from));
}

}  // namespace pardo
