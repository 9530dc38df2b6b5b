// Drawing the items of a class in a layout: the order of a pass, text objects, section markers and the drawn
// background objects. The previews of fields are in ItemPreviews.cpp.

#include "runtime/library/windows/ItemDrawing.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/library/windows/ItemDrawingParts.h"
#include "runtime/widgets/fieldpainting/WrappedText.h"

namespace pardo {
namespace {

// The distance from the marker's left edge to its name.
constexpr int kSectionNameIndent = 6;
constexpr int kSectionEndBlock = 3;
constexpr ColourValue kGrey = kLightGreyColour;

/// Puts the window's background and pattern back when a drawing ends.
class KeptBackground {
public:
    // Reads the background and pattern at once, so it must be made before the drawing changes
    // them.
    explicit KeptBackground(NativeDrawing& window)
        : m_window(window), m_background(window.background()), m_pattern(window.pattern()) {}
    // A copy would put the background back a second time, at its own end.
    KeptBackground(const KeptBackground&) = delete;
    KeptBackground& operator=(const KeptBackground&) = delete;
    ~KeptBackground() { m_window.setBackground(m_background, m_pattern); }

private:
    // Held by reference: the drawing has to outlive this object, whose destructor still uses it.
    NativeDrawing& m_window;
    ColourValue m_background;
    int m_pattern;
};

// Moves each edge outwards, so the width and height grow by twice the amount: 10 to 20 grown by 2
// becomes 8 to 22.
Rect16 grown(const Rect16& r, int by) {
    return Rect16::of(r.left - by, r.top - by, r.right + by, r.bottom + by);
}

/// The value of a text object's calculation, as text.
std::string liveText(ItemList& items) {
    // An object without a calculation gives an empty text and never reaches the evaluator.
    const ItemList::ItemData data = items.getItemData();
    if (data.bytes.empty()) return {};
    Value value;
    evaluator().evaluateParameter(currentItems(), items.getScope(),
                                  {static_cast<CalculationKind>(data.kind), data.bytes}, value);
    return std::string(value.toText().view());
}

// Live drawing shows the calculation's value, otherwise the item's parameter text stands in its
// place. The fill comes first and the frame last, so that the text lies over the one and under the
// other.
void drawTextObject(ItemList& items, NativeDrawing& window, const Rect16& rect, bool live) {
    const BackgroundLook look = backgroundLook(items);
    fillTextObject(window, rect, look);
    const std::string text =
        live ? liveText(items) : std::string(items.itemDisplayText(ItemList::DisplayMode::Parameter).view());
    const ItemFont font = itemFont(items);
    drawWrappedText(window, rect, text, {font.spec, font.style, look.ink, itemAlignment(items)});
    if (items.window()->showsFrames()) drawFrameInside(window, rect, 1, kGrey);
}

// Draws a section either as a line one unit high or as a full grey bar with its name, and with
// black blocks at both ends when selected. The line form returns early, so it shows neither name
// nor selection.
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
    // The patch behind the name needs a real colour, so white takes the place of the default
    // background.
    const ColourValue behind = window.background() == kDefaultColour ? kWhiteColour : window.background();
    // The patch is as wide as the measured name and must follow the grey bar and precede the text,
    // or it would cover the name.
    window.fillRect(Rect16::of(x, rect.top, x + width, rect.bottom), behind, behind, 0, 0);
    window.drawText(x, rect.top, name, font.spec, font.style, kBlackColour);
    if (!items.isSelected()) return;
    window.fillRect(Rect16::of(rect.left, rect.top, rect.left + kSectionEndBlock, rect.bottom), kBlackColour,
                    kBlackColour, 0, 0);
    window.fillRect(Rect16::of(rect.right - kSectionEndBlock, rect.top, rect.right, rect.bottom), kBlackColour,
                    kBlackColour, 0, 0);
}

/// Black and white as the printer's system colours, and a foreground of none as the fill shows it.
void printingColoursOf(BackgroundLook& look) {
    // Changes the colour in place; a colour other than black or white stays as it is.
    const auto map = [](ColourValue& colour) {
        if (colour == kBlackColour)
            colour = systemColour(static_cast<int>(SystemColour::WindowText));
        else if (colour == kWhiteColour)
            colour = systemColour(static_cast<int>(SystemColour::Window));
    };
    ItemColours& c = look.colours;
    map(c.foreground);
    map(c.background);
    map(c.frame);
    map(look.ink);
    // Runs after the mapping, so a foreground taken from a black background is already the
    // system's text colour. With a pattern other than 0 it becomes plain white, which is not
    // mapped any more.
    if (c.foreground == kDefaultColour) c.foreground = c.pattern == 0 ? c.background : kWhiteColour;
}

}  // namespace

