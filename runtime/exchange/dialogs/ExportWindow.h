#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/exchange/ExchangeSpec.h"

namespace pardo {

class ItemNameField;
class ListField;

/// Window 1700: the export of a data-file class. The format, the file class, whether a search is asked for first,
/// and the items of the columns with the one that orders the records are those of the interactive description of
/// the exchange, which the window changes as the user does. OK checks the description and runs the export through
/// the save dialog; the window stays open until it is closed.
class ExportWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1700;

    enum Control : int32_t {
        kFormats = 1,
        kColumns = 2,
        kFileClass = 20,
        kAskSearch = 21,
        kColumnItem = 30,
        kSortColumn = 31,
    };

    ExportWindow(const BuiltInWindowRow& row, Library* library, ExchangeSpec& spec);

    /// The column whose item the window shows; 0 for none.
    int16_t currentColumn() const { return m_column; }
    /// Stores the shown item and shows column n's.
    void moveToColumn(int16_t column);
    /// The text of a column's line.
    std::string columnLine(int16_t column) const;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    ListField* list(int32_t id) const;
    void fillFormats();
    void fillColumns();
    void showColumn();
    /// The item and the sort choice shown become the current column's.
    void storeColumn();
    /// The file class named in field 20; false, after telling the user, for a name that is none.
    bool takeFileClassName();
    void runExport();

    ExchangeSpec& m_spec;
    ItemNameField* m_item = nullptr;
    int16_t m_column = 0;
};

/// Application command 1700: brings window 1700 to the front or opens it; without an open data file, one is asked
/// for first and the window opens after it.
int16_t openExportDialog(Library* library);

}  // namespace pardo
