#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fields/FieldObject.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

/// The menu-bar field (object kind 1032): a row of at most 25 menu titles along the top of its window, each opening
/// its menu below it when pressed; the item chosen there goes to the main queue as its event. Menus count from 1.
class MenuBarField : public FieldObject {
public:
    explicit MenuBarField(const ScreenRect& rect);

    int32_t menuCount() const { return static_cast<int32_t>(m_menus.size()); }
    /// False when the bar holds its most menus already or the reference is empty.
    bool addMenu(const MenuRef& menu);
    /// The menu at the place; an empty reference for none.
    MenuRef menuAt(int32_t index) const;
    /// The place of the first menu of that title, without the "&" and case alike; 0 for none.
    int32_t findMenuByTitle(std::string_view title) const;
    /// The place of the menu whose mnemonic is the key's letter; 0 for none.
    int32_t findMenuKey(KeyCode key) const;
    std::string title(int32_t index) const;
    bool setTitle(int32_t index, std::string_view title);
    bool enableMenu(int32_t index, bool enabled);
    bool isMenuEnabled(int32_t index) const;
    bool removeMenu(int32_t index);
    /// Moves the menu at `from` to place `to`, the others closing up.
    bool moveMenu(int32_t from, int32_t to);
    /// The title's place along the bar, in the field's coordinates.
    ScreenRect titleRect(int32_t index);
    /// The title under a point; 0 for none.
    int32_t titleAt(ScreenPoint point);

    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;

    static constexpr int32_t kObjectKind = 1032;
    static constexpr int32_t kMostMenus = 25;
    static constexpr int kTitleGap = 12;

private:
    struct Shown {
        MenuRef menu;
        bool enabled = true;
    };
    const Shown* find(int32_t index) const;

    std::vector<Shown> m_menus;
};

/// The menu bar of a window (object number 31998), in the window's menu-bar band.
class WindowMenuBar : public MenuBarField {
public:
    explicit WindowMenuBar(const ScreenRect& rect);
    /// The window's menu bar; null when it has none.
    static WindowMenuBar* of(const WindowObject& window);

    static constexpr int32_t kObjectNumber = 31998;
};

}  // namespace pardo
