#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/maintenance/SlotCatalog.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

class DataFileHandle;
class DataFileLock;
class HeadedListField;

/// Window 1400: a line for each class stored in the current data file, with its counts and sizes. Its buttons rename
/// and delete the selected classes; its menu repairs the file's structure and switches the lock tables of the selected
/// classes. It closes when a window other than its own comes in front of it.
class MaintenanceWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1400;
    static constexpr int32_t kList = 1;
    static constexpr int32_t kRename = 20;
    static constexpr int32_t kDelete = 21;
    static constexpr int32_t kRepairStructure = 3401;
    static constexpr int32_t kSegments = 3402;
    static constexpr int32_t kReport = 3403;
    static constexpr int32_t kLockTables = 3404;

    MaintenanceWindow(const BuiltInWindowRow& row, Library* library, DataFileHandle* file);
    ~MaintenanceWindow() override;

    /// Brings an open one to the front, or opens one for the file.
    static MaintenanceWindow* openFor(DataFileHandle& file);
    /// Application command 1400: the window of the current data file. Without one, the library's default data file
    /// is opened first and the command runs again.
    static int16_t openMaintenanceWindow();
    static MaintenanceWindow* shown();

    DataFileHandle* dataFile() const { return m_file; }
    HeadedListField* slotList() const;
    std::vector<uint32_t> selectedSlots() const;
    void fill();
    /// Whether a change may start: the file takes changes and its lock was taken. Each refusal has its alert.
    bool mayChange(DataFileLock& lock) const;
    bool runMenuCommand(int32_t command);

    void notify(int32_t code, int32_t a, int32_t b) override;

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
    /// Prints the classes of the data file with their counts and sizes to the current report destination.
    void printReport();
    void installMenu(bool on);
    /// Whether a window that does not work for this one has come in front of it, which closes it.
    bool anotherWindowInFront() const;

    DataFileHandle* m_file = nullptr;
    SlotUsageTable m_usage{};
    MenuRef m_menu;
};

/// Window 1410: renames the classes selected in the data file window, one after the other.
class RenameSlotsWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1410;
    static constexpr int32_t kLabel = 901;
    static constexpr int32_t kName = 1;

    RenameSlotsWindow(const BuiltInWindowRow& row, Library* library, MaintenanceWindow& owner);

    static RenameSlotsWindow* openFor(MaintenanceWindow& owner);
    static RenameSlotsWindow* shown();

    uint32_t slot() const { return m_slot; }

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    /// Goes on with the next selected line; after the last the window closes.
    void advance();
    /// False when the window is to stay on this class.
    bool rename(const std::string& name);

    MaintenanceWindow& m_owner;
    std::vector<uint32_t> m_slots;
    size_t m_next = 0;
    uint32_t m_slot = 0;
};

/// Window 1420: the segment files of the data file with the size wanted for each. OK grows the segments to their
/// wanted sizes; its buttons add a segment in a chosen folder and remove the last one.
class SegmentsWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1420;
    static constexpr int32_t kList = 1;
    static constexpr int32_t kSize = 10;
    static constexpr int32_t kAdd = 20;
    static constexpr int32_t kRemove = 21;
    /// The largest size that a segment may be given, in blocks.
    static constexpr uint32_t kLargestSize = 524288;
    static constexpr uint16_t kMostShown = 20;

    SegmentsWindow(const BuiltInWindowRow& row, Library* library, MaintenanceWindow& owner);

    static SegmentsWindow* openFor(MaintenanceWindow& owner);
    static SegmentsWindow* shown();

    uint32_t wantedSize(uint16_t segment) const { return m_wanted.at(segment); }
    uint16_t currentSegment() const;
    DataFileHandle& dataFile() const { return m_file; }
    /// Adds a segment in the folder and shows it as the current one; the result is that of the adding.
    int16_t addSegmentIn(const std::string& folder);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    void readSegments();
    void askForFolder();
    void fillList();
    void showCurrent();
    /// The size in field 10 becomes the current segment's wanted size; false, after the alert, when it may not.
    bool takeSize();
    void removeLast();
    void extendAndClose();

    DataFileHandle& m_file;
    uint16_t m_shown = 0;
    std::array<uint32_t, kMostShown + 1> m_wanted{};
};

/// Window 1430: the folders in which a new segment may go, for the segments window.
class SegmentFolderWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1430;
    static constexpr int32_t kList = 1;

    SegmentFolderWindow(const BuiltInWindowRow& row, Library* library, SegmentsWindow& owner);

    static SegmentFolderWindow* openFor(SegmentsWindow& owner);
    static SegmentFolderWindow* shown();

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    void addInCurrentFolder();

    SegmentsWindow& m_owner;
};

}  // namespace pardo
