// The items of a layout drawn as outlines of their kinds, each with its text.

#include "runtime/design/layout/LayoutView.h"
#include "runtime/desktop/drawing/NativeDrawing.h"

namespace pardo {
namespace {

constexpr int kTextInset = 2;
constexpr ColourValue kFieldFrameColour = 0x808080;

class PlainItemPainter final : public LayoutItemPainter {
public:
    // A line is handled first, from the corners exactly as given, because they are its two ends
    // and their order sets its slope. Lines and ellipses return early and so never show text.
    void drawItem(ItemList& items, NativeDrawing& drawing, const Rect16& shown) override {
        const int16_t kind = items.itemKind();
        if (kind == item_kind::kLine) {
            drawing.drawLine(shown.left, shown.top, shown.right, shown.bottom, kBlackColour, PenSpec{}, kCopyMode);
            return;
        }
        const Rect16 rect = shown;
        if (kind == item_kind::kEllipse) {
            drawing.drawEllipse(rect, kBlackColour, PenSpec{}, kCopyMode);
            return;
        }
        // Boxes get a black frame and foreground items a grey one. Any other kind that comes this
        // far has no outline and shows only through its text.
        if (kind == design_kind::kBox || item_kind::isForeground(kind))
            drawing.drawRectangle(rect, item_kind::isForeground(kind) ? kFieldFrameColour : kBlackColour, PenSpec{},
                                  kCopyMode);
        // A text item shows its own stored text; the others show the text that the item list works
        // out for display.
        const CountedString text =
            kind == item_kind::kText ? items.getItemText() : items.itemDisplayText(ItemList::DisplayMode::Automatic);
        if (text.view().empty()) return;
        drawing.drawText(rect.left + kTextInset, rect.top + kTextInset, text.view(), layoutTextFont(), 0, kBlackColour);
    }
};

}  // namespace

// The font is built on the first call and shared afterwards, so callers may keep the reference.
// The face name is cut to kMaxFaceLength as it is copied.
const FontSpec& layoutTextFont() {
    static const FontSpec plain = [] {
        FontSpec spec;
        constexpr std::string_view kFace = "Liberation Sans";
        kFace.copy(spec.face.data(), FontSpec::kMaxFaceLength);
        constexpr uint8_t kPoints = 9;
        spec.size = kPoints;
        return spec;
    }();
    return plain;
}

// One painter serves every caller, which works because it has no fields: all it needs comes in as
// arguments.
LayoutItemPainter& plainItemPainter() {
    static PlainItemPainter painter;
    return painter;
}

}  // namespace pardo
