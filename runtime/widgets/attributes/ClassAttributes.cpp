#include "runtime/widgets/attributes/ClassAttributes.h"

#include <algorithm>
#include <optional>

#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/foundation/values/Constants.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/widgets/attributes/AttributeValues.h"

namespace pardo {

namespace {

enum class ClassSource : uint8_t {
    Bound,      ///< top, left, height or width
    StyleByte,  ///< the style number in the low byte of the style word, as a constant
    StyleBit,   ///< a bit of the style word
    Setting,    ///< one of the six yes/no settings
    Colour,     ///< the first or the second class colour
    Pattern,
    Flag17,
    Title,
};

enum class Bound : uint8_t { Top, Left, Height, Width };

/// One property: its source, where in it (bound, bit, setting or colour), and whether it reads inverted.
struct ClassRow {
    int32_t property;
    ClassSource source;
    int16_t where = 0;
    bool inverted = false;
};

constexpr int16_t kFirstColour = 0, kSecondColour = 1;

constexpr ClassRow kClassRows[] = {
    {400, ClassSource::Title},
    {401, ClassSource::Bound, static_cast<int16_t>(Bound::Top)},
    {402, ClassSource::Bound, static_cast<int16_t>(Bound::Left)},
    {403, ClassSource::Bound, static_cast<int16_t>(Bound::Height)},
    {404, ClassSource::Bound, static_cast<int16_t>(Bound::Width)},
    {405, ClassSource::StyleByte},
    {406, ClassSource::StyleBit, 8},
    {407, ClassSource::StyleBit, 9},
    {408, ClassSource::StyleBit, 10},
    {415, ClassSource::StyleBit, 12},
    {424, ClassSource::StyleBit, 11},
    {425, ClassSource::StyleBit, 13},
    {426, ClassSource::StyleBit, 14},
    {409, ClassSource::Setting, 0},
    {410, ClassSource::Setting, 1},
    {411, ClassSource::Setting, 2},
    {412, ClassSource::Setting, 3},
    {413, ClassSource::Setting, 4},
    {414, ClassSource::Setting, 5, true},
    {416, ClassSource::Colour, kFirstColour},
    {464, ClassSource::Colour, kSecondColour},
    {417, ClassSource::Pattern},
    {423, ClassSource::Flag17, 0, true},
};

constexpr int32_t kLargestBound = 16000;
constexpr ConstantRange kStyleConstants{130, 139};
constexpr int32_t kPatterns = 16;
constexpr uint16_t kStyleNumberMask = 0xFF;

const ClassRow* findClassRow(int32_t property) {
    const auto found = std::find_if(std::begin(kClassRows), std::end(kClassRows),
                                    [&](const ClassRow& r) { return r.property == property; });
    return found == std::end(kClassRows) ? nullptr : found;
}

int32_t boundOf(const ItemList::Bounds& bounds, Bound which) {
    switch (which) {
        case Bound::Top: return bounds.top;
        case Bound::Left: return bounds.left;
        case Bound::Height: return bounds.bottom - bounds.top;
        case Bound::Width: return bounds.right - bounds.left;
    }
    return 0;
}

uint32_t packed(int16_t low, int16_t high) {
    return static_cast<uint16_t>(low) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16;
}

void storeBound(ItemList& items, Bound which, int16_t value) {
    ItemList::Bounds bounds = items.getClassBounds();
    switch (which) {
        case Bound::Top: bounds.top = value; break;
        case Bound::Left: bounds.left = value; break;
        case Bound::Height: bounds.bottom = static_cast<int16_t>(bounds.top + value); break;
        case Bound::Width: bounds.right = static_cast<int16_t>(bounds.left + value); break;
    }
    items.setClassBounds(packed(bounds.top, bounds.left), packed(bounds.bottom, bounds.right));
}

bool readClass(ItemList& items, const ClassRow& r, Value& result) {
    const ClassFlags flags = items.getClassFlags();
    switch (r.source) {
        case ClassSource::Title: result.setText(items.getClassTitle().view()); break;
        case ClassSource::Bound: result.setInt(boundOf(items.getClassBounds(), static_cast<Bound>(r.where))); break;
        case ClassSource::StyleByte: result.setConstantOrInt(kStyleConstants, flags.style & kStyleNumberMask); break;
        case ClassSource::StyleBit: result.setBoolean(booleanState((flags.style >> r.where & 1U) != 0)); break;
        case ClassSource::Setting: result.setBoolean(booleanState(flags.values[r.where] != r.inverted)); break;
        case ClassSource::Colour: result.setInt(items.getClassColourNumber(r.where == kSecondColour) + 1); break;
        case ClassSource::Pattern: result.setInt(items.getClassWord13() + 1); break;
        case ClassSource::Flag17: result.setBoolean(booleanState(items.getClassFlag17() != r.inverted)); break;
    }
    return true;
}

bool assignFlags(ItemList& items, const ClassRow& r, const Value& argument) {
    ClassFlags flags = items.getClassFlags();
    if (r.source == ClassSource::StyleByte) {
        const std::optional<int32_t> style = argument.constantValue(kStyleConstants);
        if (!style || *style < 0 || *style > kStyleNumberMask) return false;
        flags.style = static_cast<uint16_t>((flags.style & ~kStyleNumberMask) | *style);
    } else {
        const std::optional<bool> on = argumentBoolean(argument);
        if (!on) return false;
        if (r.source == ClassSource::StyleBit)
            flags.style = static_cast<uint16_t>(*on ? flags.style | 1U << r.where : flags.style & ~(1U << r.where));
        else
            flags.values[r.where] = *on != r.inverted;
    }
    items.setClassFlags(flags);
    return true;
}

bool assignClass(ItemList& items, const ClassRow& r, const Value& argument) {
    switch (r.source) {
        case ClassSource::Title: {
            CountedString scratch;
            items.setClassTitle(argument.peekText(scratch));
            return true;
        }
        case ClassSource::Bound: {
            const std::optional<int32_t> value = argumentInt(argument);
            if (!value || *value < 0 || *value > kLargestBound) return false;
            storeBound(items, static_cast<Bound>(r.where), static_cast<int16_t>(*value));
            return true;
        }
        case ClassSource::StyleByte:
        case ClassSource::StyleBit:
        case ClassSource::Setting: return assignFlags(items, r, argument);
        case ClassSource::Colour: {
            const std::optional<int32_t> number = argumentInt(argument);
            int slot = 0;
            if (!number || !items.library() || !colourAttributeToSlot(*items.library(), *number, slot)) return false;
            items.setClassColour(slot, false, r.where == kSecondColour);
            return true;
        }
        case ClassSource::Pattern: {
            const std::optional<int32_t> value = argumentInt(argument);
            if (!value || *value < 1 || *value > kPatterns) return false;
            items.setClassWord13(static_cast<int16_t>(*value - 1));
            return true;
        }
        case ClassSource::Flag17: {
            const std::optional<bool> on = argumentBoolean(argument);
            if (!on) return false;
            items.setClassFlag17(*on != r.inverted);
            return true;
        }
    }
    return false;
}

}  // namespace

bool classDefinitionAttribute(ItemList& items, PropertyRequest& request) {
    const ClassRow* r = findClassRow(request.property);
    if (!r) return commonRequests().handleCommonRequest(request);
    switch (request.access) {
        case PropertyRequest::Access::Read: return readClass(items, *r, *request.result);
        case PropertyRequest::Access::Assign:
            if (request.argument && assignClass(items, *r, *request.argument)) return answeredTrue(request);
            return commonRequests().handleCommonRequest(request);
        case PropertyRequest::Access::CanAssign: request.result->setBoolean(BooleanState::True); return true;
        default: return commonRequests().handleCommonRequest(request);
    }
}

}  // namespace pardo
