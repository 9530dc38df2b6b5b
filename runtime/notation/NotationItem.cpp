#include "runtime/notation/NotationItem.h"

#include <algorithm>
#include <vector>

#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/notation/CurrentObject.h"
#include "runtime/notation/FileClassItem.h"
#include "runtime/notation/LibraryPreferencesItem.h"
#include "runtime/notation/PathText.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/ToolbarItems.h"
#include "runtime/notation/live/DockItems.h"
#include "runtime/notation/live/StatusBarItems.h"

namespace pardo::paths {
namespace {

/// The message before the text of a path that names nothing.
constexpr TextId kPathNotFoundText{25207};

/// Marks that a notation request is being answered, for as long as one runs.
bool s_inRequest = false;

/// The items of a chain from its top down to `last`.
std::vector<const NotationItem*> chainFromTop(const NotationItem& last) {
    std::vector<const NotationItem*> chain;
    for (const NotationItem* item = &last; item; item = item->parent()) chain.push_back(item);
    std::ranges::reverse(chain);
    return chain;
}

void answerObject(Value& result, std::unique_ptr<NotationItem> item) {
    result.setObject(MaybeOwned<NotationObject>(std::move(item)));
}

}  // namespace

std::unique_ptr<NotationItem> adoptItem(std::unique_ptr<NotationObject> object) {
    auto* item = dynamic_cast<NotationItem*>(object.get());
    if (!item) return nullptr;
    (void)object.release();
    return std::unique_ptr<NotationItem>(item);
}

bool Request::prepend(int16_t code) {
    if (codes[2] != 0) return false;
    codes[2] = codes[1];
    codes[1] = codes[0];
    codes[0] = code;
    return true;
}

Request::Aligned Request::aligned(int16_t ownProperty) const {
    int last = 2;
    while (last > 0 && codes[last] == 0) --last;
    if (last == 0) return {ownProperty, codes[0]};
    return {codes[last - 1], codes[last]};
}

int CallRecord::argumentCount() const {
    return parameter.empty() ? static_cast<int>(values.size()) : parameterPartCount(parameter);
}

bool CallRecord::argument(int n, Value& out) const {
    if (n < 1 || n > argumentCount()) {
        out.setNull(DataType::Character, 0);
        return false;
    }
    if (parameter.empty()) {
        out.assignShared(values[static_cast<size_t>(n - 1)]);
        return true;
    }
    const uint8_t part = static_cast<uint8_t>(kFirstPartKind + n - 1);
    return evaluateParameterOfKind(currentItems(), scope, part, parameter, DataType::AsStored, 0, out) ==
           ErrorCode::None;
}

NotationItem::NotationItem(ItemClass itemClass, int16_t propertyCode, std::span<const int16_t> properties)
    : m_class(itemClass), m_property(propertyCode), m_properties(properties) {}

NotationItem::NotationItem(const NotationItem& other)
    : NotationObject(),
      m_class(other.m_class),
      m_property(other.m_property),
      m_properties(other.m_properties),
      m_flags(other.m_flags) {}

namespace {

/// The names that may follow a property whose object is not known before the path is used: those of the object
/// that it always gives, where there is one.
std::span<const int16_t> propertiesBelow(int16_t code) {
    if (code == property::kAllProperties) return allProperties();
    if (code == kToolbarProperty) return anyToolbarProperties();
    if (code == kStatusBarProperty) return statusBarProperties();
    if (code == kPreferencesProperty) return libraryPreferencesProperties();
    if (code == kFileDataProperty) return fileClassDataProperties();
    return commonProperties();
}

}  // namespace

PropertyItem::PropertyItem(int16_t code) : NotationItem(ItemClass::Property, code, propertiesBelow(code)) {}

void NotationItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    handleCommonRequest(request, call, result);
}

bool NotationItem::isAvailable() const {
    return !(m_property == property::kCurrentObject && !m_parent);
}

Resolution NotationItem::resolveSegment(std::unique_ptr<NotationItem> current, const ItemScope& /*scope*/) const {
    if (current && m_property != property::kNone) {
        auto child = childOf(current, m_property, true);
        if (!child) return {nullptr, ErrorCode{834}, CountedString(propertyName(m_property))};
        child->setFlags(m_flags);
        return {std::move(child)};
    }
    if (!current && m_property == property::kCurrentObject) {
        if (const NotationItem* object = currentObjectItem()) return {object->cloneItemChain()};
    }
    // A member that a group gave stands for itself, below the chain resolved before it.
    auto copy = clone();
    if (current) copy->setParent(std::move(current));
    return {std::move(copy)};
}

