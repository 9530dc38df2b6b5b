/*
 * Keeps one shared current item, which each CurrentObjectScope replaces while it lives; scopes
 * must end in reverse order, or the wrong item is restored.
 */
#include "runtime/notation/CurrentObject.h"

#include "runtime/notation/NotationItem.h"

namespace pardo::paths {
namespace {

Handle<const NotationItem> s_current;

}  // namespace

const NotationItem* currentObjectItem() {
    return s_current.get();
}

CurrentObjectScope::CurrentObjectScope(const NotationItem& item) : m_previous(s_current) {
    s_current = Handle<const NotationItem>(item);
}

CurrentObjectScope::~CurrentObjectScope() {
    s_current = m_previous;
}

}  // namespace pardo::paths
