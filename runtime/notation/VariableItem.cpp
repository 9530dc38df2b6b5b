/*
 * Answers requests made to a variable, and the methods of the groups that hold variables. A group
 * method enters at answerVariablesGroup, where memberNumber turns it into a place number and
 * answerMember wraps that number in a variable or definition item. The item keeps just its scope,
 * group and number, and looks up name and value anew for a request, so it stands for whatever its
 * place holds at that moment. Adding and removing edit a DefinitionList, which takes effect
 * through storeGroupDefinitions. In handleRequest, list and object handling come before the
 * variable's own properties, and what none of them answers goes to handleCommonRequest.
 */
#include "runtime/notation/VariableItem.h"

#include "runtime/datafiles/client/ClassLibraries.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/values/Constants.h"
#include "runtime/notation/DefinitionItem.h"
#include "runtime/notation/GroupDefinitions.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/ListItems.h"
#include "runtime/notation/MethodItem.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RootItem.h"
#include "runtime/notation/TypeConstants.h"

namespace pardo::paths {
namespace {

/// A variable takes at most two arguments: the column and the line of a list cell.
constexpr int32_t kMostArguments = 2;
// A name that exists() treats like an empty one: the place holds no variable.
constexpr std::string_view kNoName = "#???";
/// The most variables a group can hold.
constexpr int16_t kLastItemNumber = INT16_MAX;
/// The properties that a variable holding a list answers for the list.
constexpr int16_t kFirstListProperty = 620;
constexpr int16_t kLastListProperty = 625;
/// A variable is added only in a place below this one.
constexpr int kMostVariables = 400;

// Judges a place by its name alone. Numbers below 1 are turned away before the name is looked up.
bool exists(const ItemRef& item) {
    if (item.itemNumber() < 1) return false;
    const CountedString name = itemNames().getItemName(item);
    return !name.view().empty() && name.view() != kNoName;
}

/// The root's groups of the variables that the caller's scope sees.
struct VariableGroup {
    int16_t property;
    int32_t group;
};
// Read in both directions, and the first match wins. Two properties lead to kSystem, so the way
// back from that group gives 72 and not 73; changing the order of the rows would change that
// answer.
constexpr VariableGroup kVariableGroups[] = {
    {71, item_group::kConstants},         {72, item_group::kSystem},          {73, item_group::kSystem},
    {106, item_group::kLibraryVariables}, {146, item_group::kClassVariables}, {491, item_group::kLocalVariables},
};

/// The member, with a copy of the group's chain above it.
void answerMember(const CallRecord& call, int32_t group, int16_t number, GroupMembers members, Value& result) {
    // The new item owns its parents, so it gets a clone of the receiver's chain and not the chain
    // itself. Without a receiver, or when no owner has the group's property, it is made without a
    // parent.
    const PlainItem plain{call.scope, group, number};
    std::unique_ptr<NotationItem> parent;
    if (call.receiver)
        if (const NotationItem* owner = call.receiver->findByPropertyRange(call.groupProperty, call.groupProperty))
            parent = owner->cloneItemChain();
    if (members == GroupMembers::Definitions)
        return result.setObject(MaybeOwned<NotationObject>(makeItem<DefinitionItem>(std::move(parent), plain)));
    result.setObject(MaybeOwned<NotationObject>(makeItem<VariableItem>(std::move(parent), plain)));
}

/// The first named variable from `from` on. Where the group's definitions can be read, unnamed places are passed
/// over; elsewhere the group ends at the first place without a variable.
std::optional<int16_t> namedFrom(int32_t group, const ItemScope& scope, int32_t from) {
    // Also stops the step past the last number: after 32767 the search would start at 32768, which
    // int16_t cannot hold.
    if (from < 1 || from > kLastItemNumber) return std::nullopt;
    if (const std::optional<DefinitionList> definitions = groupDefinitions(scope, group)) {
        // With places 1 and 3 named and 2 unnamed, a search from 2 gives 3 here, while the test
        // below would end at 2.
        for (int n = from; n <= definitions->count(); ++n)
            if (!definitions->isUnnamed(n)) return static_cast<int16_t>(n);
        return std::nullopt;
    }
    return exists(ItemRef(scope, group, static_cast<int16_t>(from))) ? std::optional(static_cast<int16_t>(from))
                                                                     : std::nullopt;
}

/// The number of the variable or definition item in argument 1 when it belongs to the group; nothing otherwise.
std::optional<int16_t> memberArgument(int32_t group, const CallRecord& call) {
    Value argument;
    call.argument(1, argument);
    // Points into the object that the argument holds, so the number has to be read before the
    // argument goes out of scope. An argument without an object, or with one of another class,
    // leaves it null.
    const PlainItem* member = nullptr;
    if (const auto* variable = dynamic_cast<const VariableItem*>(argument.heldObject())) member = &variable->item();
    // Only a definition that is not stored in a method counts as a member of a group.
    if (const auto* definition = dynamic_cast<const DefinitionItem*>(argument.heldObject());
        definition && definition->storedMethod() == DefinitionItem::kNotStored)
        member = &definition->item();
    if (!member || member->group != group) return std::nullopt;
    return member->item;
}

/// Adds a variable of the name that the method's arguments give, in the first unnamed place; its number, or
/// nothing when the name is empty or taken, or the group is full or cannot be changed.
std::optional<int16_t> addVariable(int32_t group, const CallRecord& call, int16_t method) {
    // A file class's fields are added in its editor, not through its group.
    if (item_group::isFileClass(group)) return std::nullopt;
    std::optional<DefinitionList> definitions = groupDefinitions(call.scope, group);
    if (!definitions) return std::nullopt;
    // The method settles which argument holds the name; the type and what belongs to it start one
    // argument later.
    const GroupRequest asked{0, method, 0};
    const std::optional<int16_t> place =
        addNamedDefinition(*definitions, argumentText(call, asked.firstAddArgument()),
                           typeOfAddArguments(call, asked.firstAddArgument() + 1), namesIgnoreCase(call.scope));
    // The new definition is in the list only until it is stored, so a failed store gives no
    // number.
    if (!place || !storeGroupDefinitions(call.scope, group, *definitions)) return std::nullopt;
    return place;
}

/// Clears the definition of the variable in argument 1, whose place stays, so that the variables after it keep
/// their numbers. Nothing when the argument is no variable of the group or the group cannot be changed.
std::optional<bool> removeVariable(int32_t group, const CallRecord& call) {
    // A file class gives no number, without a number no definitions are fetched, and so the next
    // test covers all the cases that answer nothing.
    const std::optional<int16_t> number = item_group::isFileClass(group) ? std::nullopt : memberArgument(group, call);
    std::optional<DefinitionList> definitions = number ? groupDefinitions(call.scope, group) : std::nullopt;
    if (!definitions) return std::nullopt;
    // False and nothing differ for the caller: false means that the argument was a member of this
    // group but its place has no definition to clear, while nothing leaves the request unanswered.
    if (*number < 1 || *number > definitions->count() || definitions->isUnnamed(*number)) return false;
    definitions->clearDefinition(*number);
    return storeGroupDefinitions(call.scope, group, *definitions);
}

// The number of the member that the method finds, steps to or adds. Nothing means that the group
// does not answer, be it for an unknown method, a missing member or a failed addition.
std::optional<int16_t> memberNumber(int32_t group, const CallRecord& call, int16_t method) {
    Value argument;
    call.argument(1, argument);
    switch (method) {
        case property::kFindByName: {
            CountedString scratch;
            const NameOptions options{.constants = group == item_group::kConstants};
            const auto found = itemNames().findItemByName(call.scope, argument.peekText(scratch), options);
            // The search covers the whole scope and may come upon a variable of the same name in
            // another group, which is no member of this one.
            if (found && found->groupCode() == group) return found->itemNumber();
            return std::nullopt;
        }
        case property::kMemberAt: {
            const int32_t n = argument.getInt();
            // The range is tested before the cast; otherwise 65537 would wrap to 1 and give the
            // first variable.
            if (n < 1 || n > kLastItemNumber || !exists(ItemRef(call.scope, group, static_cast<int16_t>(n))))
                return std::nullopt;
            return static_cast<int16_t>(n);
        }
        case group_method::kFirst: return namedFrom(group, call.scope, 1);
        case group_method::kNext: {
            // The search goes on one place after the given member: after 3 it starts at 4. A
            // member of another group ends it.
            const std::optional<int16_t> member = memberArgument(group, call);
            return member ? namedFrom(group, call.scope, *member + 1) : std::nullopt;
        }
        // The three methods fill the first unnamed place alike; the method matters only for where
        // the name stands among the arguments.
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: return addVariable(group, call, method);
        default: return std::nullopt;
    }
}

}  // namespace

// The library decides, so two names that differ only in case clash in one library and may stand
// side by side in another.
bool namesIgnoreCase(const ItemScope& scope) {
    return classLibraries().fileNameCase(scope.library) == NameCase::Ignore;
}

std::optional<int16_t> addNamedDefinition(DefinitionList& definitions, std::string_view name, const TypeDesc& type,
                                          bool ignoreCase) {
    // findByName gives 0 for a name that is not there, which works because places count from 1.
    if (name.empty() || definitions.findByName(name, ignoreCase) != 0) return std::nullopt;
    // Stops at the first gap, or one past the end when there is none: with 1, 2 and 4 named the
    // place is 3, with 1 to 4 named it is 5.
    int place = 1;
    while (place <= definitions.count() && !definitions.isUnnamed(place)) ++place;
    // Place 399 is the last that can be filled; a group with 399 named variables takes no more.
    if (place >= kMostVariables) return std::nullopt;
    definitions.setName(place, name);
    definitions.setType(place, type);
    return static_cast<int16_t>(place);
}

// Reads up to three arguments from `first` on: type, subtype, and length or date format. For a
// date, 1000 and 2 give subtype 4 first and then 2 * 8 + 4 = 20. What is left out keeps its
// default, a character type with subtype and length 0.
TypeDesc typeOfAddArguments(const CallRecord& call, int first) {
    TypeDesc type{DataType::Character, 0, 0};
    if (call.argumentCount() < first) return type;
    Value argument;
    call.argument(first, argument);
    // A constant has to be one of those that name data types; any other gives no code. Other
    // values are read as the type code itself.
    const std::optional<int32_t> code = argument.type() == DataType::Constant
                                            ? argument.constantValue(kDataTypeConstants)
                                            : std::optional<int32_t>(argument.getInt());
    // Keeps the cast below within the type codes. A code outside them gives the default type, and
    // the arguments after it are not read.
    if (!code || *code < static_cast<int32_t>(DataType::Untyped) || *code > static_cast<int32_t>(DataType::Block37))
        return type;
    type.type = static_cast<DataType>(*code);
    if (call.argumentCount() > first) {
        call.argument(first + 1, argument);
        type.subtype = subtypeFromConstant(type.type, argument);
    }
    // Comes after the subtype is set, since a date's format is packed into that same byte.
    if (call.argumentCount() > first + 1) applyTypeNumber(type, argumentInt(call, first + 2));
    return type;
}

VariableItem::VariableItem(const PlainItem& item, int16_t propertyCode)
    : NotationItem(ItemClass::Variable, propertyCode, fullPropertyList), m_item(item) {}

// The cast is unchecked, so the other item must already be known to be a variable item.
bool VariableItem::sameFields(const NotationItem& other) const {
    return reference().sameItem(static_cast<const VariableItem&>(other).reference());
}

std::optional<PlainItem> VariableItem::dataReference(ResolveFlags flags, const ItemScope& /*scope*/) const {
    if (m_item.item < 1) return std::nullopt;
    // With this flag the variable answers only if all its owners are implicit, as in the chain
    // that makeVariableItem builds. One explicit owner is enough to refuse.
    if (flags.second)
        for (const NotationItem* owner = parent(); owner; owner = owner->parent())
            if (!owner->flags().implicit) return std::nullopt;
    return m_item;
}

// Handles what concerns a list held by the variable. False means that nothing was answered and
// handleRequest goes on with the request.
bool VariableItem::answerAsList(Request request, const CallRecord& call, Value& result) {
    const int16_t code = request.codes[0];
    if (code == property::kFindByName && request.codes[1] == 0) {
        std::unique_ptr<NotationItem> cell = cellOfReference(*this, m_item, argumentText(call, 1));
        // No cell of that name: the request is left to the common handling.
        if (!cell) return false;
        answerItem(result, std::move(cell));
        return true;
    }
    // A plain read, the most common request, looks for no list.
    const bool listCellItem =
        code == property::kValue && request.codes[1] == 0 && call.argumentCount() == kMostArguments;
    // Leaves before the variable is searched for a list, which spares the requests that have
    // nothing to do with one.
    if (!listCellItem && (code < kFirstListProperty || code > kLastListProperty)) return false;
    ListValue* list = listOfVariable(m_item, changesList(request));
    // The list properties are passed on even when there is no list, so listRequest must cope with
    // a null pointer.
    if (!listCellItem) return listRequest(*this, m_item, list, request, call, result);
    // Two arguments on a variable without a list: handleRequest skips its plain read as well,
    // because there are arguments, and passes the request to handleCommonRequest.
    if (!list) return false;
    answerItem(result, paths::listCellItem(*this, m_item, *list, call));
    return true;
}

// Handles a request that goes on from the indirect object to assign it or to ask whether that is
// possible. Reading the indirect object has no second code and is left to handleRequest.
bool VariableItem::answerAsObjectField(Request request, const CallRecord& call, Value& result) const {
    if (request.codes[0] != property::kIndirectObject) return false;
    switch (request.codes[1]) {
        case property::kAssign: {
            Value object;
            call.argument(1, object);
            answerFlag(result, storeObjectInField(reference(), object));
            return true;
        }
        case property::kCanAssign:
        case property::kCanUse:
            // The declared type decides, not the present value, so an empty object field can be
            // assigned too.
            answerFlag(result, currentItems().getDeclaredType(reference()).type == DataType::Object);
            return true;
        default: return false;
    }
}

void VariableItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    // Has to come before the test of the second code, which would send an assignment to the
    // indirect object straight to the common handling.
    if (answerAsList(request, call, result) || answerAsObjectField(request, call, result)) return;
    // A second code asks for something beyond the variable's own property; the switch below knows
    // only single codes.
    if (request.codes[1] != 0) return handleCommonRequest(request, call, result);
    const ItemRef item = reference();
    switch (request.codes[0]) {
        case property::kValue:
            // Only a read without arguments gives the variable's value. Cells of a list, with two
            // arguments, were answered above.
            if (call.argumentCount() != 0) break;
            return currentItems().getItemValue(item, call.type, call.subtype, result);
        case property::kName: return result.setText(itemNames().getItemName(item).view());
        case property::kDescription:
            if (m_item.group != item_group::kConstants) break;
            return result.setText(constantDescription(m_item.item));
        case property::kType:
        case property::kSubtype:
        case property::kLength: {
            Value value;
            // Read as stored, so that type and subtype are those of the value itself and not of a
            // conversion to what the caller expects. The length is the size of its text, which
            // dataTypeConstant uses only for character and binary values; a number answers 0.
            currentItems().getItemValue(item, DataType::AsStored, kNoSubtype, value);
            CountedString scratch;
            const auto length = static_cast<int32_t>(value.peekText(scratch).size());
            return dataTypeConstant(request.codes[0], value.type(), value.subtype(), length, result);
        }
        case property::kMaxArguments: return result.setInt(kMostArguments);
        case property::kAssign: {
            Value value;
            call.argument(1, value);
            currentItems().setItemValue(item, value);
            return result.setInt(1);
        }
        case property::kCanAssign: return result.setInt(m_item.group == item_group::kConstants ? 0 : 1);
        case property::kNumber: return result.setInt(m_item.item);
        // For a variable this code leads to its definition; makeChild follows the same rule when a
        // path is built.
        case property::kWindow: return answerItem(result, makeDefinitionItem(m_item));
        case property::kMethod:
            // Only local variables have an instance to answer with; for other groups the common
            // handling decides.
            if (m_item.group != item_group::kLocalVariables) break;
            return answerItem(result, makeInstanceItemOf(m_item.scope));
        case property::kIndirectObject:
            // Level 0 is the variable as an item of its own, which a method hands on as an argument.
            if (argumentInt(call, 1) != 0) return answerNone(result);
            return answerItem(result, cloneItemChain());
        default: break;
    }
    handleCommonRequest(request, call, result);
}

