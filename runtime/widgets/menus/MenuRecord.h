#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/foundation/system/KeyCode.h"
#include "runtime/shell/events/Event.h"

namespace pardo {

/// Menu numbers that the runtime itself gives: the main window's system menu, the standard menus and the menus of
/// menu classes.
namespace menu {
constexpr int32_t kSystem = 101;
constexpr int32_t kFirstStandard = 102;
constexpr int32_t kEdit = 103;
constexpr int32_t kLibraries = 110;
constexpr int32_t kDesign = 111;
constexpr int32_t kWindowList = 115;
constexpr int32_t kHelp = 116;
constexpr int32_t kLastStandard = 116;
/// The stand-in for a cascade that would make a cycle.
constexpr int32_t kCycleStandIn = 67;
constexpr int32_t kClassMenu = 6000;
/// Owner values from here on belong to pop-ups that externals add.
constexpr int32_t kFirstExternalOwner = 2000;

constexpr bool isStandard(int32_t number) {
    return number >= kFirstStandard && number <= kLastStandard;
}
}  // namespace menu

/// Where a menu stands in the bar: 0 enabled, 1 greyed, 2 disabled.
enum class BarState : uint8_t { Enabled = 0, Greyed = 1, Disabled = 2 };

/// One item of a menu. Its identifier, handed out with menu commands, is the menu's table index × 256 + its position.
struct MenuItem {
    uint8_t position = 0;  ///< 1-based place in the shown menu; 0 when the item is not placed
    uint8_t menuIndex = 0;
    int32_t command = 0;
    KeyCode key;
    uint16_t submenu = 0;  ///< table index of the cascade, 0 for none
    std::string text;      ///< as shown: the accelerator's text after a tab
    std::unique_ptr<Event> event;
    bool greyedByProgram = false;
    bool checked = false;
    bool disabled = false;
    bool disabledForMode = false;
    bool needsRecord = false;
    bool separator = false;
    bool greyedByState = false;
    /// What the command's state last said, so that a line that a method greyed or checked keeps that until the
    /// state itself changes.
    bool stateGreyed = false;
    bool stateChecked = false;

    uint16_t identifier() const { return static_cast<uint16_t>(menuIndex * 256 + position); }
    /// Before the test of a current record, which the menus ask for themselves.
    bool isEnabledAlone() const { return !greyedByState && !greyedByProgram && !disabled && !disabledForMode; }
};

/// A menu of the table: its number and owner, its title, its items and its place in the menu bar.
struct MenuRecord {
    uint8_t index = 0;
    int32_t number = 0;
    int32_t ownerValue = 0;
    int32_t ownerKey = 0;
    int32_t ownerClass = 0;
    int32_t textNumber = 0;
    std::string title;
    int32_t installKey = 0;
    uint16_t referenceCount = 1;
    uint16_t cascadeCount = 0;
    uint16_t nextInBar = 0;
    uint16_t previousInBar = 0;
    uint16_t separatorCount = 0;
    std::unique_ptr<Event> event;
    uint16_t helpText = 0;
    BarState barState = BarState::Enabled;
    /// The table indexes reachable through cascades, which refuse cycles.
    std::bitset<256> submenus;
    char mnemonic = 0;
    bool standard = false;
    bool installedWithKeyInRestrictedRange = false;
    /// The state of the menu as a whole, tested like an item's.
    MenuItem self;
    std::vector<MenuItem> items;

    bool isInstalled() const { return installKey != 0; }
    int placedCount() const;
    MenuItem* findCommand(int32_t command);
    MenuItem* atPosition(int position);
};

/// The upper-cased character after the first "&" of a title ("&&" is an ampersand), 0 when there is none.
char mnemonicOf(std::string_view title);

}  // namespace pardo
