#pragma once

#include <cstdint>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/datafiles/DataFileError.h"

namespace pardo {

class DataFileHandle;
class ListField;

/// Window 1250: the classes stored in the current data file that a file class of the open libraries describes, and
/// what to do to those the user selects: store their definitions, reorganise them (moving every record, if asked),
/// convert them from the older layout, or check them and the file's structure, with or without repair. A line's
/// marks tell what a class needs: "*" a reorganisation (such lines start selected), "@" its definitions stored, and
/// "+" that its records have the older layout.
class CheckWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1250;
    static constexpr int32_t kList = 1;
    /// The group of actions.
    static constexpr int32_t kStoreDefinitions = 30;
    static constexpr int32_t kReorganise = 31;
    static constexpr int32_t kReorganiseAndMove = 32;
    static constexpr int32_t kConvertOlderLayout = 33;
    static constexpr int32_t kCheck = 34;
    static constexpr int32_t kConvertPictures = 41;
    /// What the check covers, and whether it repairs.
    static constexpr int32_t kStructure = 51;
    static constexpr int32_t kRecords = 52;
    static constexpr int32_t kIndexes = 53;
    static constexpr int32_t kRepair = 54;
    static constexpr int32_t kShowReport = 252;
    static constexpr int32_t kQuickCheck = 253;

    CheckWindow(const BuiltInWindowRow& row, Library* library, DataFileHandle* file);
    ~CheckWindow() override;

    /// Application command 1250: brings the open window to the front, or opens one for the current data file.
    /// Without a data file the default one opens first and the command runs again; a data file that refuses changes
    /// has its alert.
    static int16_t openCheckWindow();
    static CheckWindow* shown();

    DataFileHandle* dataFile() const { return m_file; }
    ListField* slotList() const;
    void fill();
    /// Runs the chosen action on the selected classes; the error, which has not been shown yet.
    DataFileError runAction();

    void notify(int32_t code, int32_t a, int32_t b) override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void updateControls() override;
    void activationChanged(bool active) override;

private:
    /// The selected slots, each let go by the record buffers and finds that use it; for a conversion only those in
    /// the older layout, the others losing their selection.
    std::vector<uint32_t> takeSelectedSlots(int32_t action);
    bool confirmed(int32_t action, size_t slots) const;
    DataFileError changeDefinitions(int32_t action, const std::vector<uint32_t>& slots);
    DataFileError convertOlderLayout(const std::vector<uint32_t>& slots);
    DataFileError check(const std::vector<uint32_t>& slots);
    void quickCheck();

    DataFileHandle* m_file = nullptr;
};

}  // namespace pardo
