#include "runtime/notation/VariableItem.h"

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/values/Constants.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RootItem.h"
#include "runtime/notation/TypeConstants.h"

namespace pardo::paths {
namespace {

/// A variable takes at most two arguments: the column and the line of a list cell.
constexpr int32_t kMostArguments = 2;
constexpr int16_t kFirstMember = 42;
constexpr int16_t kNextMember = 47;
constexpr std::string_view kNoName = "#???";
/// The most variables a group can hold.
constexpr int16_t kLastItemNumber = INT16_MAX;

/// The properties of a list that a variable holding one answers.
namespace list_property {
constexpr int16_t kLineCount = 620;
constexpr int16_t kMaxLines = 621;
constexpr int16_t kCurrentLine = 622;
constexpr int16_t kColumnCount = 623;
constexpr int16_t kNotVariableRows = 625;
}  // namespace list_property

/// The answer of the list to a read (0), an assignment (9) or the question whether it can be assigned (10);
/// none for another request.
std::optional<int32_t> listPropertyAnswer(ListValue& list, int16_t code, int16_t asked, const CallRecord& call) {
    using namespace list_property;
    const bool assignable = code == kMaxLines || code == kCurrentLine;
    if (asked == property::kCanAssign) return assignable ? 1 : 0;
    if (asked == property::kAssign) {
        if (!assignable) return std::nullopt;
        Value argument;
        call.argument(1, argument);
        if (code == kCurrentLine) return list.setCurrentLine(argument.getInt()) == ErrorCode::None ? 1 : 0;
        list.setMaxLines(argument.getInt());
        return 1;
    }
    if (asked != property::kValue) return std::nullopt;
    switch (code) {
        case kLineCount: return list.rowCount();
        case kMaxLines: return list.maxLines();
        case kCurrentLine: return list.currentLine();
        case kColumnCount: return list.columnCount();
        case kNotVariableRows: return list.storageKind() != ListKind::Variable ? 1 : 0;
        default: return std::nullopt;
    }
}

bool exists(const ItemRef& item) {
    return item.itemNumber() >= 1 && itemNames().getItemName(item).view() != kNoName;
}

/// The root's groups of the variables that the caller's scope sees.
struct VariableGroup {
    int16_t property;
    int32_t group;
};
constexpr VariableGroup kVariableGroups[] = {
    {71, item_group::kConstants},       {72, item_group::kSystem},          {106, item_group::kLibraryVariables},
    {146, item_group::kClassVariables}, {491, item_group::kLocalVariables},
};

/// The member, with a copy of the group's chain above it.
void answerMember(const CallRecord& call, int32_t group, int16_t number, Value& result) {
    const PlainItem plain{call.scope, group, number};
    std::unique_ptr<NotationItem> parent;
    if (call.receiver)
        if (const NotationItem* owner = call.receiver->findByPropertyRange(call.groupProperty, call.groupProperty))
            parent = owner->cloneItemChain();
    result.setObject(MaybeOwned<NotationObject>(makeItem<VariableItem>(std::move(parent), plain)));
}

std::optional<int16_t> memberNumber(int32_t group, const CallRecord& call, int16_t method) {
    Value argument;
    call.argument(1, argument);
    switch (method) {
        case property::kFindByName: {
            CountedString scratch;
            const NameOptions options{.constants = group == item_group::kConstants};
            const auto found = itemNames().findItemByName(call.scope, argument.peekText(scratch), options);
            if (found && found->groupCode() == group) return found->itemNumber();
            return std::nullopt;
        }
        case property::kMemberAt: {
            const int32_t n = argument.getInt();
            if (n < 1 || n > kLastItemNumber || !exists(ItemRef(call.scope, group, static_cast<int16_t>(n))))
                return std::nullopt;
            return static_cast<int16_t>(n);
        }
        case kFirstMember: return exists(ItemRef(call.scope, group, 1)) ? std::optional<int16_t>(1) : std::nullopt;
        case kNextMember: {
            const NotationObject* object = argument.heldObject();
            const auto* variable = dynamic_cast<const VariableItem*>(object);
            if (!variable || variable->item().group != group || variable->item().item >= kLastItemNumber)
                return std::nullopt;
            const auto next = static_cast<int16_t>(variable->item().item + 1);
            return exists(ItemRef(call.scope, group, next)) ? std::optional<int16_t>(next) : std::nullopt;
        }
        default: return std::nullopt;
    }
}

}  // namespace

VariableItem::VariableItem(const PlainItem& item, int16_t propertyCode)
    : NotationItem(ItemClass::Variable, propertyCode, allProperties()), m_item(item) {}

bool VariableItem::sameFields(const NotationItem& other) const {
    return reference().sameItem(static_cast<const VariableItem&>(other).reference());
}

std::optional<PlainItem> VariableItem::dataReference(ResolveFlags flags, const ItemScope& /*scope*/) const {
    if (m_item.item < 1) return std::nullopt;
    if (flags.second)
        for (const NotationItem* owner = parent(); owner; owner = owner->parent())
            if (!owner->flags().implicit) return std::nullopt;
    return m_item;
}

ListValue* VariableItem::heldList(bool forChange) const {
    Value* value = currentItems().itemValuePointer(currentItems().resolveIndirectItem(reference()), forChange);
    return value ? value->heldList() : nullptr;
}

void VariableItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (request.codes[0] >= list_property::kLineCount && request.codes[0] <= list_property::kNotVariableRows &&
        request.codes[2] == 0)
        if (ListValue* list = heldList(request.codes[1] == property::kAssign))
            if (const auto answer = listPropertyAnswer(*list, request.codes[0], request.codes[1], call))
                return result.setInt(*answer);
    if (request.codes[1] != 0) return handleCommonRequest(request, call, result);
    const ItemRef item = reference();
    switch (request.codes[0]) {
        case property::kValue:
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
        default: break;
    }
    handleCommonRequest(request, call, result);
}

bool VariableItem::appendSegmentTokens(PathWriter& out) const {
    out.addNumber(SegmentKind::Number, m_item.item, flags());
    return true;
}

int32_t variablesOfRootGroup(int16_t property) {
    for (const VariableGroup& group : kVariableGroups)
        if (group.property == property) return group.group;
    return 0;
}

int16_t rootGroupProperty(int32_t group) {
    if (item_group::isSystem(group)) group = item_group::kSystem;
    for (const VariableGroup& known : kVariableGroups)
        if (known.group == group) return known.property;
    return property::kNone;
}

std::unique_ptr<NotationItem> makeVariableItem(const PlainItem& item) {
    std::unique_ptr<NotationItem> owner = std::make_unique<RootItem>();
    owner->setImplicit(true);
    if (const int16_t code = rootGroupProperty(item.group)) {
        owner = NotationItem::childOf(owner, code, false);
        owner->setImplicit(true);
    }
    return makeItem<VariableItem>(std::move(owner), item);
}

bool answerVariablesGroup(int32_t group, int16_t method, const CallRecord& call, Value& result) {
    const std::optional<int16_t> number = memberNumber(group, call, method);
    if (!number) return false;
    answerMember(call, group, *number, result);
    return true;
}

}  // namespace pardo::paths
