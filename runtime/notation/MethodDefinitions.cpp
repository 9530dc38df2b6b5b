/*
 * Serves the local-variable definitions that a class's method stores with its code. Requests enter
 * through answerStoredLocalsGroup, which settles questions about the group as a whole and gives
 * the member methods to a StoredLocals built for that one call. StoredLocals works on its own copy
 * of the definition list, fetched by readStoredLocals. An addition or removal counts only once
 * writeStoredLocals has put the whole list back, marked the class changed and dropped the loaded
 * method.
 */
#include "runtime/notation/MethodDefinitions.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "runtime/library/Library.h"
#include "runtime/methods/execution/LoadedMethod.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/notation/DefinitionItem.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/MethodItem.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/VariableItem.h"

namespace pardo::paths {
namespace {

constexpr int16_t kStoredLocalsGroup = 492;
constexpr int16_t kLastMember = 43;
/// A method's local variables are numbered 1 to 400.
constexpr int kLastLocalNumber = 400;

constexpr int16_t kStoredLocalsMethods[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
/// The name, then the type constant, subtype and length.
constexpr uint16_t kStoredLocalsAddArguments = 1 | (4 << 8);
constexpr GroupDefaults kStoredLocalsDefaults{ItemClass::Definition, kStoredLocalsAddArguments, kStoredLocalsMethods,
                                              TextId{0}, TextId{0}};

/// The named definition nearest to `from` in the direction of `step`, from `from` itself on.
std::optional<int16_t> namedLocalFrom(const DefinitionList& definitions, int from, int step) {
    // The bounds are tested before each look, so a start outside 1 to the last number gives
    // nothing. With definitions 1 to 3 of which 2 is unnamed, the next after 1 starts at 2, skips
    // it and gives 3; the last of an empty list starts at 0 and gives nothing.
    for (int n = from; n >= 1 && n <= std::min(definitions.count(), kLastLocalNumber); n += step)
        if (!definitions.isUnnamed(n)) return static_cast<int16_t>(n);
    return std::nullopt;
}

/// The number of the stored local variable that argument `n` holds when it is one of this method's.
std::optional<int16_t> storedMemberArgument(const CallRecord& call, int n, const ClassRef& ref, int16_t method) {
    // A definition that belongs to another method or another class counts as no argument, so its
    // number cannot pick an unrelated variable here.
    const auto definition = argumentOfClass<DefinitionItem>(call, n);
    if (!definition || definition->storedMethod() != method) return std::nullopt;
    const ScopeOwner owner = scopeOwnerId(definition->item().scope);
    if (owner.library != ref.library || owner.identifier != static_cast<int32_t>(ref.number)) return std::nullopt;
    return definition->item().item;
}

// Carries out one member method for one request. It holds the call by reference, so it must not
// outlive the request.
class StoredLocals {
public:
    StoredLocals(const ClassRef& ref, int16_t method, const CallRecord& call)
        : m_ref(ref), m_method(method), m_call(call) {}

    /// The member that a finding or adding method gives; nothing when there is none.
    std::optional<int16_t> member(int16_t asked) {
        std::optional<DefinitionList> definitions = readStoredLocals(m_ref, m_method);
        if (!definitions) return std::nullopt;
        switch (asked) {
            case group_method::kFindByName: {
                const int found = definitions->findByName(argumentText(m_call, 1), namesIgnoreCase(scope()));
                return found > 0 && found <= kLastLocalNumber ? std::optional(static_cast<int16_t>(found))
                                                              : std::nullopt;
            }
            case group_method::kFindByNumber: {
                const int32_t n = argumentInt(m_call, 1);
                // Cleared definitions leave gaps in the numbering, so a number inside the list can
                // still have no member.
                if (n < 1 || n > std::min(definitions->count(), kLastLocalNumber) || definitions->isUnnamed(n))
                    return std::nullopt;
                return static_cast<int16_t>(n);
            }
            case group_method::kFirst: return namedLocalFrom(*definitions, 1, 1);
            case kLastMember: return namedLocalFrom(*definitions, std::min(definitions->count(), kLastLocalNumber), -1);
            case group_method::kNext:
            case group_method::kPrevious: {
                // The neighbour search starts one step away from the given member; starting on it
                // would return the same member again.
                const std::optional<int16_t> from = storedMemberArgument(m_call, 1, m_ref, m_method);
                const int step = asked == group_method::kNext ? 1 : -1;
                return from ? namedLocalFrom(*definitions, *from + step, step) : std::nullopt;
            }
            case group_method::kAdd:
            case group_method::kAddBefore:
            case group_method::kAddAfter: return add(*definitions, GroupRequest{0, asked, 0});
            default: return std::nullopt;
        }
    }

    /// Clears the definition of the member in argument 1; the others keep their numbers, as the method's lines
    /// name them by number.
    bool remove() const {
        const std::optional<int16_t> number = storedMemberArgument(m_call, 1, m_ref, m_method);
        std::optional<DefinitionList> definitions = number ? readStoredLocals(m_ref, m_method) : std::nullopt;
        // The item in the argument may be older than the list just read, so its number is checked
        // again: it may now lie past the end or have been cleared already.
        if (!definitions || *number > definitions->count() || definitions->isUnnamed(*number)) return false;
        definitions->clearDefinition(*number);
        return writeStoredLocals(m_ref, m_method, *definitions);
    }

    // The class's library and number form the scope of the definitions; storedMemberArgument
    // compares the same pair.
    ItemScope scope() const { return makeScopeRef(m_ref.library, static_cast<int32_t>(m_ref.number)); }

private:
    std::optional<int16_t> add(DefinitionList& definitions, const GroupRequest& asked) const {
        // The name's position depends on which adding method was asked, and the type, subtype and
        // length follow directly after it.
        const int first = asked.firstAddArgument();
        const std::optional<int16_t> place = addNamedDefinition(
            definitions, argumentText(m_call, first), typeOfAddArguments(m_call, first + 1), namesIgnoreCase(scope()));
        // The new definition so far exists only in the local list. The number is given out only
        // after the write succeeds, so a caller never gets a member that was not stored.
        if (!place || !writeStoredLocals(m_ref, m_method, definitions)) return std::nullopt;
        return place;
    }

    ClassRef m_ref;
    int16_t m_method;
    const CallRecord& m_call;
};

}  // namespace

bool canChangeStoredLocals(const ClassRef& ref) {
    // The open check comes first because isWriteProtected reads the flags through the library
    // pointer.
    return notationHost().isOpenLibrary(ref.library) && !isWriteProtected(ref);
}

std::optional<DefinitionList> readStoredLocals(const ClassRef& ref, int16_t method) {
    std::unique_ptr<MethodList> methods = method >= 0 ? openMethods(ref) : nullptr;
    if (!methods) return std::nullopt;
    // The list works on its current row, so the method has to be selected before its variables are
    // read.
    methods->selectRow(method);
    return methods->localVariables();
}

bool writeStoredLocals(const ClassRef& ref, int16_t method, const DefinitionList& definitions) {
    // All refusals happen before the row is touched: a negative number, a closed library, a locked
    // class or methods that do not open return false with nothing changed.
    std::unique_ptr<MethodList> methods = method >= 0 && canChangeStoredLocals(ref) ? openMethods(ref) : nullptr;
    if (!methods) return false;
    methods->selectRow(method);
    methods->setLocalVariables(definitions);
    ref.library->markClassDataChanged(ref.number, true);
    // The next run starts from the new definitions; a run under way keeps its variables.
    discardLoadedMethod(*ref.library, ref.number, method);
    return true;
}

void answerStoredLocalsGroup(NotationItem& method, const ClassRef& ref, int16_t number, Request request,
                             const CallRecord& call, Value& result) {
    const GroupRequest asked = GroupRequest::of(request);
    // A request for the group itself is answered without reading the definitions.
    if (asked.asked == 0 && asked.method == property::kValue)
        return answerItem(result, groupParent(call, method, kStoredLocalsGroup));
    const bool known = std::ranges::find(kStoredLocalsMethods, asked.method) != std::end(kStoredLocalsMethods);
    // Questions about a property of a member method, and codes outside the table, get the group's
    // general answers and never reach StoredLocals.
    if (asked.asked != 0 || !known) return answerGroupDefaults(method, kStoredLocalsDefaults, request, call, result);
    StoredLocals locals(ref, number, call);
    if (asked.method == group_method::kRemove) return answerFlag(result, locals.remove());
    const std::optional<int16_t> member = locals.member(asked.method);
    if (!member) return answerNone(result);
    const PlainItem plain{locals.scope(), item_group::kLocalVariables, *member};
    // The item carries the method's number, since a definition is accepted as an argument of this
    // group only when its stored method matches.
    auto item = makeItem<DefinitionItem>(groupParent(call, method, kStoredLocalsGroup), plain, number, property::kNone);
    item->setByNumber(asked.method == group_method::kFindByNumber);
    answerItem(result, std::move(item));
}

}  // namespace pardo::paths
