/*
 * Edits the font tables of a library in a grid with one row per slot and one column per platform,
 * next to a list of installed fonts. Opening the window loads four tables into memory, window and
 * report fonts for each of two platforms, and a file-level flag picks which pair the grid and the
 * font list show. Typing in a cell, clicking a font and the slot menu change only these copies.
 * Closing writes all four back and tells the other windows, unless Cancel came first. The grid
 * holds no text of its own: it calls back for what a cell shows, so changes to the copies must be
 * followed by a refresh.
 */
#include "runtime/builtin/fonts/FontTableWindow.h"

#include <algorithm>
#include <cstring>

#include "runtime/builtin/BuiltInWindows.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/fieldkinds/FontList.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/systemtables/SystemTables.h"
#include "runtime/systemtables/TableBlock.h"
#include "runtime/widgets/menus/MenuTracking.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

// Results of the open functions. Only a newly opened window counts as made; bringing an open one
// to the front gives kNotMade, as do having no library and declining the question.
constexpr int16_t kMade = 0;
constexpr int16_t kNotMade = 1;

constexpr int32_t kOpenQuestion = 5076;
constexpr TextId kCaptionText{24600};
/// Windows hear that a library's font tables changed, then that its appearance did.
constexpr int32_t kFontsChanged = 3;
constexpr int32_t kAppearanceChanged = 2;

constexpr int kSlotColumnWidth = 24;
constexpr size_t kSlotColumn = 0;
constexpr size_t kPlatformColumns = 2;

constexpr PlaceholderRow kPlaceholders[] = {{FontTableWindow::kFontList, ControlFieldKind::List}};
const BuiltInWindowRow kRow{
    .windowId = FontTableWindow::kWindowId, .templateId = FontTableWindow::kWindowId, .placeholders = kPlaceholders};

// Lives outside the window object, so the choice between window and report fonts carries over to
// the next window opened in the same run.
bool g_reportFonts = false;

/// The slot menu: its number, and its items, whose commands are their texts' numbers.
constexpr int32_t kSlotMenu = 20620;
struct SlotMenuItem {
    int32_t command;
    FontTableWindow::SlotEdit edit;
};
constexpr SlotMenuItem kSlotMenuItems[] = {
    {3403, FontTableWindow::SlotEdit::InsertBefore},
    {3404, FontTableWindow::SlotEdit::InsertAfter},
    {3405, FontTableWindow::SlotEdit::Delete},
    {3406, FontTableWindow::SlotEdit::Clear},
};

// Rows count from 1 while the face arrays count from 0, so this test has to pass before any use of
// row - 1 as an index.
bool isSlot(int32_t row) {
    return row >= 1 && row <= FontTableWindow::kSlots;
}

/// The face of a font list line: what follows the tab and the one marker character after it.
std::string faceOfListLine(std::string_view line) {
    const size_t tab = line.find('\t');
    // With "x", a tab and "*Arial", the tab is at 1 and the face starts at 3. A line without a
    // tab, or ending right at it, gives an empty face, which chooseFont takes as nothing to store.
    if (tab == std::string_view::npos || tab + 2 > line.size()) return {};
    return std::string(line.substr(tab + 2));
}

/// The installed fonts, each line showing its face: the mark before the tab names an icon that the resources lack,
/// and the tab and the marker character are no text to show.
class FaceList final : public ListField {
public:
    using ListField::ListField;

protected:
    void paintRow(NativeDrawing& record, ListValue& shown, int32_t row, const ScreenRect& line,
                  ColourValue ink) override {
        // Only the drawing is shortened. The line's own text keeps its mark and marker, which
        // chooseFont relies on when it takes the face out of the same line.
        const std::string face = faceOfListLine(shown.getRowText(row).view());
        record.drawText(line.left + kTextInset, line.top + kLineGap / 2, face, attributes().font, 0, ink);
    }
};

}  // namespace

// Index 0 of m_platforms is this platform and index 1 the other. Loading, storing and the grid
// columns all depend on that order.
FontTableWindow::FontTableWindow(const BuiltInWindowRow& row, Library* library) : BuiltInWindow(row, library) {
    FontTableNames names;
    setFontTableNames(names);
    m_platforms[0].window = {.name = names.window, .kind = FontTableKind::Window};
    m_platforms[0].report = {.name = names.report, .kind = FontTableKind::Report};
    m_platforms[1].window = {.name = names.otherWindow, .kind = FontTableKind::Window};
    m_platforms[1].report = {.name = names.otherReport, .kind = FontTableKind::Report};
}

