#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/fieldkinds/ColumnListField.h"
#include "runtime/systemtables/FontTables.h"

namespace pardo {

class ListField;

/// Window 630: the four font tables of a library side by side, sixteen slots in a grid whose columns are this
/// platform's and the other platform's table, the window fonts or the report fonts as the radio buttons choose. A
/// font chosen in the list goes into the grid's current cell. OK or leaving the window writes the tables; cancel
/// writes nothing. Either way the library's own font tables are read again.
class FontTableWindow final : public BuiltInWindow, private GridCallbacks {
public:
    static constexpr int32_t kWindowId = 630;
    static constexpr int32_t kCaption = 21;
    static constexpr int32_t kFontList = 22;
    static constexpr int32_t kGrid = 23;
    static constexpr int32_t kWindowTables = 24;
    static constexpr int32_t kReportTables = 25;
    static constexpr int kSlots = LibraryFontTable::kStoredCount;

    /// What the slot menu does to a row of both shown tables.
    enum class SlotEdit { InsertBefore, InsertAfter, Delete, Clear };

    FontTableWindow(const BuiltInWindowRow& row, Library* library);

    /// Kept across openings: the grid shows the report tables.
    static bool showsReportFonts();

    /// Slot `row` (1 to 16) of both shown tables; the grid is drawn again.
    void editSlot(int32_t row, SlotEdit edit);
    /// The face in slot `row` (1 to 16) of platform `platform` (0 this one, 1 the other) in the shown table.
    std::string shownFace(int platform, int32_t row) const;
    bool isShownTableLocked(int platform) const;

    void windowClosing() override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;
    /// List 22 shows the faces alone.
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

private:
    struct Table {
        std::string name;
        FontTableKind kind = FontTableKind::Window;
        std::array<std::string, kSlots> faces;
        bool locked = false;
    };
    /// The window and report tables of one platform.
    struct Platform {
        Table window;
        Table report;
    };

    Table& shownTable(int platform);
    const Table& shownTable(int platform) const;
    void loadTable(Table& table, bool thisPlatform);
    void storeTable(const Table& table, bool thisPlatform);
    void fillFontList();
    void redrawGrid();
    void chooseFont();
    ListField* fontList() const;
    ColumnListField* grid() const;

    // Grid callbacks: columns 1 and 2 are the platforms.
    std::string cellText(int32_t line, size_t column) override;
    FieldCommit storeCell(int32_t line, size_t column, std::string_view text) override;
    bool isColumnLocked(size_t column) override;
    /// On a slot number: the slot menu, once an edit in progress is stored.
    void contextClick(int32_t line, size_t column, ScreenPoint point) override;

    bool m_saveOnClose = true;
    std::array<Platform, 2> m_platforms;
};

/// Application command 630: the font tables of `library` (null: the current library), after the user agrees. 0
/// when a window was made, 1 otherwise.
int16_t openFontTableWindow(Library* library);
/// The same once the user has agreed: application command 630 asks before it comes here.
int16_t openAgreedFontTableWindow(Library* library);

}  // namespace pardo
