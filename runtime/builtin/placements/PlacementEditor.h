#pragma once

#include <cstdint>
#include <memory>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/builtin/placements/WindowPlacements.h"

namespace pardo {

/// One of the fifteen sample windows of the placement editor (window 670): it lies where the placement of its code
/// places windows, and where the developer moves or sizes it is recorded in the table. The window of code 1 leads
/// the group: it made the others, keeps a copy of the table as it was, and closing it closes the group and writes
/// the table into its library.
class PlacementWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 670;

    PlacementWindow(const BuiltInWindowRow& row, Library* library, int code, PlacementWindow* leader);

    static constexpr int32_t kMenuNumber = 670;
    /// The submenu of the front sample window, titled with its title.
    static constexpr int32_t kFrontWindowMenu = 16150;

    /// 1 to 15.
    int placementCode() const { return m_placementCode; }
    /// The sample window of code 1 that made this one; null in the leader itself.
    PlacementWindow* groupLeader() const { return m_groupLeader; }
    bool isLeader() const { return m_groupLeader == nullptr; }
    /// The placement before the last move to the table's entry, as its 24 stored bytes.
    const std::array<uint8_t, WindowPlacementTable::kEntrySize>& previousPlacement() const {
        return m_previousPlacement;
    }
    /// The leader's copy of the table as it was when the editor opened; null in a member.
    const WindowPlacementTable::Bytes416* savedPlacements() const { return m_savedPlacements.get(); }

    /// Records where the window lies as its code's placement; code 6 keeps its default size.
    void storePlacement();
    /// Moves the window to its code's placement; with `keepPrevious` the place it leaves can be gone back to.
    void applyPlacement(bool keepPrevious);
    /// Exchanges the placement with the one before the last move to it.
    void restorePrevious();
    /// The table as it was when the editor opened, back in place.
    void restoreSaved();

    /// The commands of the editor's menu: 2601 closes this window, 2602 puts every placement back to its default,
    /// 2603 the table back as it was when the editor opened; 2611 to 2625 show the window of code n - 2610; 2651 goes
    /// back to the placement before the last move, 2652 to the default, and 2653 switches cascading, for the front
    /// sample window.
    void menuCommand(int32_t command);
    void doCommand(int32_t command, int32_t first, int32_t second) override;

    /// The title stays in the middle however wide the window becomes.
    void resize(int width, int height) override;
    void windowClosing() override;
    void rectChanged(const ScreenRect& rect, const ScreenRect& content) override;

protected:
    void build() override;
    /// The front sample window puts the editor's menu into the bar; it goes when no sample window is in front.
    void activationChanged(bool active) override;

private:
    void centreTitle();
    /// The front sample window.
    static PlacementWindow* front();
    void resetToDefault();
    void switchCascade();
    /// A member records where it lies.
    void memberClosing();
    /// The leader closes the members, records every rectangle and writes the table.
    void leaderClosing();

    int m_placementCode;
    PlacementWindow* m_groupLeader;
    std::array<uint8_t, WindowPlacementTable::kEntrySize> m_previousPlacement{};
    /// The leader's copy of the table as it was when the editor opened.
    std::unique_ptr<WindowPlacementTable::Bytes416> m_savedPlacements;
    bool m_applying = false;
};

/// Application command 670: the editor for `library` (null: the current library), when design mode lets editors of
/// a library open. An editor of another library closes first.
int16_t openPlacementEditor(Library* library);
/// The open sample window of a code.
PlacementWindow* findPlacementWindow(int code);
/// Every sample window to its placement, the place it leaves kept.
void applyAllPlacements();
/// The editor's menus follow the front sample window: its code checked, its cascade switch and its title.
void refreshPlacementMenus();

}  // namespace pardo
