#pragma once

#include <cstdint>
#include <memory>

#include "runtime/exchange/ExchangeFormat.h"
#include "runtime/exchange/dialogs/ColumnsWindow.h"

namespace pardo {

/// Window 1820: the format of an import. OK asks for the file in the open dialog, all files offered when the box
/// says so, and reads its header into window 1800; the window closes once that opened.
class ImportFormatWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1820;
    static constexpr int32_t kFormats = 1;
    static constexpr int32_t kAllFiles = 10;

    ImportFormatWindow(const BuiltInWindowRow& row, Library* library, ExchangeSpec& spec);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    ExchangeSpec& m_spec;
};

/// Window 1800: the import of a file whose header has been read. The file class and the items of the columns are
/// those of the interactive description, which the header may have filled; the mode says whether rows make new
/// records or find theirs by an indexed value. OK runs the import and closes the window.
class ImportWindow final : public ColumnsWindow {
public:
    static constexpr int32_t kWindowId = 1800;
    static constexpr int32_t kNewRecords = 21;
    static constexpr int32_t kByIndexedValue = 22;
    static constexpr int32_t kPath = 850;
    static constexpr int32_t kFormatName = 851;
    static constexpr int32_t kMenuNumber = 18100;
    static constexpr int32_t kFirstMenuCommand = 3800;

    /// The window owns the format, which reads the file, until the import runs.
    ImportWindow(const BuiltInWindowRow& row, Library* library, ExchangeSpec& spec,
                 std::unique_ptr<ExchangeFormat> format);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    void runImport();

    std::unique_ptr<ExchangeFormat> m_format;
};

/// Reads the header of the format's file, takes its description as the interactive one and opens window 1800 for
/// it, closing one that is open. The header's error, when it has one; the window then does not open.
int32_t beginImportDialog(std::unique_ptr<ExchangeFormat>& format, Library* library);

/// Asks for the file of an import in the open dialog, opens it read-only as the import file, which the format takes
/// over, and begins the import dialog. Offered again after an error of 100 or more. 1 when the user cancels.
int32_t runImportWithOpenDialog(std::unique_ptr<ExchangeFormat>& format, bool allFiles, Library* library);

/// Application command 1820: as command 1700, for window 1820.
int16_t openImportFormatDialog(Library* library);

}  // namespace pardo