std::unique_ptr<NotationItem> NotationItem::makeChild(int16_t code) const {
    return std::make_unique<PropertyItem>(code);
}

bool NotationItem::appendSegmentTokens(PathWriter& out) const {
    if (m_property != property::kNone) {
        out.addNumber(SegmentKind::Property, m_property, m_flags);
        return true;
    }
    CountedString text;
    bool separator = true;
    bool escape = true;
    getName(text, separator, escape, {});
    return out.add(SegmentKind::Member, asBytes(text.view()), m_flags);
}

bool NotationItem::getName(CountedString& text, bool& separator, bool& escape, const ItemScope& scope) const {
    Value name;
    CallRecord call;
    call.scope = scope;
    const_cast<NotationItem*>(this)->sendRequest(Request{{property::kName}}, call, name);
    text = name.toText();
    separator = true;
    escape = text.view() != propertyName(m_property);
    return !text.view().empty();
}

void NotationItem::sendRequest(Request request, const CallRecord& call, Value& result) {
    currentEvaluationScope() = call.scope;
    CallRecord received = call;
    received.receiver = this;
    NotationItem* receiver = this;
    while (receiver->m_class == ItemClass::Property && receiver->m_parent && receiver->m_property != property::kNone &&
           request.prepend(receiver->m_property))
        receiver = receiver->m_parent.get();
    const bool wasInRequest = std::exchange(s_inRequest, true);
    receiver->handleRequest(request, received, result);
    s_inRequest = wasInRequest;
}

void NotationItem::handleCommonRequest(Request request, const CallRecord& call, Value& result) {
    const auto [code, asked] = request.aligned(m_property);
    switch (asked) {
        case property::kValue:
            if (code == m_property) return answerObject(result, cloneItemChain());
            break;
        case property::kName: return result.setText(propertyName(code));
        case property::kDescription: return result.setText(propertyDescriptionText(code));
        case property::kFullName: {
            const NotationItem* owner = code == m_property ? m_parent.get() : this;
            return result.setText(owner ? owner->pathTextIn(call.scope).view() : std::string_view());
        }
        case property::kMinArguments: return result.setInt(0);
        case property::kMaxArguments: return result.setInt(kAnyArgumentCount);
        case property::kAssign:
        case property::kCanAssign:
        case property::kIsContainer:
        case property::kIndirections: return result.setInt(0);
        case property::kCanUse: return result.setInt(hasProperty(code) ? 1 : 0);
        case property::kCurrentObject: return answerObject(result, cloneItemChain());
        case property::kPropertyCount: return result.setInt(static_cast<int32_t>(m_properties.size()));
        case property::kPropertyAt: {
            Value number;
            call.argument(1, number);
            const int32_t n = number.getInt();
            if (n >= 1 && static_cast<size_t>(n) <= m_properties.size())
                return answerObject(result, findChild(m_properties[static_cast<size_t>(n - 1)], false));
            break;
        }
        case property::kOwner:
            if (m_parent) return answerObject(result, m_parent->cloneItemChain());
            break;
        default: break;
    }
    result.setText("");
}

std::unique_ptr<NotationItem> NotationItem::cloneItemChain() const {
    auto copy = clone();
    if (m_parent) copy->setParent(m_parent->cloneItemChain());
    return copy;
}

std::unique_ptr<NotationItem> NotationItem::findChild(int16_t code, bool check) const {
    if (check && m_property != property::kCurrentObject && !hasProperty(code)) return nullptr;
    std::unique_ptr<NotationItem> copy = cloneItemChain();
    return childOf(copy, code, false);
}

std::unique_ptr<NotationItem> NotationItem::childOf(std::unique_ptr<NotationItem>& parent, int16_t code, bool check) {
    if (!parent) return nullptr;
    if (check && parent->m_property != property::kCurrentObject && !parent->hasProperty(code)) return nullptr;
    std::unique_ptr<NotationItem> child = parent->makeChild(code);
    if (child && !child->m_parent) child->m_parent = std::move(parent);
    return child;
}

const NotationItem* NotationItem::findByPropertyRange(int16_t lowest, int16_t highest) const {
    for (const NotationItem* item = this; item; item = item->parent())
        if (item->m_property >= lowest && item->m_property <= highest) return item;
    return nullptr;
}

bool NotationItem::hasProperty(int16_t code) const {
    return std::ranges::find(m_properties, code) != m_properties.end();
}

bool NotationItem::chainIsAvailable() const {
    for (const NotationItem* item = this; item; item = item->parent())
        if (!item->isAvailable()) return false;
    return true;
}

