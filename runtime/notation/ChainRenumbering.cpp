/*
 * Renumbers the items of a notation chain by an ItemNumberMap. The chain is cloned and walked from
 * its last item up to the root; for each item of a class that can carry a number, the group and
 * number are worked out from the property that holds it, passed through the map and stored back if
 * they changed. Variables and definitions of a library, class or method take part when the chain
 * names the context's own one. The original chain stays as it is, and a null result means that
 * nothing changed.
 */
#include "runtime/notation/ChainRenumbering.h"

#include "runtime/foundation/definitions/ItemNumberMap.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/ItemRenumbering.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/LibraryItem.h"
#include "runtime/notation/MethodItem.h"
#include "runtime/notation/PathParser.h"
#include "runtime/notation/VariableItem.h"

namespace pardo::paths {
namespace {

/// The properties through which a chain reaches the items that renumbering changes.
namespace holder {
constexpr int16_t kConstants = 71;
constexpr int16_t kHashVariables = 72;
constexpr int16_t kLibraryVariables = 106;
constexpr int16_t kLibraryDefinitions = 107;
constexpr int16_t kFileClasses = 108;
constexpr int16_t kAllClasses = 113;
constexpr int16_t kClassVariables = 146;
constexpr int16_t kClassDefinitions = 147;
constexpr int16_t kFileFields = 149;
constexpr int16_t kInstanceVariables = 491;
constexpr int16_t kInstanceDefinitions = 492;
}  // namespace holder

/// The root properties that stand for the context's own library, class and method.
constexpr int16_t kRunningMethod = 61;
constexpr int16_t kRunningClass = 63;
constexpr int16_t kRunningLibrary = 64;

/// Walking up from `from`: a segment of the context's own property (or the root) comes before the first item of
/// the class, or that item is the context's.
template <class IsContexts>
bool namesContext(const NotationItem* from, int16_t own, ItemClass itemClass, IsContexts isContexts) {
    // The property is tested before the item class on the same item, so an item reached through
    // the context's own property counts without a comparison. A chain that ends without meeting
    // either does not name the context.
    for (const NotationItem* item = from; item; item = item->parent()) {
        if (item->propertyCode() == own || item->propertyCode() == property::kRoot) return true;
        if (item->itemClass() == itemClass) return isContexts(*item);
    }
    return false;
}

bool namesContextLibrary(const NotationItem* from, const ItemScope& context) {
    return namesContext(from, kRunningLibrary, ItemClass::Library, [&](const NotationItem& item) {
        return static_cast<const LibraryItem&>(item).library() == context.library;
    });
}

bool namesContextClass(const NotationItem* from, const ItemScope& context) {
    const ScopeOwner owner = scopeOwnerId(context);
    return namesContext(from, kRunningClass, ItemClass::GenericClass, [&](const NotationItem& item) {
        const ClassRef& ref = static_cast<const GenericClassItem&>(item).ref();
        return ref.library == owner.library && static_cast<int32_t>(ref.number) == owner.identifier;
    });
}

bool namesContextMethod(const NotationItem* from, const ItemScope& context) {
    const MethodScope* running = MethodScope::fromItemScope(context);
    return namesContext(from, kRunningMethod, ItemClass::ClassMethod, [&](const NotationItem& item) {
        const auto& method = static_cast<const ClassMethodItem&>(item);
        // Without a running method a method item in the path never matches, but a chain through
        // the running method's property or the root still does.
        return running && method.ref().library == running->library() && method.ref().number == running->classNumber() &&
               method.method() == running->methodNumber();
    });
}

/// The file number of the nearest file class up the chain; 0 when there is none.
int32_t nearestFileClass(const NotationItem* from) {
    const NotationItem* item = from ? from->findByClass(ItemClass::GenericClass) : nullptr;
    if (!item) return 0;
    const auto& fileClass = static_cast<const GenericClassItem&>(*item);
    // A nearest class of another kind ends the search with 0; file classes further up are not
    // looked for.
    if (fileClass.kind() != LibraryClassKind::File || !fileClass.ref().library) return 0;
    return static_cast<int32_t>(fileClass.ref().library->fileClassRecord(fileClass.ref().number));
}

bool isRenumbered(ItemClass itemClass) {
    return itemClass == ItemClass::NumberSegment || itemClass == ItemClass::GenericClass ||
           itemClass == ItemClass::Variable || itemClass == ItemClass::Definition;
}

/// A library named in the path, not reached through a root property: its classes keep their numbers when a
/// copy translates class numbers.
bool namesALibrary(const NotationItem& item) {
    // The walk starts at the item itself. A library that has a property code was reached through a
    // property, so it is passed over.
    for (const NotationItem* above = &item; above; above = above->parent())
        if (above->itemClass() == ItemClass::Library && above->propertyCode() == property::kNone) return true;
    return false;
}

bool hasUnresolvedNames(const NotationItem& chain) {
    return chain.findByClass(ItemClass::NameSegment) != nullptr;
}

/// The chain read again from its text in the context; null when the text does not read to its end.
std::unique_ptr<NotationItem> readAgain(const NotationItem& chain, const ItemScope& context) {
    const CountedString text = chain.pathTextIn(context);
    ParsedPath parsed = parseNotationPath(nullptr, context, text.view(), 0, {});
    // All of the text must be consumed. A path that parses just up to some point would name a
    // different item, so it is refused.
    if (!parsed.last || parsed.error.code != ErrorCode::None || parsed.end != text.view().size()) return nullptr;
    return std::move(parsed.last);
}

/// Renumbers one item; true when its numbers changed.
bool remapItem(NotationItem& item, const ItemScope& context, ItemNumberMap& map) {
    ReferenceNumbers numbers = notationReferenceNumbers(context, item);
    if (numbers.group == 0) return false;
    // Applies in Translate mode alone, and to groups that take part in the translation; other
    // groups go on to the map.
    if (map.mode() == ItemNumberMap::Mode::Translate && item_renumbering::takesPart(numbers.group) &&
        namesALibrary(item))
        return false;
    const int16_t holderCode = item.parent() ? item.parent()->propertyCode() : property::kNone;
    // For these two holders the group is itself the class number, so it is mapped alone. With {12,
    // 0} and a map that turns 12 into 15, the item is stored as 15. Under any other holder the
    // pair is mapped, and a number below 1 is left unchanged.
    const bool classNumber = holderCode == holder::kFileClasses || holderCode == holder::kAllClasses;
    bool changed = false;
    if (classNumber) {
        changed = remapItemNumber(numbers.group, map);
    } else if (numbers.number >= 1) {
        changed = remapItemPair(numbers.group, numbers.number, map);
    }
    if (changed) setNotationReferenceNumbers(item, numbers);
    return changed;
}

}  // namespace

ReferenceNumbers notationReferenceNumbers(const ItemScope& context, const NotationItem& item) {
    const std::optional<int32_t> number = item.referenceNumber();
    const NotationItem* holderItem = item.parent();
    if (!number || !holderItem) return {};
    // A class of another library has numbers of its own, which a map for the context's library
    // says nothing about.
    if (item.itemClass() == ItemClass::GenericClass &&
        static_cast<const GenericClassItem&>(item).ref().library != context.library)
        return {};
    // The result has no field for the library, class or method, so variables of another owner
    // would look like the context's own. That is why those cases check the chain first; constants
    // and hash variables need no such check.
    switch (holderItem->propertyCode()) {
        case holder::kConstants: return {item_group::kConstants, *number};
        case holder::kHashVariables: return {item_group::kSystem, *number};
        case holder::kLibraryVariables:
        case holder::kLibraryDefinitions:
            if (!namesContextLibrary(holderItem, context)) return {};
            return {item_group::kLibraryVariables, *number};
        case holder::kFileClasses:
        case holder::kAllClasses: return {*number, 0};
        case holder::kClassVariables:
        case holder::kClassDefinitions:
            if (!namesContextClass(holderItem, context)) return {};
            return {item_group::kClassVariables, *number};
        case holder::kFileFields: {
            // A field is known by its file number together with its own number. Without a file
            // class above it there is no group, and the field is left out of renumbering.
            const int32_t file = nearestFileClass(holderItem);
            return file == 0 ? ReferenceNumbers{} : ReferenceNumbers{file, *number};
        }
        case holder::kInstanceVariables:
        case holder::kInstanceDefinitions:
            if (!namesContextMethod(holderItem, context)) return {};
            return {item_group::kLocalVariables, *number};
        default: return {};
    }
}

void setNotationReferenceNumbers(NotationItem& item, const ReferenceNumbers& numbers) {
    // A class of a group of classes has only its class number, which stands as the group.
    const bool classOnly = item.itemClass() == ItemClass::GenericClass || numbers.number <= 0;
    // An item keeps one number. {126, 3} stores 3, as the group follows from the holding property,
    // while {12, 0} stores 12.
    item.setReferenceNumber(classOnly ? numbers.group : numbers.number);
}

std::unique_ptr<NotationObject> NotationItem::remapNotationChain(const ItemScope& context, ItemNumberMap& map) const {
    // In Rewrite mode a chain that still has names is read again from its text, and that result is
    // returned without passing through the map. If the text cannot be read to its end, the chain
    // is renumbered like any other.
    if (map.mode() == ItemNumberMap::Mode::Rewrite && hasUnresolvedNames(*this))
        if (std::unique_ptr<NotationItem> read = readAgain(*this, context)) return read;
    std::unique_ptr<NotationItem> copy = cloneItemChain();
    bool changed = false;
    // Going upwards matters for file fields: their file number is taken from the class item above
    // them, which at that point has not been renumbered yet. From the root down, the field would
    // be looked up after its class had changed.
    for (NotationItem* item = copy.get(); item; item = item->parent())
        if (isRenumbered(item->itemClass()) && remapItem(*item, context, map)) changed = true;
    return changed ? std::move(copy) : nullptr;
}

}  // namespace pardo::paths
