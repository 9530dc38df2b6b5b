#include "runtime/notation/live/LiveDispatchers.h"

#include <algorithm>
#include <span>
#include <string>

#include "runtime/foundation/values/Constants.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/TypeConstants.h"

namespace pardo::paths {
namespace {

/// The longest title that a window shows or keeps.
constexpr int32_t kTitleLength = 255;

/// What a property needs of a field's object on show: nothing, the object to be set (without one the assignment
/// passes on and the property cannot be set), or the object for every request (without one each passes on).
enum class Needs : uint8_t { Nothing, ObjectToSet, Object };

/// One property of an object: how it is read, how it is set (none when it cannot be) and whether it can be set now
/// (none when that is whenever it has a setter). A setter answers whether it took the value.
template <class Object>
struct Attribute {
    int16_t property = 0;
    void (*get)(Object&, Value&) = nullptr;
    bool (*set)(Object&, const Value&) = nullptr;
    bool (*canSet)(const Object&) = nullptr;
    DataType type = DataType::Integer;
    int32_t length = 0;
    uint8_t subtype = kNoSubtype;
    Needs needs = Needs::Nothing;
};

/// A window is always on show; a background object has no object of its own.
bool hasObject(const LiveWindow&) {
    return true;
}
bool hasObject(const LiveField& field) {
    return field.isOnShow();
}

/// The requests of the properties of a table: get (0), the type constants (4 to 6), set (9) and can-set (10).
/// False for a property that the table lacks, a request that it does not take or an extra argument.
template <class Object>
bool dispatch(std::span<const Attribute<Object>> table, const PropertySet& answered, Object& object, Request request,
              const CallRecord& call, Value& result) {
    const auto [property, asked, extra] = request.codes;
    if (extra != 0 || !answered.contains(property)) return false;
    const auto entry = std::ranges::find(table, property, &Attribute<Object>::property);
    if (entry == table.end()) return false;
    const bool present = hasObject(object);
    if (entry->needs == Needs::Object && !present) return false;
    const bool settable = present || entry->needs != Needs::ObjectToSet;
    switch (asked) {
        case property::kValue: entry->get(object, result); return true;
        case property::kType:
        case property::kSubtype:
        case property::kLength:
            dataTypeConstant(asked, entry->type, entry->subtype, entry->length, result);
            return true;
        case property::kAssign: {
            if (!entry->set || !settable) return false;
            Value argument;
            call.argument(1, argument);
            result.setInt(entry->set(object, argument) ? 1 : 0);
            return true;
        }
        case property::kCanAssign: {
            const bool can = entry->set && settable && (!entry->canSet || entry->canSet(object));
            result.setInt(can ? 1 : 0);
            return true;
        }
        default: return false;
    }
}

/// The box measure that an edge property names.
int32_t measure(const LiveBox& box, int16_t property) {
    switch (static_cast<LiveEdge>(property)) {
        case LiveEdge::Top: return box.top;
        case LiveEdge::Left: return box.left;
        case LiveEdge::Height: return box.height;
        case LiveEdge::Width: return box.width;
    }
    return 0;
}

template <class Object, int16_t kProperty>
void getEdge(Object& object, Value& result) {
    result.setInt(measure(object.box(), kProperty));
}

template <class Object, int16_t kProperty>
bool setEdge(Object& object, const Value& value) {
    return object.setEdge(static_cast<LiveEdge>(kProperty), value.getInt());
}

template <class Object, int16_t kProperty>
constexpr Attribute<Object> edgeAttribute(bool (*canSet)(const Object&) = nullptr) {
    return {kProperty, getEdge<Object, kProperty>, setEdge<Object, kProperty>, canSet};
}

// The window's properties.

/// The item class of a method, the only kind of object that a window keeps as its method reference.
constexpr uint8_t kMethodSubtype = static_cast<uint8_t>(ItemClass::ClassMethod);

/// Keeps a method item, or forgets the one kept for an empty object; anything else is refused.
bool keepMethod(LiveWindow& window, const Value& value) {
    const NotationObject* object = value.heldObject();
    if (!object || object->isBlankChain()) {
        window.keepMethod(nullptr);
        return true;
    }
    const auto* item = dynamic_cast<const NotationItem*>(object);
    if (!item || item->itemClass() != ItemClass::ClassMethod) return false;
    window.keepMethod(item->cloneChain());
    return true;
}

template <int16_t kProperty, bool kVertical>
constexpr Attribute<LiveWindow> splitAttribute() {
    return {kProperty, [](LiveWindow& w, Value& r) { r.setInt(w.splitPosition(kVertical)); },
            [](LiveWindow& w, const Value& v) { return w.setSplitPosition(kVertical, v.getInt()); }};
}

template <int16_t kProperty, bool kVertical>
constexpr Attribute<LiveWindow> scrollAttribute() {
    return {kProperty, [](LiveWindow& w, Value& r) { r.setInt(w.scrollPosition(kVertical)); },
            [](LiveWindow& w, const Value& v) {
                w.scrollTo(kVertical, v.getInt());
                return true;
            }};
}

/// The constants of the toolbar's edges: each one's value is its position, 0 for none.
constexpr ConstantRange kToolbarPositions{449, 454};

void getToolbarPosition(LiveWindow& window, Value& result) {
    const std::optional<int> constant = findConstantByValue(kToolbarPositions, window.toolbarPosition());
    result.setText(constant ? constantNameOf(*constant) : std::string_view());
}

bool sizeCanBeSet(const LiveWindow& window) {
    return !window.drawsOwnFrame();
}

constexpr Attribute<LiveWindow> kWindowAttributes[] = {
    {property::kName, [](LiveWindow& w, Value& r) { r.setText(w.className()); }},
    {400, [](LiveWindow& w, Value& r) { r.setText(w.title()); },
     [](LiveWindow& w, const Value& v) {
         w.setTitle(v.toText().view());
         return true;
     },
     nullptr, DataType::Character, kTitleLength},
    edgeAttribute<LiveWindow, 401>(),
    edgeAttribute<LiveWindow, 402>(),
    edgeAttribute<LiveWindow, 403>(sizeCanBeSet),
    edgeAttribute<LiveWindow, 404>(sizeCanBeSet),
    {427, [](LiveWindow& w, Value& r) { r.setInt(w.drawsOwnFrame() ? 1 : 0); }},
    {509, [](LiveWindow& w, Value& r) { r.setInt(w.userValue()); },
     [](LiveWindow& w, const Value& v) {
         w.setUserValue(v.getInt());
         return true;
     }},
    {104,
     [](LiveWindow& w, Value& r) {
         const NotationObject* method = w.keptMethod();
         if (!method) return answerNone(r);
         answerItem(r, adoptItem(method->cloneChain()));
     },
     keepMethod, nullptr, DataType::Object, 0, kMethodSubtype},
    {154, [](LiveWindow& w, Value& r) { r = Value::ofBinary(w.classData().bytes()); }, nullptr, nullptr,
     DataType::Binary},
    {811, [](LiveWindow& w, Value& r) { r.setInt(w.hasMenuBar() ? 1 : 0); },
     [](LiveWindow& w, const Value& v) {
         w.setMenuBar(v.getInt() != 0);
         return true;
     }},
    {653, getToolbarPosition, [](LiveWindow& w, const Value& v) { return w.setToolbarPosition(v.getInt()); }, nullptr,
     DataType::Character},
    splitAttribute<428, false>(),
    splitAttribute<429, true>(),
    scrollAttribute<498, false>(),
    scrollAttribute<499, true>(),
};

// A field's properties.

/// The numbers of a table's properties.
template <class Object, size_t N>
constexpr PropertySet propertiesOf(const Attribute<Object> (&table)[N]) {
    std::array<int16_t, N> numbers{};
    for (size_t i = 0; i < N; ++i) numbers[i] = table[i].property;
    return PropertySet(numbers);
}

constexpr PropertySet kWindowAnswers = propertiesOf(kWindowAttributes);

/// Reads as the height and changes nothing.
constexpr int16_t kHeightAlias = 439;

/// The constants of the drag kinds that the notation gives a field; each one's value is its kind.
constexpr ConstantRange kDragKinds{331, 334};

/// A field in a grid keeps its kind and the assignment still answers yes; a value that names no kind answers no.
bool setDragKind(LiveField& field, const Value& value) {
    const std::optional<int32_t> kind = value.constantValue(kDragKinds);
    if (!kind) return false;
    (void)field.setDragKind(*kind);
    return true;
}

constexpr Attribute<LiveField> kFieldAttributes[] = {
    {property::kName, [](LiveField& f, Value& r) { r.setText(f.name()); }},
    {440, [](LiveField& f, Value& r) { r.setInt(f.isBackground() ? 0 : f.number()); }},
    {442, [](LiveField& f, Value& r) { r.setInt(f.isBackground() ? 1 : 0); }},
    edgeAttribute<LiveField, 401>(),
    edgeAttribute<LiveField, 402>(),
    edgeAttribute<LiveField, 403>(),
    edgeAttribute<LiveField, 404>(),
    {kHeightAlias, [](LiveField& f, Value& r) { r.setInt(f.box().height); }},
    {446, [](LiveField& f, Value& r) { r.setInt(f.isVisible() ? 1 : 0); },
     [](LiveField& f, const Value& v) {
         const bool shown = v.getInt() != 0;
         if (shown != f.isVisible()) f.setVisible(shown);
         return true;
     },
     nullptr, DataType::Integer, 0, kNoSubtype, Needs::ObjectToSet},
    {506, [](LiveField& f, Value& r) { r.setInt(f.isEnabled() ? 1 : 0); },
     [](LiveField& f, const Value& v) {
         const bool enabled = v.getInt() != 0;
         if (enabled != f.isEnabled()) f.setEnabled(enabled);
         return true;
     },
     nullptr, DataType::Integer, 0, kNoSubtype, Needs::ObjectToSet},
    {505, [](LiveField& f, Value& r) { r.setInt(f.isCurrent() ? 1 : 0); }},
    {508, [](LiveField& f, Value& r) { r.setConstantOrInt(kDragKinds, f.dragKind()); }, setDragKind, nullptr,
     DataType::Integer, 0, kNoSubtype, Needs::Object},
    {509, [](LiveField& f, Value& r) { r.setInt(f.userValue()); },
     [](LiveField& f, const Value& v) {
         f.setUserValue(v.getInt());
         return true;
     },
     nullptr, DataType::Integer, 0, kNoSubtype, Needs::Object},
};

constexpr PropertySet kFieldAnswers = propertiesOf(kFieldAttributes);

/// The requests that the definitions of classes and fields answer.
constexpr PropertyRequest::Access kDefinitionAccesses[] = {
    PropertyRequest::Access::Read,   PropertyRequest::Access::DataType, PropertyRequest::Access::Subtype,
    PropertyRequest::Access::Length, PropertyRequest::Access::Assign,   PropertyRequest::Access::CanAssign};

template <class Object>
bool dispatchToDefinition(Object& object, const PropertySet& properties, Request request, const CallRecord& call,
                          Value& result, bool (Object::*answer)(PropertyRequest&)) {
    return dispatchToDefinition(properties, request, call, result,
                                [&](PropertyRequest& definition) { return (object.*answer)(definition); });
}

}  // namespace

std::optional<PropertyRequest> definitionRequest(const PropertySet& properties, Request request, const CallRecord& call,
                                                 Value& result) {
    const auto [property, asked, extra] = request.codes;
    if (extra != 0 || !properties.contains(property)) return std::nullopt;
    const auto access = static_cast<PropertyRequest::Access>(asked);
    if (std::ranges::find(kDefinitionAccesses, access) == std::end(kDefinitionAccesses)) return std::nullopt;
    const bool lends = access == PropertyRequest::Access::Assign && call.parameter.empty() && !call.values.empty();
    return PropertyRequest{property, access, lends ? &call.values[0] : nullptr, &result};
}

bool dispatchWindowAttribute(LiveWindow& window, const PropertySet& properties, Request request, const CallRecord& call,
                             Value& result) {
    return dispatch<LiveWindow>(kWindowAttributes, kWindowAnswers, window, request, call, result) ||
           dispatchToDefinition(window, properties, request, call, result, &LiveWindow::classAttribute);
}

bool dispatchFieldAttribute(LiveField& field, const PropertySet& properties, Request request, const CallRecord& call,
                            Value& result) {
    return dispatch<LiveField>(kFieldAttributes, kFieldAnswers, field, request, call, result) ||
           dispatchToDefinition(field, properties, request, call, result, &LiveField::definitionAttribute);
}

bool answerNumberAndUse(Request request, int32_t number, Value& result) {
    const auto [first, second, third] = request.codes;
    if (third != 0) return false;
    if ((first == property::kOwner || first == property::kNumber) && second == property::kCanUse) {
        result.setInt(1);
        return true;
    }
    if (first == property::kNumber && second == 0) {
        result.setInt(number);
        return true;
    }
    return false;
}

}  // namespace pardo::paths
