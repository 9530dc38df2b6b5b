// The swatches of the tool palette and the window in which a swatch's values are chosen.

#include "runtime/design/layout/AttributeSwatches.h"

#include <algorithm>
#include <optional>

#include "runtime/design/layout/LayoutView.h"
#include "runtime/design/layout/ToolPalette.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/systemtables/LibraryAppearance.h"

namespace pardo {
namespace swatches {
namespace {

/// The colours fill the cells of the colour map's slots, 16 to a row; patterns and pens fill a square of 16.
constexpr ValueGrid kColourGrid{.columns = 16, .rows = 17, .first = 1};
// Values 0 to 15: 0 is a pattern of its own, while colours and pens start at 1.
constexpr ValueGrid kPatternGrid{.columns = 4, .rows = 4, .first = 0};
constexpr ValueGrid kPenGrid{.columns = 4, .rows = 4, .first = 1};
/// A pen's line keeps this far from the ends of its cell.
constexpr int kPenInset = 3;

// Numbers from 1 to kColourCount name a colour; 0 and anything above yield the given substitute,
// so an unset ink still paints.
ColourValue colourOr(const Appearance& colours, uint32_t number, ColourValue otherwise) {
    if (number < 1 || number > static_cast<uint32_t>(Appearance::kColourCount)) return otherwise;
    return static_cast<ColourValue>(colours.colour(static_cast<int>(number)));
}

void paintColour(NativeDrawing& drawing, const Rect16& rect, uint32_t value, const Appearance& colours) {
    const ColourValue colour = colourOr(colours, value, kDefaultColour);
    // No colour is drawn as white with a line from bottom left to top right, so that it differs
    // from a white cell. A slot that holds kDefaultColour looks the same.
    if (colour != kDefaultColour) return drawing.fillRect(rect, colour, colour, 0, 0);
    drawing.fillRect(rect, kWhiteColour, kWhiteColour, 0, 0);
    drawing.drawLine(rect.left, rect.bottom, rect.right, rect.top, kBlackColour, PenSpec{}, 0);
}

void paintPen(NativeDrawing& drawing, const Rect16& rect, uint32_t value) {
    drawing.fillRect(rect, kWhiteColour, kWhiteColour, 0, 0);
    PenSpec pen;
    // Value 0 is drawn as thin as value 1.
    pen.setWidth(std::max(1, static_cast<int>(value)));
    const int middle = (rect.top + rect.bottom) / 2;
    drawing.drawLine(rect.left + kPenInset, middle, rect.right - kPenInset, middle, kBlackColour, pen, 0);
}

}  // namespace

bool isSwatchAttribute(int attribute) {
    return std::ranges::find(kAttributes, attribute) != kAttributes.end();
}

bool isColour(int attribute) {
    return attribute == kForeground || attribute == kBackground || attribute == kOutline || attribute == kText;
}

// The attribute number serves as the kind as well, so the attribute constants must agree with
// AttrValue::Kind.
AttrValue valueOf(int attribute, uint32_t payload) {
    return AttrValue(static_cast<AttrValue::Kind>(attribute), payload);
}

ValueGrid valueGrid(int attribute) {
    if (isColour(attribute)) return kColourGrid;
    // Whatever is neither a colour nor the pen gets the pattern grid.
    return attribute == kPen ? kPenGrid : kPatternGrid;
}

// Shared by the swatch and the chooser's cells, so both show a value alike. Only the pattern
// branch uses the foreground and background, with black on white for inks that name no colour.
void paintValue(NativeDrawing& drawing, const Rect16& rect, int attribute, uint32_t value, const Inks& inks) {
    if (isColour(attribute))
        paintColour(drawing, rect, value, inks.colours);
    else if (attribute == kPen)
        paintPen(drawing, rect, value);
    else
        drawing.fillRect(rect, colourOr(inks.colours, inks.foreground, kBlackColour),
                         colourOr(inks.colours, inks.background, kWhiteColour), static_cast<int>(value), 0);
    // The frame comes last, since the fill covers the whole rectangle.
    drawing.drawRectangle(rect, kBlackColour, PenSpec{}, 0);
}

}  // namespace swatches

namespace {

FieldDefinition definitionAt(int32_t id, const ScreenRect& rect) {
    FieldDefinition definition;
    definition.identifier = id;
    definition.rect = rect;
    return definition;
}

int cellSizeIn(const ScreenRect& place, const swatches::ValueGrid& grid) {
    // The smaller quotient keeps the cells square and inside the place: 16 by 17 cells in 200 by
    // 170 give min(12, 10) = 10. The floor of 1 keeps mouseAction from dividing by zero.
    return std::max(1, std::min(place.width() / grid.columns, place.height() / grid.rows));
}

/// The cells of a grid as large as the place lets them be, square, at the top of the place and in the middle across.
ScreenRect cellsIn(const ScreenRect& place, const swatches::ValueGrid& grid) {
    const int size = cellSizeIn(place, grid);
    // Cells of 10 in a place 200 wide take 160 for 16 columns and so stand 20 in from its left
    // edge.
    const int width = size * grid.columns;
    return ScreenRect::ofSize(place.left + (place.width() - width) / 2, place.top, width, size * grid.rows);
}

/// The chooser's cells, one for each value of the attribute.
class AttributeCells final : public FieldObject {
public:
    static constexpr int32_t kObjectKind = 1042;

