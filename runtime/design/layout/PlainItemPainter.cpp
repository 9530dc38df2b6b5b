// The items of a layout drawn as outlines of their kinds, each with its text.

#include "runtime/design/layout/LayoutView.h"
#include "runtime/desktop/drawing/NativeDrawing.h"

namespace pardo {
namespace {

constexpr int kTextInset = 2;
constexpr ColourValue kFieldFrameColour = 0x808080;

class PlainItemPainter final : public LayoutItemPainter {
public:
    void drawItem(ItemList& items, NativeDrawing& drawing, ScreenPoint origin) override {
        const int16_t kind = items.itemKind();
        if (!items.isReport() && kind == item_kind::kLine) {
            using namespace item_column;
            drawing.drawLine(items.getItemColumn(kLeft) + origin.x, items.getItemColumn(kTop) + origin.y,
                             items.getItemColumn(kWidth) + origin.x, items.getItemColumn(kHeight) + origin.y,
                             kBlackColour, PenSpec{}, kCopyMode);
            return;
        }
        Rect16 rect = items.itemRectangle();
        rect.offset(origin.x, origin.y);
        if (kind == item_kind::kEllipse) {
            drawing.drawEllipse(rect, kBlackColour, PenSpec{}, kCopyMode);
            return;
        }
        if (kind == design_kind::kBox || item_kind::isForeground(kind) || kind == item_kind::kSection)
            drawing.drawRectangle(rect, item_kind::isForeground(kind) ? kFieldFrameColour : kBlackColour, PenSpec{},
                                  kCopyMode);
        const CountedString text =
            kind == item_kind::kText ? items.getItemText() : items.itemDisplayText(ItemList::DisplayMode::Automatic);
        if (text.view().empty()) return;
        drawing.drawText(rect.left + kTextInset, rect.top + kTextInset, text.view(), layoutTextFont(), 0, kBlackColour);
    }
};

}  // namespace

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

LayoutItemPainter& plainItemPainter() {
    static PlainItemPainter painter;
    return painter;
}

}  // namespace pardo