bool FontTableWindow::showsReportFonts() {
    return g_reportFonts;
}

ListField* FontTableWindow::fontList() const {
    return dynamic_cast<ListField*>(findChild(kFontList, true));
}

ColumnListField* FontTableWindow::grid() const {
    return dynamic_cast<ColumnListField*>(findChild(kGrid, true));
}

// Both kinds are loaded from the start, so switching between them only changes which copy is
// returned, and edits to the hidden kind are kept until closing.
FontTableWindow::Table& FontTableWindow::shownTable(int platform) {
    return g_reportFonts ? m_platforms.at(platform).report : m_platforms.at(platform).window;
}

const FontTableWindow::Table& FontTableWindow::shownTable(int platform) const {
    return g_reportFonts ? m_platforms.at(platform).report : m_platforms.at(platform).window;
}

std::string FontTableWindow::shownFace(int platform, int32_t row) const {
    return isSlot(row) ? shownTable(platform).faces[row - 1] : std::string();
}

bool FontTableWindow::isShownTableLocked(int platform) const {
    return shownTable(platform).locked;
}

// Runs once per table from build. A block that is absent or can't be read is treated alike, and
// the lock state is taken here once, not asked again on each edit.
void FontTableWindow::loadTable(Table& table, bool thisPlatform) {
    LibraryFontTable stored(table.kind);
    const auto block = table_class::read(*library(), table.name);
    if (!block || !stored.read(*block)) {
        // A missing table shows this platform's defaults and nothing for the other.
        if (thisPlatform) stored.setDefaults();
    }
    for (int n = 0; n < kSlots; ++n) table.faces[n] = stored.faceName(n);
    table.locked = library()->checkSystemTable(table.name) != DataFileError::None;
}

void FontTableWindow::build() {
    setControlText(kCaption, resourceText(kCaptionText));
    checkButton(std::array{kWindowTables, kReportTables}, g_reportFonts ? kReportTables : kWindowTables);
    fillFontList();
    for (size_t p = 0; p < m_platforms.size(); ++p) {
        loadTable(m_platforms[p].window, p == 0);
        loadTable(m_platforms[p].report, p == 0);
    }
    ColumnListField* cells = grid();
    if (!cells) return;
    // The two platform columns share what the slot column leaves: a grid 325 wide leaves 301, so
    // each gets 150 and one unit stays unused. The max keeps a very narrow grid from giving
    // negative widths.
    const int rest = std::max(cells->rect().width() - kSlotColumnWidth, 0);
    const auto platformWidth = static_cast<int16_t>(rest / static_cast<int>(kPlatformColumns));
    (void)cells->addColumn({.identifier = 0, .width = kSlotColumnWidth, .options = ColumnDescriptor::kLocked});
    for (size_t c = 1; c <= kPlatformColumns; ++c)
        (void)cells->addColumn({.identifier = static_cast<int32_t>(c), .width = platformWidth});
    cells->setCallbacks(this);
    // The lines are inserted empty because cellText supplies what they show; they only give the
    // grid its kSlots rows.
    for (int32_t row = 1; row <= kSlots; ++row) (void)cells->insertLine(row, {});
    cells->setCurrentLine(1);
}

void FontTableWindow::fillFontList() {
    if (ListField* lines = fontList())
        listInstalledFonts(*lines, g_reportFonts ? FontTableKind::Report : FontTableKind::Window);
}

void FontTableWindow::redrawGrid() {
    if (ColumnListField* cells = grid()) cells->refresh();
}

std::string FontTableWindow::cellText(int32_t line, size_t column) {
    if (!isSlot(line)) return {};
    if (column == kSlotColumn) return std::to_string(line);
    return column <= kPlatformColumns ? shownFace(static_cast<int>(column - 1), line) : std::string();
}

