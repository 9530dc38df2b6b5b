#include "runtime/methods/scope/MethodScope.h"

#include <unordered_map>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/Library.h"

namespace pardo {
namespace {

std::unordered_map<uintptr_t, MethodScope*>& livingScopes() {
    static std::unordered_map<uintptr_t, MethodScope*> scopes;
    return scopes;
}

/// Words are never given twice, so that nothing kept for a scope that has gone is taken for a new one's.
uintptr_t newWord() {
    static uintptr_t last = 0;
    return ++last;
}

}  // namespace

MethodScope::MethodScope(Library* library, ClassNumber classNumber, int32_t methodNumber)
    : m_library(library), m_classNumber(classNumber), m_methodNumber(methodNumber), m_word(newWord()) {
    livingScopes().emplace(m_word, this);
}

MethodScope::~MethodScope() {
    livingScopes().erase(m_word);
    // The definitions that the data client took of the local variables go with the scope.
    if (m_library) m_library->client().removeClass(itemScope(), item_group::kLocalVariables);
}

ItemScope MethodScope::itemScope() const {
    ItemScope scope = m_classNumber != 0 ? makeScopeRef(m_library, m_classNumber) : ItemScope{m_library};
    scope.methodWord = m_word;
    return scope;
}

MethodScope* MethodScope::fromWord(uintptr_t word) {
    const auto found = livingScopes().find(word);
    return found == livingScopes().end() ? nullptr : found->second;
}

}  // namespace pardo
