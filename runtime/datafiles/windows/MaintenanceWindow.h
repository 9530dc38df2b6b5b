#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/datafiles/maintenance/SlotCatalog.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

class DataFileHandle;
class DataFileLock;
class HeadedListField;

/// The bits 1 to 31 that are set, ascending: a run of neighbours as its first and last joined by "-", a single bit as
/// its number, separated by spaces.
std::string definitionBitsText(uint32_t word);

/// Window 1400: a line for each class stored in the current data file, with its counts and sizes. Its button deletes
/// the selected classes; its menu repairs the file's structure and switches the lock tables of the selected classes.
class MaintenanceWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1400;
    static constexpr int32_t kList = 1;
    static constexpr int32_t kDelete = 21;
    static constexpr int32_t kRepairStructure = 3401;
    static constexpr int32_t kLockTables = 3404;

    MaintenanceWindow(const BuiltInWindowRow& row, Library* library, DataFileHandle* file);
    ~MaintenanceWindow() override;

    /// Brings an open one to the front, or opens one for the file.
    static MaintenanceWindow* openFor(DataFileHandle& file);
    /// Application command 1400: the window of the current data file. Without one, the library's default data file
    /// is opened first and the command runs again.
    static int16_t openForCurrentDataFile();
    static MaintenanceWindow* shown();

    DataFileHandle* dataFile() const { return m_file; }
    HeadedListField* slotList() const;
    std::vector<uint32_t> selectedSlots() const;
    void fill();
    bool runMenuCommand(int32_t command);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;
    void activationChanged(bool active) override;
    void doCommand(int32_t command, int32_t first, int32_t second) override;

private:
    std::string slotLine(uint32_t slot, const SlotInfo& info) const;
    void deleteSelected();
    void repairStructure();
    void switchLockTables();
    void installMenu(bool on);
    /// Whether a change may start: the file takes changes and its lock was taken.
    bool mayChange(DataFileLock& lock) const;

    DataFileHandle* m_file = nullptr;
    SlotUsageTable m_usage{};
    MenuRef m_menu;
};

}  // namespace pardo
