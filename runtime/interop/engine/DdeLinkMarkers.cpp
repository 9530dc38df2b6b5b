#include "runtime/interop/engine/DdeLinkMarkers.h"

#include <optional>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/interop/engine/DdeLinks.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo::interop {
namespace {

/// Of the lists of linked items, the first holds the items that the library is advised of.
constexpr int kAdvisedList = 1;
/// Between a field and its frame.
constexpr int kFrameGap = 4;
/// How far outside a field its frame may paint, which is what a move or a focus change repaints.
constexpr int kFrameBand = 5;
constexpr int kFramePenWidth = 3;
constexpr int kFrameLineStyle = 18;
constexpr int kCopyPen = 0;

/// The list that holds the field's item, if the field shows one.
std::optional<int> linkedListOf(const ScreenObject& field) {
    const auto* object = dynamic_cast<const FieldObject*>(&field);
    if (!object || object->valueItem().isEmpty()) return std::nullopt;
    int kind = 0;
    if (!isDdeLinkedField(kind, object->valueItem())) return std::nullopt;
    return kind;
}

ColourValue frameColour(int list, ColourValue background) {
    const platform::desktop::Rgb back =
        pixelOf(background == kDefaultColour ? systemColourValue(SystemColour::Window) : background);
    if (list == kAdvisedList) return back == pixelOf(kBlackColour) ? kWhiteColour : kBlackColour;
    // Every colour is its own nearest on a display of true colour.
    return back == pixelOf(kLightGreyColour) ? kWhiteColour : kLightGreyColour;
}

}  // namespace

const Library* DdeLinkFrames::ddeLinkMarkersTarget() const {
    return m_shown ? paths::notationHost().currentLibrary() : nullptr;
}

void DdeLinkFrames::drawDdeLinkMarker(WindowObject& window, const ScreenRect& shown, const ScreenObject& field) {
    NativeDrawing* drawing = window.drawing();
    const std::optional<int> list = linkedListOf(field);
    if (!drawing || !list) return;
    PenSpec pen;
    pen.set(kFramePenWidth, kFramePenWidth, kFrameLineStyle);
    drawing->drawRectangle(rect16(shown.inset(-kFrameGap, -kFrameGap)),
                           frameColour(*list, window.attributes().background), pen, kCopyPen);
}

void DdeLinkFrames::invalidateDdeLinkMarker(const Library& /*target*/, ScreenObject& field) {
    if (linkedListOf(field)) invalidateBandOf(field);
}

void DdeLinkFrames::invalidateBandOf(ScreenObject& field) {
    ScreenObject* parent = field.parent();
    if (!parent) return;
    const ScreenRect inner = field.rect();
    const ScreenRect outer = inner.inset(-kFrameBand, -kFrameBand);
    const ScreenRect band[] = {
        {outer.left, outer.top, outer.right, inner.top},
        {outer.left, inner.bottom, outer.right, outer.bottom},
        {outer.left, inner.top, inner.left, inner.bottom},
        {inner.right, inner.top, outer.right, inner.bottom},
    };
    for (const ScreenRect& strip : band) parent->invalidateRectInPanes(strip);
}

bool isDdeLinkedField(int& kind, const ItemRef& item) {
    const dde::DdeLink* link = getLibraryDdeLink();
    const std::optional<int> list = link ? link->linkedItemList(item) : std::nullopt;
    if (!list) return false;
    kind = *list;
    return true;
}

}  // namespace pardo::interop