    // The field is made only as large as its cells, not as the place. m_grid must stay declared
    // before m_cellSize, whose initialiser reads it.
    AttributeCells(int32_t id, const ScreenRect& place, int attribute, const Library& library)
        : FieldObject(kObjectKind, definitionAt(id, cellsIn(place, swatches::valueGrid(attribute)))),
          m_library(library),
          m_attribute(attribute),
          m_grid(swatches::valueGrid(attribute)),
          m_cellSize(cellSizeIn(place, m_grid)) {}

    void setInks(uint32_t foreground, uint32_t background) {
        m_foreground = foreground;
        m_background = background;
    }

    /// The cell of a value, from the top left of the field.
    std::optional<ScreenRect> cellOf(uint32_t value) const {
        // A value outside the grid, such as 0 for a colour, has no cell. In the colour grid 18 has
        // index 17, so column 1 and row 1, the second cell of the second row.
        if (value < m_grid.first || value >= m_grid.first + static_cast<uint32_t>(m_grid.count())) return {};
        const int index = static_cast<int>(value - m_grid.first);
        const int column = index % m_grid.columns, row = index / m_grid.columns;
        return ScreenRect::ofSize(column * m_cellSize, row * m_cellSize, m_cellSize, m_cellSize);
    }

    void mouseAction(int code, ScreenPoint point, int32_t /*column*/, int32_t /*row*/, KeyCode /*key*/,
                     bool /*secondButton*/, EventSlot& /*reply*/) override {
        if (code != kPressed) return;
        const ScreenRect shown = visibleRect();
        const int column = (point.x - shown.left) / m_cellSize, row = (point.y - shown.top) / m_cellSize;
        // The left and top edges need their own test: division cuts towards zero, so with cells of
        // 10 a point 3 left of the field would give column 0.
        if (point.x < shown.left || point.y < shown.top || column >= m_grid.columns || row >= m_grid.rows) return;
        const auto value = m_grid.first + static_cast<uint32_t>(row * m_grid.columns + column);
        // The window applies the value and closes, so nothing of this field is used after the
        // notice.
        if (ScreenObject* window = parent())
            window->notify(AttributeChooser::kValueChosen, m_attribute, static_cast<int32_t>(value));
    }

