#pragma once

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// A variable, field or constant, named by its scope, group code and item number. Its value is the item's own.
class VariableItem final : public NotationItem {
public:
    VariableItem(const PlainItem& item, int16_t propertyCode = property::kNone);
    const PlainItem& item() const { return m_item; }
    std::optional<int32_t> referenceNumber() const override { return m_item.item; }
    void setReferenceNumber(int32_t number) override { m_item.item = static_cast<int16_t>(number); }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<VariableItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;
    /// Property 19 is the variable's definition.
    std::unique_ptr<NotationItem> makeChild(int16_t code) const override;
    std::optional<PlainItem> dataReference(ResolveFlags flags, const ItemScope& scope) const override;

private:
    ItemRef reference() const { return ItemRef(m_item); }
    /// Answers for the list that the variable holds: its properties, and its cells by reference or by the two
    /// arguments of the value. False for a variable that holds none, or another request.
    bool answerAsList(Request request, const CallRecord& call, Value& result);
    /// Property 17 with an assignment or a test: the variable's own field as a holder of objects.
    bool answerAsObjectField(Request request, const CallRecord& call, Value& result) const;

    PlainItem m_item;
};

/// Stores the object that the value holds into the item's own field when that field is of the object type; false
/// for any other item or value.
bool storeObjectInField(const ItemRef& item, const Value& object);

/// A variable item below the root's group of its variables, both implicit, so that it writes itself as the
/// plain reference does; a group that the root lacks leaves it below the root alone.
std::unique_ptr<NotationItem> makeVariableItem(const PlainItem& item);

/// The root's property for the variables of a group code; 0 for none.
int16_t rootGroupProperty(int32_t group);
/// The group code of the variables of a root property; 0 for none.
int32_t variablesOfRootGroup(int16_t property);

/// Whether the names of the scope's library are compared without case.
bool namesIgnoreCase(const ItemScope& scope);
/// Defines a variable of the name and type in the first unnamed place of the definitions; its number, or nothing when
/// the name is empty or taken or the definitions are full.
std::optional<int16_t> addNamedDefinition(DefinitionList& definitions, std::string_view name, const TypeDesc& type,
                                          bool ignoreCase);
/// The type that the add methods' arguments from `first` on give: a data type constant, its subtype and a length
/// (character and binary) or a display format (dates). Character without them.
TypeDesc typeOfAddArguments(const CallRecord& call, int first);

/// What the members of a group of variables stand for: the variables, or their definitions.
enum class GroupMembers { Variables, Definitions };

/// Answers the group methods of the variables of one group code, seen from the caller's scope: by name (40), by
/// number (41), the first (42), the one after another (47); and, for the variables of a library or class, they add
/// (44 to 46) and remove (49) variables.
bool answerVariablesGroup(int32_t group, int16_t method, const CallRecord& call, Value& result,
                          GroupMembers members = GroupMembers::Variables);

}  // namespace pardo::paths
