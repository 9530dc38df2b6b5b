#pragma once

#include <cstdint>

#include "runtime/exchange/dialogs/ColumnsWindow.h"

namespace pardo {

/// Window 1700: the export of a data-file class. The format, the file class, whether a search is asked for first,
/// and the items of the columns with the one that orders the records are those of the interactive description of
/// the exchange, which the window changes as the user does. OK checks the description and runs the export through
/// the save dialog; the window stays open until it is closed.
class ExportWindow final : public ColumnsWindow {
public:
    static constexpr int32_t kWindowId = 1700;
    static constexpr int32_t kFormats = 1;
    static constexpr int32_t kAskSearch = 21;
    static constexpr int32_t kMenuNumber = 17100;
    static constexpr int32_t kFirstMenuCommand = 3700;

    ExportWindow(const BuiltInWindowRow& row, Library* library, ExchangeSpec& spec);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    bool runOwnCommand(int32_t command) override;

private:
    void runExport();
};

/// Application command 1700: brings window 1700 to the front or opens it; without an open data file, one is asked
/// for first and the window opens after it.
int16_t openExportDialog(Library* library);

}  // namespace pardo