    void paintPane(const PaneView& view, const ScreenRect& clip) override {
        NativeDrawing* record = drawing();
        if (record == nullptr) return;
        DrawingPass pass(*record, clip);
        const LibraryAppearance colours(m_library);
        const swatches::Inks inks{.colours = colours, .foreground = m_foreground, .background = m_background};
        const ScreenRect inside = getContentRect().translated(view.offset);
        for (int index = 0; index < m_grid.count(); ++index) {
            const auto value = m_grid.first + static_cast<uint32_t>(index);
            // The value lies within the grid here, so cellOf has a result. Only cells that meet
            // the clip are painted.
            const ScreenRect cell = cellOf(value)->translated({inside.left, inside.top});
            if (cell.intersects(clip)) swatches::paintValue(*record, rect16(cell), m_attribute, value, inks);
        }
    }

private:
    // Held by reference, so the library must outlive the field.
    const Library& m_library;
    int m_attribute;
    swatches::ValueGrid m_grid;
    int m_cellSize;
    uint32_t m_foreground = 0;
    uint32_t m_background = 0;
};

constexpr std::array<PlaceholderRow, 1> kAttributeChooserPlaces = {PlaceholderRow{.control = AttributeChooser::kCells}};
const BuiltInWindowRow kAttributeChooserRow{.windowId = AttributeChooser::kWindowId,
                                            .templateId = AttributeChooser::kWindowId,
                                            .opener = OpenerRule::Fresh,
                                            .owner = OwnerRule::None,
                                            .placeholders = kAttributeChooserPlaces};

constexpr TextId kColoursTitle{17980}, kPatternsTitle{17981}, kPensTitle{17982};
/// The chooser stands this far beside the palette.
constexpr int kChooserGap = 4;

TextId titleOf(int attribute) {
    if (swatches::isColour(attribute)) return kColoursTitle;
    return attribute == swatches::kPen ? kPensTitle : kPatternsTitle;
}

/// Right of the palette where there is room, else below it, else left of it: the chooser is not to cover the view
/// where that can be helped. An area without a size yet bounds nothing.
void placeBeside(NativeWindow& chooser, const NativeWindow& palette) {
    const ScreenRect area = windowManager().mainClient();
    const ScreenRect beside = palette.getRect();
    const int width = chooser.getRect().width(), height = chooser.getRect().height();
    // With an area from 0 to 1000 and a palette from 900 to 980, a chooser 200 wide would end at
    // 1184. It goes below the palette instead, moved left to 800 to stay inside; if it is too tall
    // for that, it goes left of the palette, at 696.
    ScreenRect place = ScreenRect::ofSize(beside.right + kChooserGap, beside.top, width, height);
    if (!area.isEmpty() && place.right > area.right) {
        place =
            ScreenRect::ofSize(std::min(beside.left, area.right - width), beside.bottom + kChooserGap, width, height);
        if (place.bottom > area.bottom)
            place =
                ScreenRect::ofSize(std::max(area.left, beside.left - width - kChooserGap), beside.top, width, height);
    }
    chooser.move(place);
}

}  // namespace

AttributeSwatch::AttributeSwatch(int32_t id, const ScreenRect& rect, int attribute, const Library& library)
    : FieldObject(kObjectKind, definitionAt(id, rect)), m_library(library), m_attribute(attribute) {}

void AttributeSwatch::show(uint32_t value, uint32_t foreground, uint32_t background) {
    // Only a pattern is painted with the inks, so for other attributes a change of inks alone
    // causes no repaint.
    const bool inksMatter = m_attribute == swatches::kPattern;
    if (value == m_value && (!inksMatter || (foreground == m_foreground && background == m_background))) return;
    m_value = value;
    m_foreground = foreground;
    m_background = background;
    // Before the swatch opens the values are only kept, and its first paint uses them.
    if (isOpen()) invalidate(true, false);
}

void AttributeSwatch::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (record == nullptr) return;
    DrawingPass pass(*record, clip);
    const LibraryAppearance colours(m_library);
    const swatches::Inks inks{.colours = colours, .foreground = m_foreground, .background = m_background};
    swatches::paintValue(*record, rect16(getContentRect().translated(view.offset)), m_attribute, m_value, inks);
}

