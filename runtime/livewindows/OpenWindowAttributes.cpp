#include "runtime/livewindows/OpenWindowAttributes.h"

#include <algorithm>

#include "runtime/fields/FieldColours.h"
#include "runtime/foundation/system/AttrValue.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/widgets/attributes/ClassAttributes.h"
#include "runtime/widgets/attributes/FieldAttributes.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo::live_windows {
namespace {

/// The attribute kind of a field's colour property; none for any other property.
std::optional<AttrValue::Kind> colourKindOf(int32_t property) {
    switch (property) {
        case 416: return AttrValue::Kind::BackColour;
        case 464: return AttrValue::Kind::ForeColour;
        case 720: return AttrValue::Kind::Colour12;
        case 721: return AttrValue::Kind::Colour13;
        default: return std::nullopt;
    }
}

/// Whether a colour number is one that a class's item takes as well: a palette or a system colour.
bool isItemColour(int32_t number) {
    constexpr int32_t kLastPaletteColour = 272, kLastSystemColour = 2016;
    const bool palette = number >= 0 && number <= kLastPaletteColour;
    const bool system = number >= field_colour::kFirstSystem && number <= kLastSystemColour;
    return palette || system;
}

/// A field of an open window takes, besides the colours of isItemColour(), its default colour, which a class's item
/// refuses; any other number is refused. The request assigns a colour of that kind a number that an item refuses.
bool assignOpenFieldColour(ItemList& items, PropertyRequest& request, AttrValue::Kind kind) {
    const int32_t number = request.argument->getInt();
    request.result->setInt(0);
    if (number != field_colour::kDefault) return true;
    Value applies;
    PropertyRequest asked{request.property, PropertyRequest::Access::CanAssign, nullptr, &applies};
    if (!fieldDefinitionAttribute(items, asked) || applies.getInt() != 1) return true;
    // The definition keeps a colour number as its slot, one below it.
    items.setStyleAttribute(AttrValue(kind, static_cast<uint32_t>(number - 1)));
    request.result->setInt(1);
    return true;
}

}  // namespace

paths::LiveBox boxOf(const ScreenRect& rect, int topOffset) {
    return {rect.top - topOffset, rect.left, rect.height(), rect.width()};
}

std::optional<ScreenRect> withEdge(ScreenRect rect, paths::LiveEdge edge, int value) {
    using paths::LiveEdge;
    switch (edge) {
        case LiveEdge::Top: return ScreenRect::ofSize(rect.left, value, rect.width(), rect.height());
        case LiveEdge::Left: return ScreenRect::ofSize(value, rect.top, rect.width(), rect.height());
        case LiveEdge::Height:
            if (value <= 0) return std::nullopt;
            return ScreenRect::ofSize(rect.left, rect.top, rect.width(), value);
        case LiveEdge::Width:
            if (value <= 0) return std::nullopt;
            return ScreenRect::ofSize(rect.left, rect.top, value, rect.height());
    }
    return std::nullopt;
}

bool takenAssignment(const PropertyRequest& request) {
    return request.access == PropertyRequest::Access::Assign && request.result->getInt() == 1;
}

void takeClassColours(WindowInstance& window, ItemList& items) {
    if (const Rgb fore = items.getClassColour(false); fore != AttrValue::kNoColour) window.setForeground(fore, 0);
    if (const Rgb back = items.getClassColour(true); back != AttrValue::kNoColour)
        window.setBackground(back, items.getClassWord13());
    window.invalidate(true, true);
}

bool openWindowAttribute(ItemList& items, PropertyRequest& request) {
    if (request.access == PropertyRequest::Access::Assign)
        if (const std::optional<AttrValue::Kind> kind = colourKindOf(request.property);
            kind && request.argument && !isItemColour(request.argument->getInt()))
            return assignOpenFieldColour(items, request, *kind);
    return fieldDefinitionAttribute(items, request);
}

bool openWindowClassAttribute(ItemList& items, PropertyRequest& request) {
    constexpr int32_t kBackgroundPattern = 417, kLastPattern = 15;
    // The class's style and options show what the window was made with: an open window only reads them.
    constexpr int32_t kReadOnly[] = {405, 406, 407, 408, 409, 410, 424, 426};
    // The option bits of the style word, which a window gives as 1 or 0 where its class gives yes or no.
    constexpr int32_t kOptionBits[] = {406, 407, 408, 424, 426};
    if (std::ranges::find(kReadOnly, request.property) != std::end(kReadOnly)) {
        if (request.access == PropertyRequest::Access::Assign) return false;
        if (request.access == PropertyRequest::Access::CanAssign) {
            request.result->setInt(0);
            return true;
        }
    }
    if (request.access == PropertyRequest::Access::Read &&
        std::ranges::find(kOptionBits, request.property) != std::end(kOptionBits)) {
        if (!classDefinitionAttribute(items, request)) return false;
        request.result->setInt(request.result->getBoolean() == BooleanState::True ? 1 : 0);
        return true;
    }
    if (request.property != kBackgroundPattern) return classDefinitionAttribute(items, request);
    if (request.access == PropertyRequest::Access::Assign) {
        const int32_t pattern = request.argument->getInt();
        if (pattern < 0 || pattern > kLastPattern) {
            request.result->setInt(0);
            return true;
        }
        const Value fromOne = Value::ofInt(pattern + 1);
        PropertyRequest counted = request;
        counted.argument = &fromOne;
        return classDefinitionAttribute(items, counted);
    }
    if (!classDefinitionAttribute(items, request)) return false;
    if (request.access == PropertyRequest::Access::Read) request.result->setInt(request.result->getInt() - 1);
    return true;
}

std::string unnamedField(int32_t identifier) {
    return "Field" + std::to_string(identifier - paths::LiveField::kIdentifierBase);
}

int workAreaTop() {
    return toolbarManager().excludeDocks(Service<ToolbarHost>::get().workArea()).top;
}

}  // namespace pardo::live_windows
