#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/datafiles/commands/MaintenanceWindows.h"

namespace pardo {

/// Window 1260: a line for each entry of the maintenance report, kept in step with the report as checks add to it.
/// Its buttons repair what the report still lists as open, empty the report and print it.
class MaintenanceReportWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1260;
    static constexpr int32_t kList = 1;
    static constexpr int32_t kRepair = 10;
    static constexpr int32_t kClear = 11;
    static constexpr int32_t kPrint = 12;

    MaintenanceReportWindow(const BuiltInWindowRow& row, Library* library);
    ~MaintenanceReportWindow() override;

    static MaintenanceReportWindow* openReport();
    static MaintenanceReportWindow* shown();

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    void fill();
    /// The row (from 1) was added or changed, and becomes the current line; 0 shows every row again.
    void showRow(size_t row);
    /// Cut and Clear take the selected rows out of the report; the Edit menu offers them and Select All.
    bool takeEditEvent(const Event& event);
    void deleteSelectedRows();
    void offerEditCommands();
    void repairOpenProblems();
};

/// The report window as the maintenance commands reach it.
class MaintenanceReportWindows final : public MaintenanceWindows {
public:
    void openReportWindow() override;
    void closeReportWindow() override;
    void printReport() override;

private:
    Service<MaintenanceWindows>::Scope m_installed{*this};
};

}  // namespace pardo