bool NotationItem::chainCanBeRead() const {
    for (const NotationItem* item = this; item; item = item->parent())
        if (!item->isAvailable() && item->m_class != ItemClass::ScopeObject) return false;
    return true;
}

Resolution NotationItem::resolve(const ItemScope& scope) const {
    if (chainIsAvailable()) return {cloneItemChain()};
    std::unique_ptr<NotationItem> current;
    for (const NotationItem* segment : chainFromTop(*this)) {
        Resolution step = segment->resolveSegment(std::move(current), scope);
        if (!step.item) return step;
        current = std::move(step.item);
    }
    return {std::move(current)};
}

NotationItem* NotationItem::resolvedChain(const ItemScope& scope, Failure failure) const {
    if (m_kept && m_kept->chain && m_kept->changeCount == item_places::changeCount() && m_kept->scope == scope)
        return m_kept->chain.get();
    if (!m_kept) m_kept = std::make_unique<KeptResolution>();
    m_kept->chain = (failure == Failure::Reported ? resolveWithMessage(scope) : resolve(scope)).item;
    m_kept->scope = scope;
    // Resolving may load a class and so raise the count: the resolution holds from the count it leaves.
    m_kept->changeCount = hasComputedSegments() ? 0 : item_places::changeCount();
    return m_kept->chain.get();
}

bool NotationItem::hasComputedSegments() const {
    for (const NotationItem* item = this; item; item = item->parent())
        if (item->m_class == ItemClass::IndirectSegment || item->m_class == ItemClass::ArgumentSegment) return true;
    return false;
}

Resolution NotationItem::resolveWithMessage(const ItemScope& scope) const {
    Resolution resolution = resolve(scope);
    if (!resolution.item && resolution.error != ErrorCode::None) {
        const CountedString path = pathTextIn(scope);
        const std::string_view reason = resourceText(TextId{static_cast<int16_t>(resolution.error)});
        setRuntimeError(static_cast<int32_t>(kPathNotFoundText),
                        fillMarks(resourceText(kPathNotFoundText), {path.view(), resolution.text.view(), reason}));
    }
    return resolution;
}

bool NotationItem::isBlank() const {
    return m_class == ItemClass::Property && m_property == property::kNone && !m_parent;
}

bool NotationItem::isBlankChain() const {
    for (const NotationItem* item = this; item; item = item->parent())
        if (!item->isBlank()) return false;
    return true;
}

bool NotationItem::isSame(const NotationObject& other) const {
    const auto* item = dynamic_cast<const NotationItem*>(&other);
    if (!item) return isBlank() && other.isBlank();
    if (item->m_class != m_class || item->m_property != m_property || !sameFields(*item)) return false;
    if (!m_parent || !item->m_parent) return !m_parent && !item->m_parent;
    return m_parent->isSame(*item->m_parent);
}

bool NotationItem::appendChainTokens(PathWriter& out) const {
    for (const NotationItem* item : chainFromTop(*this))
        if (!item->appendSegmentTokens(out)) return false;
    return true;
}

MemHandle NotationItem::objectPath() const {
    PathWriter out;
    return appendChainTokens(out) ? out.finish() : MemHandle();
}

CountedString NotationItem::pathTextIn(const ItemScope& scope) const {
    std::string text;
    for (const NotationItem* item : chainFromTop(*this)) {
        if (item->m_flags.implicit) continue;
        CountedString name;
        bool separator = true;
        bool escape = true;
        if (item->m_flags.byNumber) {
            Value number;
            const bool wasWriting = std::exchange(s_writingNumbers, true);
            const_cast<NotationItem*>(item)->sendRequest(Request{{property::kNumber}}, CallRecord{}, number);
            s_writingNumbers = wasWriting;
            name = number.toText();
            escape = false;
        } else {
            item->getName(name, separator, escape, scope);
        }
        if (separator && !text.empty()) text += settings().pathSeparator;
        text += escape ? escapeNameIfNeeded(name.view()) : std::string(name.view());
    }
    return CountedString(text);
}

std::unique_ptr<NotationObject> NotationItem::targetItem(const ItemScope& scope) const {
    Resolution resolved = resolveWithMessage(scope);
    if (!resolved.item) return nullptr;
    Value value;
    CallRecord call;
    call.scope = scope;
    resolved.item->sendRequest(Request{}, call, value);
    if (NotationObject* object = value.heldObject()) return object->cloneChain();
    if (ItemRef* reference = value.heldItemReference()) {
        const MaybeOwned<NotationObject> object = reference->objectFor();
        return object.get() ? object.get()->cloneChain() : nullptr;
    }
    return nullptr;
}

}  // namespace pardo::paths