// Unpacks the font for the overload that takes its spec and style apart, so callers here can pass
// an ItemFont whole.
int wrappedLineCount(NativeDrawing& window, int width, std::string_view text, const ItemFont& font) {
    return wrappedLineCount(window, width, text, font.spec, font.style);
}

std::vector<std::string_view> wrappedLines(NativeDrawing& window, int width, std::string_view text,
                                           const ItemFont& font) {
    return wrappedLines(window, width, text, font.spec, font.style);
}

// Draws the list's current item if it touches the update area. The early returns come before the
// background is kept, so a skipped item changes nothing in the window.
void drawItem(ItemList& items, const Rect16& itemRect, const Rect16& update, const LayoutDrawing& how) {
    ItemWindow* shown = items.window();
    if (items.currentItem() == 0 || shown == nullptr) return;
    const int16_t kind = items.itemKind();
    if (kind == item_kind::kKind33) return;
    // An item with an order other than 0 is drawn only when grid members are asked for; the grid
    // itself is exempt.
    if (items.itemOrder() != 0 && !how.gridMembers && kind != item_kind::kGrid) return;
    NativeDrawing* window = how.window != nullptr ? how.window : shown->layoutDrawing();
    if (window == nullptr) return;

    // The reach serves only the test against the update area; the drawing below uses itemRect. It
    // grows because a pen can mark beyond the rectangle: a pen of 3 adds 3 on each side, and a pen
    // of 0 still adds 1.
    Rect16 reach = itemRect;
    if (!items.isReport() && items.isKind22()) reach = grown(reach, std::max(1, items.linePenWidth()));
    if (items.isKind32() && shown->showsSectionLines()) reach = grown(reach, 1);
    if (!reach.intersects(update)) return;

    // Lives to the end of the function, so the background comes back after whichever drawing call
    // returns below.
    const KeptBackground kept(*window);
    if (item_kind::isForeground(kind)) {
        FieldPreview preview{itemRect, itemColours(items), fieldFont(items), {}};
        // When the window does not show item texts, the label is the item's number in the list.
        preview.label = shown->showsItemTexts()
                            ? std::string(items.itemDisplayText(ItemList::DisplayMode::Automatic).view())
                            : std::to_string(items.currentItem());
        // A default background leaves the window's own in force for the preview.
        if (preview.colours.background != kDefaultColour)
            window->setBackground(preview.colours.background, preview.colours.pattern);
        Rect16 clip = itemRect;
        // The clip is used for this test alone: a grid is skipped when its own rectangle, not the
        // grown reach, misses the update area.
        if (kind == item_kind::kGrid && !clip.intersect(update)) return;
        return drawFieldPreview(items, *window, preview);
    }
    if (kind == item_kind::kText) return drawTextObject(items, *window, itemRect, how.live);
    if (kind == item_kind::kSection) return drawSectionMarker(items, *window, itemRect);
    drawBackgroundObject(items, *window, shown->library(), itemRect,
                         {.scale = 1, .showFrames = shown->showsFrames(), .gridMembers = how.gridMembers});
}

// Can be called without drawItem(), so it tests the current item and the order itself. Here the
// order test has no exemption for grids.
void drawBackgroundObject(ItemList& items, NativeDrawing& window, Library& library, const Rect16& rect,
                          const BackgroundDrawing& how) {
    if (items.currentItem() == 0) return;
    if (items.itemOrder() != 0 && !how.gridMembers) return;
    BackgroundLook look = backgroundLook(items);
    // The look is a local copy, so the printing colours do not alter the item. They apply to
    // reports only.
    if (how.printingColours && items.isReport()) printingColoursOf(look);
    if (look.kind != background_kind::kPicture) return drawBackgroundShape(window, rect, look, how.scale);
    // The flag is asked for only when the items belong to the library passed in; for another
    // library the picture is drawn opaque.
    const bool transparent = items.library() == &library && items.getClassFlag16();
    drawPictureItem(window, rect, items.getItemData().bytes, look.colours, transparent);
    // The frame follows the picture, which would otherwise cover it.
    if (how.showFrames) drawFrameInside(window, rect, 1, kGrey);
}

}  // namespace pardo
