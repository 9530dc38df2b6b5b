// Drawing the items of a class in a layout: the order of a pass, text objects, section markers and the drawn
// background objects. The previews of fields are in ItemPreviews.cpp.

#include "runtime/library/windows/ItemDrawing.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/library/views/ItemBits.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/library/windows/ItemDrawingParts.h"
#include "runtime/systemtables/LibraryAppearance.h"
#include "runtime/widgets/fieldpainting/WrappedText.h"

namespace pardo {
namespace {

namespace attribute {
constexpr int kForeground = 1;
constexpr int kBackground = 2;
constexpr int kPattern = 3;
constexpr int kBoxBorder = 8;
constexpr int kSecondBackground = 12;
constexpr int kFrame = 13;
}  // namespace attribute

namespace background_kind {
constexpr int16_t kBox = 17;
constexpr int16_t kRoundRect = 20;
constexpr int16_t kRectangle = 23;
constexpr int16_t kPicture = 24;
}  // namespace background_kind

/// The styles of a box's border, the low 4 bits of attribute 8.
namespace box_border {
constexpr int kStyleBits = 0xF;
constexpr int kGreyFrame = 1;
constexpr int kLastPlain = 4;  ///< 2 to 4: a frame of style - 1, 3 and 4 set in by style - 2
constexpr int kFirstInset = 3;
constexpr int kLastWide = 6;  ///< 5 and 6: a frame of style - 4, 6 grown by one step
constexpr int kThinDouble = 7;
constexpr int kThickDouble = 8;
constexpr int kShadowed = 9;
}  // namespace box_border

constexpr int kRoundCorner = 12;
constexpr int kSectionNameIndent = 6;
constexpr int kSectionEndBlock = 3;
constexpr int kShadowSteps = 2;
constexpr ColourValue kGrey = kLightGreyColour;

/// Puts the window's background and pattern back when a drawing ends.
class KeptBackground {
public:
    explicit KeptBackground(NativeDrawing& window)
        : m_window(window), m_background(window.background()), m_pattern(window.pattern()) {}
    KeptBackground(const KeptBackground&) = delete;
    KeptBackground& operator=(const KeptBackground&) = delete;
    ~KeptBackground() { m_window.setBackground(m_background, m_pattern); }

private:
    NativeDrawing& m_window;
    ColourValue m_background;
    int m_pattern;
};

ColourValue colourOf(ItemList& items, const Appearance& appearance, int attribute) {
    if (!items.hasStyleAttribute(attribute)) return kDefaultColour;
    // Each colour attribute holds a value of its own kind: a palette number, 0 for none.
    const uint32_t number = items.getStyleAttribute(attribute).payload();
    if (number < 1 || number > static_cast<uint32_t>(Appearance::kColourCount)) return kDefaultColour;
    return static_cast<ColourValue>(appearance.colour(static_cast<int>(number)));
}

ColourValue orBlack(ColourValue colour) {
    return colour == kDefaultColour ? kBlackColour : colour;
}

/// A frame `width` pixels wide inside the rectangle, in one colour.
void frameInside(NativeDrawing& window, const Rect16& r, int width, ColourValue colour) {
    if (width <= 0) return;
    window.fillRect(Rect16::of(r.left, r.top, r.right, r.top + width), colour, colour, 0, 0);
    window.fillRect(Rect16::of(r.left, r.bottom - width, r.right, r.bottom), colour, colour, 0, 0);
    window.fillRect(Rect16::of(r.left, r.top, r.left + width, r.bottom), colour, colour, 0, 0);
    window.fillRect(Rect16::of(r.right - width, r.top, r.right, r.bottom), colour, colour, 0, 0);
}

Rect16 grown(const Rect16& r, int by) {
    return Rect16::of(r.left - by, r.top - by, r.right + by, r.bottom + by);
}

/// The value of a text object's calculation, as text.
std::string liveText(ItemList& items) {
    const ItemList::ItemData data = items.getItemData();
    if (data.bytes.empty()) return {};
    Value value;
    evaluator().evaluateParameter(currentItems(), items.getScope(),
                                  {static_cast<CalculationKind>(data.kind), data.bytes}, value);
    return std::string(value.toText().view());
}

/// The colours of the grid that holds the current item; the item stays current.
ItemColours gridColours(ItemList& items, int grid) {
    const int item = items.currentItem();
    ItemColours colours;
    if (items.selectItem(grid)) colours = itemColours(items);
    items.selectItem(item);
    return colours;
}

void drawTextObject(ItemList& items, NativeDrawing& window, const Rect16& rect, bool live) {
    ItemColours colours = itemColours(items);
    ColourValue ink = textObjectInk(items, colours);
    if (const int grid = items.itemOrder();
        grid != 0 && colours.background == kDefaultColour && colours.foreground == kDefaultColour) {
        colours = gridColours(items, grid);
        ink = orBlack(colours.foreground);
    }
    if (colours.background != kDefaultColour)
        window.fillRect(rect, orBlack(colours.foreground), colours.background, colours.pattern, 0);
    const std::string text =
        live ? liveText(items) : std::string(items.itemDisplayText(ItemList::DisplayMode::Parameter).view());
    const ItemFont font = itemFont(items);
    drawWrappedText(window, rect, text, {font.spec, font.style, ink, itemAlignment(items)});
    if (items.window()->showsFrames()) frameInside(window, rect, 1, kGrey);
}

void drawSectionMarker(ItemList& items, NativeDrawing& window, const Rect16& rect) {
    if (items.window()->showsSectionLines()) {
        window.fillRect(Rect16::of(rect.left, rect.top, rect.right, rect.top + 1), kGrey, kGrey, 0, 0);
        return;
    }
    window.fillRect(rect, kGrey, kGrey, 0, 0);
    const std::string name(items.itemDisplayText(ItemList::DisplayMode::Automatic).view());
    const ItemFont font{defaultFont(1), 0};
    const int x = rect.left + kSectionNameIndent;
    const int width = window.textWidth(name, font.spec, font.style);
    const ColourValue behind = window.background() == kDefaultColour ? kWhiteColour : window.background();
    window.fillRect(Rect16::of(x, rect.top, x + width, rect.bottom), behind, behind, 0, 0);
    window.drawText(x, rect.top, name, font.spec, font.style, kBlackColour);
    if (!items.isSelected()) return;
    window.fillRect(Rect16::of(rect.left, rect.top, rect.left + kSectionEndBlock, rect.bottom), kBlackColour,
                    kBlackColour, 0, 0);
    window.fillRect(Rect16::of(rect.right - kSectionEndBlock, rect.top, rect.right, rect.bottom), kBlackColour,
                    kBlackColour, 0, 0);
}

/// Black and white as the printer's system colours, and a foreground of none as the fill shows it.
void printingColoursOf(ItemColours& c) {
    const auto map = [](ColourValue& colour) {
        if (colour == kBlackColour)
            colour = systemColour(static_cast<int>(SystemColour::WindowText));
        else if (colour == kWhiteColour)
            colour = systemColour(static_cast<int>(SystemColour::Window));
    };
    map(c.foreground);
    map(c.background);
    map(c.frame);
    if (c.foreground == kDefaultColour) c.foreground = c.pattern == 0 ? c.background : kWhiteColour;
}

void drawBox(ItemList& items, NativeDrawing& window, const Rect16& rect, const ItemColours& c, int scale) {
    using namespace box_border;
    const int style = static_cast<int>(items.getStyleAttribute(attribute::kBoxBorder).payload()) & kStyleBits;
    if (style < kGreyFrame || style > kShadowed) return;
    if (c.background != kDefaultColour) window.fillRect(rect, c.background, c.background, 0, 0);
    const ColourValue frame = orBlack(c.frame);
    if (style == kGreyFrame) return frameInside(window, rect, 1, kGrey);
    if (style <= kLastPlain) {
        const int inset = style >= kFirstInset ? (style - 2) * scale : 0;
        return frameInside(window, grown(rect, -inset), (style - 1) * scale, frame);
    }
    if (style <= kLastWide)
        return frameInside(window, style == kLastWide ? grown(rect, scale) : rect, (style - 4) * scale, frame);
    if (style == kThinDouble || style == kThickDouble) {
        const bool thick = style == kThickDouble;
        frameInside(window, grown(rect, (thick ? 3 : 2) * scale), (thick ? 2 : 1) * scale, frame);
        return frameInside(window, rect, scale, frame);
    }
    frameInside(window, rect, scale, frame);
    const int shadow = kShadowSteps * scale;
    window.fillRect(Rect16::of(rect.right, rect.top + shadow, rect.right + shadow, rect.bottom + shadow), frame, frame,
                    0, 0);
    window.fillRect(Rect16::of(rect.left + shadow, rect.bottom, rect.right, rect.bottom + shadow), frame, frame, 0, 0);
}

PenSpec penOf(ItemList& items, int scale) {
    PenSpec pen;
    pen.setWidth(std::max(1, items.linePenWidth()) * scale);
    return pen;
}

void drawShape(ItemList& items, NativeDrawing& window, const Rect16& rect, const ItemColours& c, int scale) {
    const int16_t kind = items.itemKind();
    const bool framed = c.frame != kDefaultColour;
    const ColourValue fore =
        framed ? orBlack(c.foreground) : (c.background == kDefaultColour ? kWhiteColour : c.background);
    const ColourValue back = framed ? (c.background == kDefaultColour ? kWhiteColour : c.background) : kWhiteColour;
    const ColourValue outline = framed ? c.frame : orBlack(c.foreground);
    const PenSpec pen = penOf(items, scale);
    if (kind == background_kind::kRoundRect) {
        window.fillRoundRect(rect, kRoundCorner, kRoundCorner, fore, back, c.pattern, 0);
        window.drawRoundRect(rect, kRoundCorner, kRoundCorner, outline, pen, 0);
    } else if (kind == item_kind::kEllipse) {
        window.fillEllipse(rect, fore, back, c.pattern, 0);
        window.drawEllipse(rect, outline, pen, 0);
    } else {
        window.fillRect(rect, fore, back, c.pattern, 0);
        window.drawRectangle(rect, outline, pen, 0);
    }
}

/// A line runs between its stored ends; in the rectangle it goes down to the right unless its ends cross.
void drawLine(ItemList& items, NativeDrawing& window, const Rect16& rect, const ItemColours& c, int scale) {
    const bool falling =
        items.isReport() || ((items.getItemColumn(item_column::kLeft) <= items.getItemColumn(item_column::kWidth)) ==
                             (items.getItemColumn(item_column::kTop) <= items.getItemColumn(item_column::kHeight)));
    const int y1 = falling ? rect.top : rect.bottom, y2 = falling ? rect.bottom : rect.top;
    window.drawLine(rect.left, y1, rect.right, y2, orBlack(c.frame), penOf(items, scale), 0);
}

}  // namespace

ItemColours itemColours(ItemList& items) {
    ItemColours colours;
    if (items.currentItem() == 0 || items.library() == nullptr) return colours;
    const LibraryAppearance appearance(*items.library());
    colours.foreground = colourOf(items, appearance, attribute::kForeground);
    colours.background = colourOf(items, appearance, attribute::kBackground);
    colours.secondBackground = colourOf(items, appearance, attribute::kSecondBackground);
    colours.frame = colourOf(items, appearance, attribute::kFrame);
    if (items.hasStyleAttribute(attribute::kPattern))
        colours.pattern = static_cast<int>(items.getStyleAttribute(attribute::kPattern).payload());
    return colours;
}

ColourValue textObjectInk(ItemList& items, const ItemColours& colours) {
    const bool currentScheme = (items.getItemOptions()[1] & item_bits::kShows18Bit) != 0;
    return currentScheme && colours.frame != kDefaultColour ? colours.frame : orBlack(colours.foreground);
}

int wrappedLineCount(NativeDrawing& window, int width, std::string_view text, const ItemFont& font) {
    return wrappedLineCount(window, width, text, font.spec, font.style);
}

std::vector<std::string_view> wrappedLines(NativeDrawing& window, int width, std::string_view text,
                                           const ItemFont& font) {
    return wrappedLines(window, width, text, font.spec, font.style);
}

void drawItem(ItemList& items, const Rect16& itemRect, const Rect16& update, const LayoutDrawing& how) {
    ItemWindow* shown = items.window();
    if (items.currentItem() == 0 || shown == nullptr) return;
    const int16_t kind = items.itemKind();
    if (kind == item_kind::kKind33) return;
    if (items.itemOrder() != 0 && !how.gridMembers && kind != item_kind::kGrid) return;
    NativeDrawing* window = how.window != nullptr ? how.window : shown->layoutDrawing();
    if (window == nullptr) return;

    Rect16 reach = itemRect;
    if (!items.isReport() && items.isKind22()) reach = grown(reach, std::max(1, items.linePenWidth()));
    if (items.isKind32() && shown->showsSectionLines()) reach = grown(reach, 1);
    if (!reach.intersects(update)) return;

    const KeptBackground kept(*window);
    if (item_kind::isForeground(kind)) {
        FieldPreview preview{itemRect, itemColours(items), fieldFont(items), {}};
        preview.label = shown->showsItemTexts()
                            ? std::string(items.itemDisplayText(ItemList::DisplayMode::Automatic).view())
                            : std::to_string(items.currentItem());
        if (preview.colours.background != kDefaultColour)
            window->setBackground(preview.colours.background, preview.colours.pattern);
        Rect16 clip = itemRect;
        if (kind == item_kind::kGrid && !clip.intersect(update)) return;
        return drawFieldPreview(items, *window, preview);
    }
    if (kind == item_kind::kText) return drawTextObject(items, *window, itemRect, how.live);
    if (kind == item_kind::kSection) return drawSectionMarker(items, *window, itemRect);
    drawBackgroundObject(items, *window, shown->library(), itemRect,
                         {.scale = 1, .showFrames = shown->showsFrames(), .gridMembers = how.gridMembers});
}

void drawBackgroundObject(ItemList& items, NativeDrawing& window, Library& library, const Rect16& rect,
                          const BackgroundDrawing& how) {
    if (items.currentItem() == 0) return;
    if (items.itemOrder() != 0 && !how.gridMembers) return;
    ItemColours colours = itemColours(items);
    if (how.printingColours && items.isReport()) printingColoursOf(colours);
    const int scale = std::max(1, how.scale);
    switch (items.itemKind()) {
        case background_kind::kBox: return drawBox(items, window, rect, colours, scale);
        case background_kind::kRoundRect:
        case item_kind::kEllipse:
        case background_kind::kRectangle: return drawShape(items, window, rect, colours, scale);
        case item_kind::kLine: return drawLine(items, window, rect, colours, scale);
        case background_kind::kPicture: {
            const ItemList::ItemData data = items.getItemData();
            const bool transparent = items.library() == &library && items.getClassFlag16();
            window.drawPicture(rect, data.bytes, orBlack(colours.foreground),
                               colours.background == kDefaultColour ? kWhiteColour : colours.background, transparent);
            if (how.showFrames) frameInside(window, rect, 1, kGrey);
            return;
        }
        default: return;
    }
}

}  // namespace pardo
