#include "runtime/methods/scope/MethodScope.h"

#include <unordered_set>

namespace pardo {
namespace {

std::unordered_set<uintptr_t>& livingScopes() {
    static std::unordered_set<uintptr_t> scopes;
    return scopes;
}

uintptr_t wordOf(const MethodScope* scope) {
    return reinterpret_cast<uintptr_t>(scope);
}

}  // namespace

MethodScope::MethodScope(Library* library, ClassNumber classNumber, int32_t methodNumber)
    : m_library(library), m_classNumber(classNumber), m_methodNumber(methodNumber) {
    livingScopes().insert(wordOf(this));
}

MethodScope::~MethodScope() {
    livingScopes().erase(wordOf(this));
}

ItemScope MethodScope::itemScope() const {
    ItemScope scope = m_classNumber != 0 ? makeScopeRef(m_library, m_classNumber) : ItemScope{m_library};
    scope.methodWord = wordOf(this);
    return scope;
}

MethodScope* MethodScope::fromWord(uintptr_t word) {
    if (word == 0 || !livingScopes().contains(word)) return nullptr;
    return reinterpret_cast<MethodScope*>(word);
}

}  // namespace pardo