// The view is kept as a handle rather than a pointer, because it may be gone by the time a value
// is chosen.
AttributeChooser::AttributeChooser(const BuiltInWindowRow& row, Library* library, LayoutView& view, int attribute)
    : BuiltInWindow(row, library), m_view(handleOf(static_cast<ScreenObject*>(&view))), m_attribute(attribute) {}

AttributeChooser* AttributeChooser::openFor(LayoutView& view, int attribute) {
    // One chooser at a time, whichever view opened it.
    if (auto* shown = BuiltInWindow::find<AttributeChooser>(kWindowId)) shown->closeWindow();
    auto* made = BuiltInWindow::openWindow<AttributeChooser>(kAttributeChooserRow, &view.library(), view, attribute);
    NativeWindow* native = made != nullptr ? made->nativeWindow() : nullptr;
    if (native == nullptr) return made;
    // Owned by the view, the chooser keeps the view the window being worked in.
    native->setOwnerObject(&view, false);
    native->setTitle(resourceText(titleOf(attribute)));
    // A view without an open palette leaves the chooser where it was opened.
    if (const ToolPalette* palette = view.toolPalette(); palette != nullptr && palette->nativeWindow() != nullptr)
        placeBeside(*native, *palette->nativeWindow());
    return made;
}

void AttributeChooser::closeFor(const LayoutView& view) {
    auto* shown = BuiltInWindow::find<AttributeChooser>(kWindowId);
    // A chooser opened for another view is left alone.
    if (shown != nullptr && shown->m_view.get() == &view) shown->closeWindow();
}

std::unique_ptr<ScreenObject> AttributeChooser::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                     const ScreenRect& rect) {
    // Only the cells are made here, and they need a library for their colours; the rest is left to
    // the base class.
    if (placeholder.control != kCells || library() == nullptr)
        return BuiltInWindow::makePlaceholderField(placeholder, rect);
    return std::make_unique<AttributeCells>(kCells, rect, m_attribute, *library());
}

void AttributeChooser::build() {
    // Only a colour can be none, so the control is hidden for patterns and pens.
    showControl(kNone, swatches::isColour(m_attribute));
    auto* cells = dynamic_cast<AttributeCells*>(findChild(kCells));
    const auto* view = liveViewOf<LayoutView>(m_view);
    // Without a live view the inks stay 0, which paints patterns black on white.
    if (cells != nullptr && view != nullptr)
        cells->setInks(view->appearance(swatches::kForeground).payload(),
                       view->appearance(swatches::kBackground).payload());
}

// Turns the field's own coordinates into those of visibleRect, the ones mouseAction measures a
// point against; a value without a cell gives a default rectangle.
ScreenRect AttributeChooser::cellOf(uint32_t value) const {
    const auto* cells = dynamic_cast<const AttributeCells*>(findChild(kCells));
    const std::optional<ScreenRect> cell = cells != nullptr ? cells->cellOf(value) : std::nullopt;
    if (!cell) return {};
    const ScreenRect shown = cells->visibleRect();
    return cell->translated({shown.left, shown.top});
}

void AttributeChooser::notify(int32_t code, int32_t a, int32_t b) {
    // The attribute is compared so that a notice about another one falls through to the base
    // class.
    if (code == kValueChosen && a == m_attribute) return choose(static_cast<uint32_t>(b));
    BuiltInWindow::notify(code, a, b);
}

bool AttributeChooser::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.isClickOn(kNone) && swatches::isColour(m_attribute)) {
        // 0 lies before the colour grid's first value, so no cell can send it.
        choose(0);
        return true;
    }
    return false;
}

void AttributeChooser::choose(uint32_t value) {
    // The view and the value are taken into locals first, since closing may end this object. After
    // closeWindow no member is read.
    LayoutView* view = liveViewOf<LayoutView>(m_view);
    const AttrValue chosen = swatches::valueOf(m_attribute, value);
    closeWindow();
    if (view != nullptr) view->applyAttribute(chosen, true);
}

}  // namespace pardo
