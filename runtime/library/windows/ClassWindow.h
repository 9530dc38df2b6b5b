#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class WindowObject;

/// The windows that show a class of a library, as the library sees them. Their base has a namespace of its own: the
/// built-in windows' class-window base is a menu's host of that name.
namespace class_windows {

/// The sorts of windows that show a class, told apart by the code that opened them.
enum class ClassWindowSort : uint8_t { Other, MethodEditor, DesignEditor, Instance };

/// The sort of the windows that an open code makes: 200 the method editor, 300 to 620 the design editors, 700 an
/// instance.
ClassWindowSort classWindowSort(int32_t openCode);

/// A second class that a window was made for, with a number of its own; the window keeps it for its maker.
struct ClassTriple {
    ClassRef ref;
    int32_t argument = -1;
};

/// What every window that shows a class shares: the class it shows (library and number), the code that opened it, a
/// second triple given at its making, the text its title begins with, and a snapshot of the class data by which a
/// change is undone. A window object that shows a class has one beside it, for as long as it is open; the walk
/// findClassWindow() goes over the open ones in the order in which they were made.
class ClassWindow {
public:
    ClassWindow(WindowObject& window, int32_t openCode, const ClassRef& shown, TextId titlePrefix,
                const ClassTriple& owner = {});
    ClassWindow(const ClassWindow&) = delete;
    ClassWindow& operator=(const ClassWindow&) = delete;
    virtual ~ClassWindow();

    WindowObject& window() const { return m_window; }
    const ClassRef& shownClass() const { return m_shown; }
    int32_t openCode() const { return m_openCode; }
    ClassWindowSort sort() const { return classWindowSort(m_openCode); }
    const ClassTriple& ownerTriple() const { return m_owner; }
    bool belongsToLibrary(const Library* library) const { return m_shown.library == library; }
    bool shows(const ClassRef& ref) const { return m_shown.library == ref.library && m_shown.number == ref.number; }

    /// The title prefix, then the class's name, behind its library's name and the separator when the library is not
    /// the current one.
    std::string titleText() const;
    /// Gives the window's native window that title, when it has one.
    void setTitle();

    /// Keeps the class data as it is now; false, after alert 4073, when there is no memory for it, and the window
    /// goes on without one.
    bool snapshotClassData();
    bool hasSnapshot() const { return m_snapshot.has_value(); }
    /// Puts the class data back as the snapshot kept it, and redisplays the window; nothing without a snapshot.
    void restoreSnapshot();
    /// With `write`, writes the class data into the library, keeping its dates; None without it.
    DataFileError commitClassData(bool write);

protected:
    /// Shows the class data anew after restoreSnapshot().
    virtual void redisplay() {}

private:
    WindowObject& m_window;
    int32_t m_openCode;
    ClassRef m_shown;
    TextId m_titlePrefix;
    ClassTriple m_owner;
    std::optional<std::vector<uint8_t>> m_snapshot;
};

/// Which sorts of class window a walk wants.
struct ClassWindowSorts {
    bool methodEditors = false;
    bool designEditors = false;
    bool instances = false;

    bool wants(ClassWindowSort sort) const;
};

/// The first open class window after `after` (from the first when null) of a wanted sort that shows the class; a
/// null library matches every class, a class number of 0 every class of the library. Null at the end.
ClassWindow* findClassWindow(const ClassWindow* after, const ClassRef& ref, ClassWindowSorts sorts);

/// The sort of the window, Other for one that shows no class.
ClassWindowSort classWindowCode(const WindowObject& window);

/// Tells the first method or design editor of the class that the class changed (notice 11 of the window); false
/// when none is open.
bool notifyClassEditor(const ClassRef& ref);

}  // namespace class_windows
}  // namespace pardo