std::unique_ptr<NotationItem> VariableItem::makeChild(int16_t code) const {
    if (code == property::kWindow) return std::make_unique<DefinitionItem>(m_item, code);
    // Without an instance for the scope, the code falls through to the base class.
    if (code == property::kMethod && m_item.group == item_group::kLocalVariables)
        if (std::unique_ptr<NotationItem> instance = makeScopeInstanceItem(m_item.scope, code)) return instance;
    return NotationItem::makeChild(code);
}

// The path holds the number and not the name, so it keeps leading to the same place when the
// variable is renamed. Removal leaves the later places alone, which keeps their paths valid too.
bool VariableItem::appendSegmentTokens(PathWriter& out) const {
    out.addNumber(SegmentKind::Number, m_item.item, flags());
    return true;
}

// The group that a property of the root leads to, or 0 when the property is none of a variable
// group.
int32_t variablesOfRootGroup(int16_t property) {
    for (const VariableGroup& group : kVariableGroups)
        if (group.property == property) return group.group;
    return 0;
}

int16_t rootGroupProperty(int32_t group) {
    // The table has a single system group, so every group that counts as system is looked up under
    // that one.
    if (item_group::isSystem(group)) group = item_group::kSystem;
    for (const VariableGroup& known : kVariableGroups)
        if (known.group == group) return known.property;
    return property::kNone;
}

