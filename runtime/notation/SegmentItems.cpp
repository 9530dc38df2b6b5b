#include "runtime/notation/SegmentItems.h"

#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/notation/MemberLookup.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RootItem.h"
#include "runtime/notation/TypeConstants.h"

namespace pardo::paths {
namespace {

constexpr TextId kValueItemName{25131};
constexpr int32_t kValueItemLength = 10000000;
constexpr ErrorCode kNoSuchName{835};
constexpr ErrorCode kNoSuchNumber{836};

}  // namespace

NameSegmentItem::NameSegmentItem(std::string_view name)
    : NotationItem(ItemClass::NameSegment, property::kNone, fullPropertyList), m_name(name) {}

bool NameSegmentItem::sameFields(const NotationItem& other) const {
    return static_cast<const NameSegmentItem&>(other).m_name == m_name;
}

void NameSegmentItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (request.codes[0] == property::kName && request.codes[1] == 0) return result.setText(m_name);
    handleCommonRequest(request, call, result);
}

Resolution NameSegmentItem::resolveSegment(std::unique_ptr<NotationItem> current, const ItemScope& scope) const {
    if (!current) {
        if (isRootName(m_name)) {
            auto root = std::make_unique<RootItem>();
            root->setFlags(flags());
            return {std::move(root)};
        }
        current = std::make_unique<RootItem>();
        current->setImplicit(true);
    }
    auto found = findMemberByName(current, scope, m_name, {});
    if (!found) return {nullptr, kNoSuchName, CountedString(m_name)};
    if (flags().implicit) found->setImplicit(true);
    return {std::move(found)};
}

bool NameSegmentItem::appendSegmentTokens(PathWriter& out) const {
    return out.add(SegmentKind::Literal, asBytes(m_name), flags());
}

NumberSegmentItem::NumberSegmentItem(int32_t number)
    : NotationItem(ItemClass::NumberSegment, property::kNone, fullPropertyList), m_number(number) {
    setByNumber(true);
}

bool NumberSegmentItem::sameFields(const NotationItem& other) const {
    return static_cast<const NumberSegmentItem&>(other).m_number == m_number;
}

void NumberSegmentItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (request.codes[1] == 0 && request.codes[0] == property::kName) return result.setText(intToText(m_number).view());
    if (request.codes[1] == 0 && request.codes[0] == property::kNumber) return result.setInt(m_number);
    handleCommonRequest(request, call, result);
}

bool NumberSegmentItem::getName(CountedString& text, bool& separator, bool& escape, const ItemScope& scope) const {
    const NotationItem* above = parent();
    if (!flags().byNumber && above && !above->hasComputedSegments()) {
        const Resolution owner = above->resolveChain(scope);
        if (owner.item)
            if (const auto member = askForMember(*owner.item, scope, property::kMemberAt, Value::ofInt(m_number)))
                return member->getName(text, separator, escape, scope);
    }
    return NotationItem::getName(text, separator, escape, scope);
}

Resolution NumberSegmentItem::resolveSegment(std::unique_ptr<NotationItem> current, const ItemScope& scope) const {
    if (!current) return {};
    auto member = askForMember(*current, scope, property::kMemberAt, Value::ofInt(m_number));
    if (!member) return {nullptr, kNoSuchNumber, intToText(m_number)};
    member->setByNumber(flags().byNumber);
    return {std::move(member)};
}

bool NumberSegmentItem::appendSegmentTokens(PathWriter& out) const {
    out.addNumber(SegmentKind::Number, m_number, flags());
    return true;
}

ArgumentSegmentItem::ArgumentSegmentItem(Bytes arguments)
    : NotationItem(ItemClass::ArgumentSegment, property::kNone, fullPropertyList), m_arguments(asText(arguments)) {}

bool ArgumentSegmentItem::sameFields(const NotationItem& other) const {
    return static_cast<const ArgumentSegmentItem&>(other).m_arguments == m_arguments;
}

void ArgumentSegmentItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (request.codes[0] != property::kName || request.codes[1] != 0) return handleCommonRequest(request, call, result);
    MemHandle text;
    detokenizeParameter(call.scope, kindByte(ParameterKind::CalculationList), arguments(), text);
    std::string shown = "(";
    shown += text.text();
    shown += ')';
    result.setText(shown);
}

Resolution ArgumentSegmentItem::resolveSegment(std::unique_ptr<NotationItem> current, const ItemScope& scope) const {
    if (!current) return {};
    CallRecord call;
    call.scope = scope;
    call.parameter = arguments();
    Value answer;
    current->sendRequest(Request{}, call, answer);
    if (answer.type() != DataType::Object) return {makeItem<ValueItem>(nullptr, answer)};
    NotationObject* object = answer.heldObject();
    auto item = object ? adoptItem(object->cloneChain()) : nullptr;
    if (!item) return {std::make_unique<PropertyItem>(property::kNone)};
    return {std::move(item)};
}

bool ArgumentSegmentItem::appendSegmentTokens(PathWriter& out) const {
    return out.add(SegmentKind::Arguments, arguments(), flags());
}

bool ArgumentSegmentItem::getName(CountedString& text, bool& separator, bool& escape, const ItemScope& scope) const {
    NotationItem::getName(text, separator, escape, scope);
    separator = false;
    escape = false;
    return true;
}

ValueItem::ValueItem(const Value& value) : NotationItem(ItemClass::ValueItem, property::kNone, {}), m_value(value) {
    m_value.makeOwned();
}

ValueItem::ValueItem(const ValueItem& other) : NotationItem(other), m_value(other.m_value) {
    m_value.makeOwned();
}

bool ValueItem::sameFields(const NotationItem& other) const {
    return static_cast<const ValueItem&>(other).m_value.compare(m_value) == 0;
}

void ValueItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (request.codes[1] != 0) return handleCommonRequest(request, call, result);
    switch (request.codes[0]) {
        case property::kValue: result = m_value; return;
        case property::kName: return result.setText(resourceText(kValueItemName));
        case property::kDescription: return result.setText("");
        case property::kType:
        case property::kSubtype:
        case property::kLength:
            return dataTypeConstant(request.codes[0], m_value.type(), m_value.subtype(), kValueItemLength, result);
        case property::kAssign:
            call.argument(1, m_value);
            m_value.makeOwned();
            return result.setInt(1);
        case property::kCanAssign: return result.setInt(1);
        default: return handleCommonRequest(request, call, result);
    }
}

}  // namespace pardo::paths
