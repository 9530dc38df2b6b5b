/*
 * Runs a window with two colour grids, where standard colours are dragged onto the slots of a
 * library's palette. Edits go to the working copy m_working; the library's own map changes only in
 * storeChanges, reached through close(true), so cancelling drops them. The grids report choices
 * and drops through notify, and the window's commands come in through defaultEventAction. Opening
 * it again for the same library raises the window already shown, while another library first
 * closes that one and stores its changes.
 */
#include "runtime/widgets/palette/ColourPaletteWindow.h"

#include <string>

#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Event.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "runtime/widgets/templates/TemplateWindows.h"

namespace pardo {

namespace {

enum Control : int32_t {
    kHeading = 990,
    kStandardLabel = 991,
    kLibraryLabel = 992,
    kStandardNumber = 993,
    kStandardColour = 994,
    kLibraryNumber = 995,
    kStandardQuality = 996,
    kLibraryQuality = 997,
    // These two fields only mark out space: makeGrid takes their rectangles for the grids and
    // unlinks them.
    kStandardPlace = 912,
    kLibraryPlace = 913,
};

constexpr TextId kNumberLabel{23985};
constexpr TextId kColourLabel{23986};
constexpr TextId kHeadingText{23987};
constexpr TextId kQualityLabel{23988};
constexpr TextId kSolidQuality{23989};
constexpr TextId kDitheredQuality{23990};

/// The events of the window: the user cancels or closes it, or asks for the standard colours again.
constexpr int32_t kCancelEvent = 7;
constexpr int32_t kCloseEvent = 6;
constexpr int32_t kCommandCategory = 4;
constexpr int32_t kResetDetail = 21;
/// Windows are told that a library's colours changed.
constexpr int32_t kLibraryColoursChanged = 4;
/// The colour constants whose colours every display shows solid.
constexpr int kFirstColourConstant = 2000, kLastColourConstant = 2015;
/// The colour class of displays of more than 16 colours.
constexpr int kManyColours = 3;
constexpr int kDefaultFontRow = 1;

// The cast gives null when the window with this id holds another kind of object, which callers
// treat as no palette window being open.
ColourPaletteWindow* openWindow() {
    NativeWindow* native = findWindowById(ColourPaletteWindow::kWindowId);
    return native ? dynamic_cast<ColourPaletteWindow*>(native->windowObject()) : nullptr;
}

std::string withText(TextId label, const std::string& detail) {
    return std::string(resourceText(label)) + detail;
}

/// Solid when the display shows it as it is: on displays of many colours always, else for the standard colours.
std::string_view qualityOf(const ColourMap& standard, int slot) {
    if (displayColourClass(kScreenBitsPerPixel) == kManyColours) return resourceText(kSolidQuality);
    // The comparison is between palette indices, not slots: a slot counts as solid as soon as one
    // of the sixteen constants maps to the same index.
    for (int constant = kFirstColourConstant; constant <= kLastColourConstant; ++constant)
        if (colourToPaletteIndex(standard, constant) == standard.indexOfSlot(slot)) return resourceText(kSolidQuality);
    return resourceText(kDitheredQuality);
}

}  // namespace

// Answers 0 when the window is shown, or the refusal of the library's system table as a number, in
// which case no window is touched.
int32_t openColourPaletteWindow(Library& library) {
    if (const DataFileError refused = library.checkSystemTable(ColourMap::kClassName); refused != DataFileError::None)
        return static_cast<int32_t>(refused);
    if (ColourPaletteWindow* shown = openWindow()) {
        if (&shown->library() == &library) {
            shown->nativeWindow()->bringToFront(true);
            return 0;
        }
        shown->close(true);
    }
    // The library's map has to be loaded before build copies it into the working map.
    loadLibraryColourMap(library);
    auto window = std::make_unique<ColourPaletteWindow>(library);
    // Taken before the move below, which leaves the unique_ptr empty.
    ColourPaletteWindow& made = *window;
    NativeWindow& native = createFromTemplate(std::move(window), ColourPaletteWindow::kWindowId);
    native.setWindowId(ColourPaletteWindow::kWindowId);
    native.setOwnerObject(&made, false);
    // build looks up fields by number, so it has to follow createFromTemplate; it runs before open
    // so that the grids are in place by then.
    made.build();
    made.open();
    native.bringToFront(true);
    return 0;
}

ColourPaletteWindow::ColourPaletteWindow(Library& library) : WindowObject(kWindowId), m_library(library) {}

void ColourPaletteWindow::build() {
    setFieldText(kHeading, resourceText(kHeadingText));
    m_standard.setStandardDefaults(displayColourClass(kScreenBitsPerPixel));
    for (const int32_t label : {kStandardLabel, kLibraryLabel})
        if (ScreenObject* field = findChild(label)) field->setFont(defaultFont(kDefaultFontRow), 0);
    // The working map is filled before its grid is made from it.
    m_working.copyFrom(libraryColourMap(m_library));
    makeGrid(kStandardGrid, kStandardPlace, m_standard, true);
    makeGrid(kLibraryGrid, kLibraryPlace, m_working, false);
}

// The request carries the map's address, so callers pass maps that are members of the window, not
// temporaries. Exactly one of source and target is set: the standard grid gives colours, the
// library grid takes them. Without the placeholder no grid is made, which is why later lookups of
// a grid test for null.
void ColourPaletteWindow::makeGrid(int32_t id, int32_t placeholder, const ColourMap& map, bool source) {
    ScreenObject* place = findChild(placeholder);
    if (!place) return;
    const PaletteGridRequest request{
        .id = id, .rect = place->rect(), .map = &map, .dragSource = source, .dropTarget = !source};
    // The rectangle has been read by now; the placeholder leaves before the grid takes its spot.
    // If the factory gives no grid, the spot stays empty.
    unlinkChild(*place);
    if (std::unique_ptr<ScreenObject> grid = fieldFactory().makePaletteGrid(request, *this)) {
        grid->setNumber(id);
        insertChild(std::move(grid));
    }
}

void ColourPaletteWindow::setFieldText(int32_t field, std::string_view text) {
    ScreenObject* object = findChild(field);
    if (!object) return;
    object->setText(text, true);
    if (NativeWindow* window = nativeWindow()) window->updateNow();
}

// Cells count from 1 and slots from 0, so cell 1 shows the details of slot 0. The number shown is
// the cell's. The RGB text appears for the standard grid only.
void ColourPaletteWindow::showCellDetails(int32_t grid, int32_t cell) {
    const int slot = cell - 1;
    const std::string number = withText(kNumberLabel, std::to_string(cell));
    const std::string quality = withText(kQualityLabel, std::string(qualityOf(m_standard, slot)));
    if (grid == kStandardGrid) {
        setFieldText(kStandardNumber, number);
        setFieldText(kStandardColour, withText(kColourLabel, m_standard.slotRgbText(slot)));
        setFieldText(kStandardQuality, quality);
    } else {
        setFieldText(kLibraryNumber, number);
        setFieldText(kLibraryQuality, quality);
    }
}

// For a chosen cell, a is the grid and b the cell; for a drop, a is the source cell and b the
// target cell. Other codes go to the base class.
void ColourPaletteWindow::notify(int32_t code, int32_t a, int32_t b) {
    if (code == PaletteGridRequest::kCellChosen) return showCellDetails(a, b);
    if (code != PaletteGridRequest::kCellDropped) return WindowObject::notify(code, a, b);
    // The library's slot takes the standard colour dropped on it.
    const int source = a - 1, target = b - 1;
    // A cell number of 0 becomes slot -1 and is dropped here, as is one beyond kLastSlot + 1.
    if (source < 0 || source > ColourMap::kLastSlot || target < 0 || target > ColourMap::kLastSlot) return;
    // Words are numbered one above slots: dropping cell 3 on cell 5 gives slots 2 and 4, and
    // copies word 3 to word 5.
    m_working.setWord(target + 1, m_standard.word(source + 1));
    if (ScreenObject* grid = findChild(kLibraryGrid)) grid->invalidate();
}

// Replaces the whole working map, including earlier drops. The library keeps its colours until the
// window closes with keep set, so a reset can still be cancelled.
void ColourPaletteWindow::reset() {
    m_working.copyFrom(m_standard);
    if (ScreenObject* grid = findChild(kLibraryGrid)) {
        grid->invalidate();
        if (NativeWindow* window = nativeWindow()) window->updateNow();
    }
}

// Storing comes first, while the window and its working map still exist.
void ColourPaletteWindow::close(bool keep) {
    if (keep) storeChanges();
    if (NativeWindow* window = nativeWindow()) window->closeWindow(false);
}

// Event 7 closes without storing and event 6 stores first. A reset needs both category 4 and item
// 21; everything else, including an event that cannot be described, goes to the base class.
void ColourPaletteWindow::defaultEventAction(Event& event, EventSlot& slot) {
    EventDescription description;
    if (event.describe(description)) {
        if (description.eventNumber == kCancelEvent) return close(false);
        if (description.eventNumber == kCloseEvent) return close(true);
        if (description.category == kCommandCategory && description.item == kResetDetail) return reset();
    }
    WindowObject::defaultEventAction(event, slot);
}

// The map in memory is updated before it is saved. A failed save raises an alert, but the new
// colours stay in memory and the windows are still told of the change.
void ColourPaletteWindow::storeChanges() {
    libraryColourMap(m_library).copyFrom(m_working);
    if (const DataFileError error = saveLibraryColourMap(m_library); error != DataFileError::None)
        alertMessage(static_cast<int32_t>(error));
    broadcastToWindows(kLibraryColoursChanged, 0, 0);
}

}  // namespace pardo
