#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/scope/PropertyRequest.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// The methods that groups answer, by property code.
namespace group_method {
inline constexpr int16_t kFindByName = 40;
inline constexpr int16_t kFindByNumber = 41;
inline constexpr int16_t kFirst = 42;
inline constexpr int16_t kAdd = 44;
inline constexpr int16_t kAddBefore = 45;
inline constexpr int16_t kAddAfter = 46;
inline constexpr int16_t kNext = 47;
inline constexpr int16_t kPrevious = 48;
inline constexpr int16_t kRemove = 49;
/// Sends a message to every member that is an object.
inline constexpr int16_t kSendToObjects = 830;
}  // namespace group_method

/// A request to a group of an object arrives at the object as (group, method, question).
struct GroupRequest {
    int16_t group = 0;
    int16_t method = 0;
    int16_t asked = 0;

    static GroupRequest of(Request request) { return {request.codes[0], request.codes[1], request.codes[2]}; }
    bool isAdd() const { return method >= group_method::kAdd && method <= group_method::kAddAfter; }
    /// The argument at which the add methods' own arguments start: 45 and 46 take the member first.
    int firstAddArgument() const { return method == group_method::kAdd ? 1 : 2; }
};

/// What a group says of its methods when no handler of its own does.
struct GroupDefaults {
    /// The item class of its members.
    ItemClass memberClass = ItemClass::Property;
    /// The least (low byte) and greatest (high byte) argument count of the add methods.
    uint16_t addArguments = 0;
    /// The group methods that it supports.
    std::span<const int16_t> supported;
    TextId addDescription{0};
    TextId removeDescription{0};
};

/// Answers descriptions, types, argument counts and whether the methods can be used; the rest is the common answer.
void answerGroupDefaults(NotationItem& owner, const GroupDefaults& defaults, Request request, const CallRecord& call,
                         Value& result);

/// The item through which a group's members hang below its owner: the receiver's own segment of the group when it
/// has one, else a new group item below a copy of the owner's chain.
std::unique_ptr<NotationItem> groupParent(const CallRecord& call, const NotationItem& owner, int16_t group);

/// A member of a group as an object value; an empty object value for none.
void answerItem(Value& result, std::unique_ptr<NotationItem> item);
void answerNone(Value& result);
void answerFlag(Value& result, bool flag);

/// A copy of the notation item that an argument holds as an object value, or null.
std::unique_ptr<NotationItem> argumentItem(const CallRecord& call, int n);
/// The argument as text.
std::string argumentText(const CallRecord& call, int n);
int32_t argumentInt(const CallRecord& call, int n);
/// The item that an argument names: the one reference that its calculation consists of, or the reference an
/// evaluated argument holds. Nothing for any other argument.
std::optional<ItemRef> argumentReference(const CallRecord& call, int n);
/// Argument 1 is not 0.
bool argumentIsSet(const CallRecord& call);

/// How a view's attribute dispatcher is asked for a sub-request: a read, a type, an assignment or whether one can be
/// made; nothing for another sub-request.
std::optional<PropertyRequest::Access> propertyAccess(int16_t asked);

/// The argument's item when it is of the class; null otherwise.
template <class Item>
std::unique_ptr<Item> argumentOfClass(const CallRecord& call, int n) {
    std::unique_ptr<NotationItem> item = argumentItem(call, n);
    if (!dynamic_cast<Item*>(item.get())) return nullptr;
    return std::unique_ptr<Item>(static_cast<Item*>(item.release()));
}

}  // namespace pardo::paths