bool storeObjectInField(const ItemRef& item, const Value& object) {
    // Both are needed: an object in the argument and a field declared to hold one. Otherwise the
    // field stays as it was.
    if (!object.heldObject() || currentItems().getDeclaredType(item).type != DataType::Object) return false;
    // The field itself takes the object: an assignment would reach the item that the object stands for.
    Value* field = currentItems().itemValuePointer(item, true);
    if (!field) return false;
    *field = object;
    // Acts on what the field now holds, so it has to follow the assignment.
    field->makeOwned();
    return true;
}

// Builds the chain from the root through the group to the variable. The owners are marked implicit
// because nobody named them, which lets dataReference answer under its stricter flag.
std::unique_ptr<NotationItem> makeVariableItem(const PlainItem& item) {
    std::unique_ptr<NotationItem> owner = std::make_unique<RootItem>();
    owner->setImplicit(true);
    // A group without a property at the root leaves the variable directly below the root item.
    if (const int16_t code = rootGroupProperty(item.group)) {
        owner = NotationItem::childOf(owner, code, false);
        // The group's item is a new owner with a mark of its own; the one set on the root does not
        // cover it.
        owner->setImplicit(true);
    }
    return makeItem<VariableItem>(std::move(owner), item);
}

// Entry for the methods of a variable group. True means that the result is set; false leaves the
// request to the caller.
bool answerVariablesGroup(int32_t group, int16_t method, const CallRecord& call, Value& result, GroupMembers members) {
    // Removal is handled apart because it answers a flag and no member.
    if (method == group_method::kRemove) {
        const std::optional<bool> removed = removeVariable(group, call);
        // A removal that was tried and failed is still an answer, with a false flag. Only the lack
        // of any outcome makes the method return false.
        if (removed) answerFlag(result, *removed);
        return removed.has_value();
    }
    const std::optional<int16_t> number = memberNumber(group, call, method);
    if (!number) return false;
    answerMember(call, group, *number, members, result);
    return true;
}

}  // namespace pardo::paths
