#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

class HeadedListField;
class LibraryFile;

/// Window 1300: every class of one library, grouped by kind in the order file classes, menus, windows, reports,
/// search classes, system tables, with the library's maintenance: renaming, deleting, duplicating, copying classes
/// to another library, hiding them, marking them always listed, checking and repairing the file, its size, locking
/// and refreshing every class. One exists at most. Line n of its list carries the class number as its datum.
class LibraryWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1300;
    static constexpr int32_t kList = 1;
    static constexpr int32_t kRename = 20;
    static constexpr int32_t kDelete = 21;
    static constexpr int32_t kDuplicate = 22;
    static constexpr int32_t kCopy = 23;
    static constexpr int32_t kHide = 24;
    static constexpr int32_t kPrint = 25;
    static constexpr int32_t kAlwaysList = 26;
    static constexpr int32_t kListAsUsual = 27;
    static constexpr int32_t kStatus = 901;

    /// The commands of the window's menu.
    enum MenuCommand : int32_t {
        kCheckAndRepair = 3301,
        kSetSize = 3302,
        kPrintListing = 3303,
        kLock = 3304,
        kRefreshAll = 3305,
        kRefreshPlain = 3306,
        kRefreshBoth = 3307,
    };

    LibraryWindow(const BuiltInWindowRow& row, Library* library);
    ~LibraryWindow() override;

    /// Brings the window to the front, or makes it for the library. 1 for no library or a locked one; 1109 when the
    /// window cannot be made.
    static int16_t openLibraryWindow(Library* library);
    static LibraryWindow* shown();

    /// Lists the classes again, keeping the current line. `message` gets the kinds that were cut short.
    void fillClassList(std::string* message = nullptr);
    /// Deselects hidden classes first when asked (and says so), then counts the selected lines.
    int selectedClasses(bool skipHidden);
    /// The classes of the selected lines, in their order.
    std::vector<ClassNumber> selectedNumbers() const;
    HeadedListField* classList() const;

    /// Runs a command of the window's menu; false for a command it does not know.
    bool runMenuCommand(int32_t command);
    /// Copies the selected classes into the target library: with `silent` at once, else through the class-name
    /// prompt. The target stays the window's companion until it closes.
    int16_t copyClassesToLibrary(Library& target, bool silent);

    /// The window's menu sends its commands here.
    void doCommand(int32_t command, int32_t first, int32_t second) override;

    /// The class-name prompt or the size window has changed what the list shows.
    void listChanged() { m_refill = true; }
    void refillIfAsked();

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

private:
    void pressButton(int32_t button);
    void deleteSelected();
    void hideSelected();
    void setAlwaysListed(bool on);
    void checkAndRepair();
    void lockLibrary();
    void refreshEveryClass();
    void chooseCopyTarget();
    /// The listing of every class of the library, a line each, on the current destination.
    void printLibraryListing();
    /// The methods of each selected class that holds them.
    void printSelectedClasses();
    /// Menu 13100 is in the menu bar while the window is active.
    void installMenu(bool on);

    /// The target of copies, when it is none of the application's libraries.
    std::unique_ptr<LibraryFile> m_companion;
    bool m_refill = false;
    MenuRef m_menu;
};

/// Copies a class into another library under a name: a class of the same kind and name is written over, a class
/// of that name and another kind is replaced, and otherwise a class is made. A replaced class goes only once its
/// replacement is whole, so that a copy that fails leaves it as it was. 1573 (shown) for a class copied onto itself.
int16_t copyClassToLibrary(const ClassRef& source, const std::string& name, Library& target);
/// The same where the user confirmed that an existing class of that name is to be replaced, whatever its kind.
int16_t replaceClassInLibrary(const ClassRef& source, const std::string& name, Library& target);

}  // namespace pardo
