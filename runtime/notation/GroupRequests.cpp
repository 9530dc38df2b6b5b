/*
 * Gives the handlers of notation groups their shared answers and argument readers. A handler
 * passes requests it does not treat itself to answerGroupDefaults(), which splits the request into
 * a method and what is asked about it, answers from the group's table of defaults, and leaves the
 * rest to the owner's common handling. The argument helpers read from the call record by position,
 * and answers are written into the caller's result. Nothing is kept here between calls.
 */
#include "runtime/notation/GroupRequests.h"

#include <algorithm>
#include <string>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/calculation/TextScan.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/TypeConstants.h"

namespace pardo::paths {
namespace {

constexpr uint16_t kCountByteMask = 0xFF;
constexpr int kCountByteBits = 8;

bool isGroupMethod(int16_t method) {
    return method >= group_method::kFindByName && method <= group_method::kRemove;
}

/// The description text loses anything up to its first colon, as the property texts do.
std::string_view descriptionOf(TextId text) {
    // Only the first colon cuts: "a:b:c" gives "b:c", and a text without a colon is returned
    // whole.
    const std::string_view whole = resourceText(text);
    const size_t colon = whole.find(':');
    return colon == std::string_view::npos ? whole : whole.substr(colon + 1);
}

}  // namespace

void answerItem(Value& result, std::unique_ptr<NotationItem> item) {
    result.setObject(MaybeOwned<NotationObject>(std::move(item)));
}

// Sets an object value that holds no object, rather than leaving the result untouched.
void answerNone(Value& result) {
    result.setObject(MaybeOwned<NotationObject>());
}

void answerFlag(Value& result, bool flag) {
    result.setInt(flag ? 1 : 0);
}

// The tests run in order and the first that matches returns, so a new one must stand before the
// final call to the owner.
void answerGroupDefaults(NotationItem& owner, const GroupDefaults& defaults, Request request, const CallRecord& call,
                         Value& result) {
    const GroupRequest asked = GroupRequest::of(request);
    const bool method = isGroupMethod(asked.method);
    if (method && asked.asked == property::kDescription) {
        const TextId text = asked.method == group_method::kRemove ? defaults.removeDescription
                            : asked.isAdd()                       ? defaults.addDescription
                                                                  : TextId{0};
        // A method without a text of its own is not answered here but falls through to the tests
        // below.
        if (text != TextId{0}) return result.setText(descriptionOf(text));
    }
    const bool typeRequest = asked.asked >= property::kType && asked.asked <= property::kLength;
    // The finding and stepping methods answer with an object, so their subtype is the class of the
    // group's members. The range runs one past kNext.
    if (typeRequest && method && asked.method <= group_method::kNext + 1)
        return dataTypeConstant(asked.asked, DataType::Object, static_cast<uint8_t>(defaults.memberClass), 0, result);
    const bool groupTypeRequest = asked.method >= property::kType && asked.method <= property::kLength;
    if (groupTypeRequest && asked.asked == 0) return dataTypeConstant(asked.method, DataType::Object, 0, 0, result);
    if (asked.isAdd() && (asked.asked == property::kMinArguments || asked.asked == property::kMaxArguments)) {
        // The low byte holds the least count and the high byte the most; a zero high byte means
        // both are the same. For example, 0x0302 gives 2 and 3, while 2 gives 2 for both.
        const int most = defaults.addArguments >> kCountByteBits;
        const int least = defaults.addArguments < (1 << kCountByteBits) ? defaults.addArguments
                                                                        : defaults.addArguments & kCountByteMask;
        // Add methods other than kAdd take one argument more, so 0x0302 then answers 3 and 4.
        const int extra = asked.method == group_method::kAdd ? 0 : 1;
        const int count = asked.asked == property::kMinArguments ? least : (most == 0 ? least : most);
        return result.setInt(count + extra);
    }
    if (method && asked.asked == property::kCanUse)
        return answerFlag(result, std::ranges::find(defaults.supported, asked.method) != defaults.supported.end());
    owner.handleCommonRequest(request, call, result);
}

// Prefers the group segment already in the receiver's chain, so the path stays as the caller wrote
// it; otherwise a new segment is put below a copy of the owner's chain. Either way the caller owns
// the result.
std::unique_ptr<NotationItem> groupParent(const CallRecord& call, const NotationItem& owner, int16_t group) {
    if (call.receiver)
        if (const NotationItem* segment = call.receiver->findByPropertyRange(group, group))
            return segment->cloneItemChain();
    return makeItem<PropertyItem>(owner.cloneItemChain(), group);
}

// The chain is cloned because the argument value that holds the object ends with this function.
// Null when the argument is missing or holds no object.
std::unique_ptr<NotationItem> argumentItem(const CallRecord& call, int n) {
    Value argument;
    if (!call.argument(n, argument)) return nullptr;
    const NotationObject* object = argument.heldObject();
    return object ? adoptItem(object->cloneChain()) : nullptr;
}

std::string argumentText(const CallRecord& call, int n) {
    Value argument;
    call.argument(n, argument);
    return std::string(argument.toText().view());
}

int32_t argumentInt(const CallRecord& call, int n) {
    Value argument;
    call.argument(n, argument);
    return argument.getInt();
}

// Arguments come either as values, counted from 1, or as unevaluated tokens. Tokens are read as a
// reference in the call's scope, so the caller gets the item itself and not its value.
std::optional<ItemRef> argumentReference(const CallRecord& call, int n) {
    if (call.parameter.empty()) {
        if (n < 1 || n > call.argumentCount()) return std::nullopt;
        const ItemRef* held = call.values[static_cast<size_t>(n - 1)].heldItemReference();
        return held ? std::optional<ItemRef>(*held) : std::nullopt;
    }
    const std::optional<ParameterPart> part = findParameterPart(n, call.parameter);
    if (!part) return std::nullopt;
    Bytes tokens = call.parameter.subspan(part->offset, part->length);
    // A closing end token is not part of the reference and is cut off before parsing.
    if (!tokens.empty() && tokens.back() == text_scan::kEnd) tokens = tokens.first(tokens.size() - 1);
    ItemRef item = ItemRef::fromTokens(call.scope, tokens);
    if (item.isEmpty()) return std::nullopt;
    return item;
}

std::optional<PropertyRequest::Access> propertyAccess(int16_t asked) {
    switch (asked) {
        case property::kValue: return PropertyRequest::Access::Read;
        case property::kType: return PropertyRequest::Access::DataType;
        case property::kSubtype: return PropertyRequest::Access::Subtype;
        case property::kLength: return PropertyRequest::Access::Length;
        case property::kAssign: return PropertyRequest::Access::Assign;
        case property::kCanAssign: return PropertyRequest::Access::CanAssign;
        default: return std::nullopt;
    }
}

bool argumentIsSet(const CallRecord& call) {
    return argumentInt(call, 1) != 0;
}

}  // namespace pardo::paths