// Takes typed text as well as the face from chooseFont. Text for a locked column or a row outside
// the slots is dropped without an error, and a longer face is cut to kFaceSize, the room it has in
// the stored entry.
FieldCommit FontTableWindow::storeCell(int32_t line, size_t column, std::string_view text) {
    if (isSlot(line) && column >= 1 && column <= kPlatformColumns && !isColumnLocked(column))
        shownTable(static_cast<int>(column - 1)).faces[line - 1] =
            std::string(text.substr(0, LibraryFontTable::kFaceSize));
    return {};
}

bool FontTableWindow::isColumnLocked(size_t column) {
    // The two column tests must come first: they keep column - 1 within the platforms before
    // shownTable is called.
    return column == kSlotColumn || column > kPlatformColumns || shownTable(static_cast<int>(column - 1)).locked;
}

void FontTableWindow::contextClick(int32_t line, size_t column, ScreenPoint point) {
    ColumnListField* cells = grid();
    NativeWindow* native = nativeWindow();
    // An open cell edit is committed before the menu appears, since the menu may shift the rows
    // beneath it. If the commit fails, no menu is shown.
    if (column != kSlotColumn || !isSlot(line) || !cells || !native || !cells->commitEdit().stored) return;
    MenuRef menu;
    menu.create(kSlotMenu, {});
    // Insert-after is left out on the last slot, as there is no slot behind it.
    for (const SlotMenuItem& item : kSlotMenuItems)
        if (item.edit != SlotEdit::InsertAfter || line != kSlots)
            menu.addItem(item.command, resourceText(TextId{item.command}));
    const MenuChoice choice = MenuTracker::trackPopup(menu.index(), native->toMainClient(point));
    constexpr uint16_t kPositions = 256;
    // The remainder by 256 gives the item's position in the menu, which is turned into its
    // command. This has to happen before the menu is released. With no choice the command is 0,
    // which matches no row of kSlotMenuItems, so nothing is edited.
    const int32_t command = choice.identifier != 0 ? menu.itemCommand(choice.identifier % kPositions) : 0;
    menu.release();
    const auto chosen = std::ranges::find(kSlotMenuItems, command, &SlotMenuItem::command);
    if (chosen != std::end(kSlotMenuItems)) editSlot(line, chosen->edit);
}

// Applies the edit to both platforms' tables of the shown kind, so that a row keeps meaning the
// same slot in each. The number of slots is fixed: inserting drops the last face, and deleting
// leaves the last slot empty.
void FontTableWindow::editSlot(int32_t row, SlotEdit edit) {
    if (!isSlot(row) || (edit == SlotEdit::InsertAfter && row == kSlots)) return;
    const auto at = static_cast<size_t>(row - 1);
    for (int platform = 0; platform < static_cast<int>(m_platforms.size()); ++platform) {
        auto& faces = shownTable(platform).faces;
        switch (edit) {
            case SlotEdit::InsertBefore:
            case SlotEdit::InsertAfter: {
                const size_t place = edit == SlotEdit::InsertBefore ? at : at + 1;
                // Inserting before row 3 gives place 2: faces[2] and those after it move up one,
                // and faces[2] is then cleared because the shift leaves a moved-from string there.
                // Inserting after the last row would make place equal kSlots, past the end, hence
                // the check at the top.
                std::shift_right(faces.begin() + static_cast<ptrdiff_t>(place), faces.end(), 1);
                faces[place].clear();
                break;
            }
            case SlotEdit::Delete:
                std::shift_left(faces.begin() + static_cast<ptrdiff_t>(at), faces.end(), 1);
                faces.back().clear();
                break;
            case SlotEdit::Clear: faces[at].clear(); break;
        }
    }
    redrawGrid();
}

// The clicked font goes into the grid's current cell, so it does nothing while the slot column or
// a locked column is current.
void FontTableWindow::chooseFont() {
    ListField* lines = fontList();
    ColumnListField* cells = grid();
    if (!lines || !cells) return;
    const int32_t row = cells->currentLine();
    const size_t column = cells->currentColumn();
    if (!isSlot(row) || isColumnLocked(column)) return;
    const std::string face = faceOfListLine(lines->lineText(lines->currentLine()));
    if (face.empty()) return;
    (void)storeCell(row, column, face);
    redrawGrid();
}

