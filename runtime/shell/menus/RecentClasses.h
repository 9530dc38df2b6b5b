#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/library/LibraryClass.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

class OpenLibrary;

/// The classes opened last, most recent first, that menu 110 lists: each entry keeps the menu number n (1 to 12) of
/// its item, whose command is 5900 + n, while it stays in the list.
class RecentClasses {
public:
    static constexpr size_t kMaxEntries = 12;
    static constexpr int32_t kFirstCommand = 5900;
    /// The answer of a command that no entry has.
    static constexpr int16_t kNoEntry = 1;

    /// What happened to a class, as the menu installation and the class commands tell it.
    enum class Change : int {
        Clear = 0,
        Opened = 1,
        OpenedAsInstance = 2,
        ClassGone = 3,
        ClassRenamed = 4,
        LibraryGone = 5,
    };

    struct Entry {
        int32_t number = 0;
        LibraryClassKind kind = LibraryClassKind::Menu;
        OpenLibrary* library = nullptr;
        ClassNumber classNumber = 0;
        bool asInstance = false;
    };

    void change(Change change, OpenLibrary* library, ClassNumber classNumber);
    /// The items of menu 110, one for each entry in order.
    void fill(MenuRef& menu) const;
    /// Command 5900 + n opens its entry's class: in the way of `alternate`, as an instance, or for design.
    int16_t recentClassCommand(int32_t command, bool alternate);

    const std::vector<Entry>& entries() const { return m_entries; }

private:
    void opened(OpenLibrary& library, ClassNumber classNumber, bool asInstance);
    std::string itemText(const Entry& entry) const;
    /// Menu 110, made when missing, shows the entries again.
    void show();

    std::vector<Entry> m_entries;
    MenuRef m_menu;
};

}  // namespace pardo
