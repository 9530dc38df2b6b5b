#pragma once

#include <cstdint>

#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

/// What the lines of one method are read in: its library, its class, the method's number and the method's own
/// local variables. The word of a scope that an ItemScope carries second names one of these, and the local variables
/// (group 127) are found through it; a running method is a MethodScope too.
///
/// A scope registers itself under a word of its own while it lives, so a word that outlives it names nothing. For the
/// runtime's one thread.
class MethodScope : public Tracked {
public:
    MethodScope(Library* library, ClassNumber classNumber, int32_t methodNumber);
    MethodScope(const MethodScope&) = delete;
    MethodScope& operator=(const MethodScope&) = delete;
    virtual ~MethodScope();

    Library* library() const { return m_library; }
    ClassNumber classNumber() const { return m_classNumber; }
    int32_t methodNumber() const { return m_methodNumber; }

    DefinitionList& localVariables() { return m_localVariables; }
    const DefinitionList& localVariables() const { return m_localVariables; }
    void setLocalVariables(const DefinitionList& variables) { m_localVariables = variables; }

    /// The three words: the library, this scope and the class (0 when the method belongs to no class).
    ItemScope itemScope() const;

    /// The living scope whose word this is, or null.
    static MethodScope* fromWord(uintptr_t word);
    static MethodScope* fromItemScope(const ItemScope& scope) { return fromWord(scope.methodWord); }

private:
    Library* m_library;
    ClassNumber m_classNumber;
    int32_t m_methodNumber;
    uintptr_t m_word;
    DefinitionList m_localVariables;
};

}  // namespace pardo