std::unique_ptr<ScreenObject> FontTableWindow::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                    const ScreenRect& rect) {
    return std::make_unique<FaceList>(placeholderRequest(placeholder, rect, PlaceholderFrame::BorderAndScroll));
}

bool FontTableWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        // Must be cleared before closeWindow, because windowClosing reads it to decide whether to
        // write.
        m_saveOnClose = false;
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Accept)) {
        // Brings a cell still being edited into the tables before closing stores them.
        if (ColumnListField* cells = grid()) (void)cells->commitEdit();
        closeWindow();
        return true;
    }
    if (action.isClickOn(kFontList)) {
        chooseFont();
        return true;
    }
    if (action.isClickOn(kWindowTables) || action.isClickOn(kReportTables)) {
        g_reportFonts = action.control == kReportTables;
        checkButton(std::array{kWindowTables, kReportTables}, action.control);
        fillFontList();
        redrawGrid();
        return true;
    }
    return false;
}

// Leaving the window closes it, and windowClosing then stores the tables if m_saveOnClose is still
// set.
void FontTableWindow::activationChanged(bool active) {
    if (!active) closeWindow();
}

void FontTableWindow::storeTable(const Table& table, bool thisPlatform) {
    const table_class::Presence presence = table_class::presence(*library(), table.name);
    // A class of another kind under the table's name is left untouched.
    if (presence == table_class::Presence::OtherKind) return;
    const bool empty = std::ranges::all_of(table.faces, [](const std::string& face) { return face.empty(); });
    // Avoids creating an empty table for the other platform. This platform's table is written even
    // when it is empty.
    if (presence == table_class::Presence::Missing && !thisPlatform && empty) return;
    // The faces go into a blank table block, which is read back so that each entry takes its size and pitch.
    LibraryFontTable fonts(table.kind);
    TableBlock block = fonts.block();
    for (int n = 0; n < kSlots; ++n) {
        const std::string& face = table.faces[n];
        // Entries follow the header at a fixed size, so slot 3 (n = 2) starts two entries after
        // it. The min keeps a face from running into the rest of its entry.
        std::memcpy(block.mutableBytes().data() + TableBlock::kHeaderLength + n * LibraryFontTable::kEntrySize,
                    face.data(), std::min(face.size(), LibraryFontTable::kFaceSize));
    }
    (void)fonts.read(block);
    fonts.computeFontMarks(thisPlatform);
    // A table that cannot be written stays as it was; the others are written all the same.
    (void)table_class::write(*library(), table.name, fonts.block());
}

void FontTableWindow::windowClosing() {
    // The grid was given a pointer to this window, so it is detached before the window goes.
    if (ColumnListField* cells = grid()) cells->setCallbacks(nullptr);
    if (m_saveOnClose) {
        for (size_t p = 0; p < m_platforms.size(); ++p) {
            storeTable(m_platforms[p].window, p == 0);
            storeTable(m_platforms[p].report, p == 0);
        }
        // Sent after all the tables are stored, so a window that rereads them on the message finds
        // the new ones.
        broadcastToWindows(kFontsChanged, 0, 0);
        broadcastToWindows(kAppearanceChanged, 0, 0);
    }
    // Also runs after Cancel, and only for this platform's two tables.
    system_tables::reloadSystemTable(*library(), m_platforms[0].window.name);
    system_tables::reloadSystemTable(*library(), m_platforms[0].report.name);
}

namespace {

int16_t openWindow(Library* library, bool ask) {
    if (!library) library = currentLibrary();
    if (!library) return kNotMade;
    if (auto* shown = BuiltInWindow::find<FontTableWindow>(FontTableWindow::kWindowId)) {
        if (shown->library() == library) {
            shown->nativeWindow()->bringToFront(true);
            return kNotMade;
        }
        // A window on another library is closed before the question is asked, so answering no
        // doesn't bring it back.
        shown->closeWindow();
    }
    if (ask && !askYesNo(kOpenQuestion)) return kNotMade;
    return BuiltInWindow::openWindow<FontTableWindow>(kRow, library) ? kMade : kNotMade;
}

}  // namespace

int16_t openFontTableWindow(Library* library) {
    return openWindow(library, true);
}

int16_t openAgreedFontTableWindow(Library* library) {
    return openWindow(library, false);
}

}  // namespace pardo
