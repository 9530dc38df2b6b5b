#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/foundation/core/Service.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/library/views/ClassOpeners.h"

namespace pardo {

/// What the class operations ask of the layers above them: the windows that show classes, the application's current
/// classes and installed menus, the open-class events, design mode, the debugger and the class browsers. The answers
/// here are those of a runtime without them: nothing is open or current, and design is not available.
class ClassOperationHost {
public:
    virtual ~ClassOperationHost() = default;

    // Windows that show a class; a null library stands for every class.

    virtual bool hasOpenWindows(const ClassRef& /*ref*/) { return false; }
    /// Whether an open window of the window class shows it.
    virtual bool hasInstances(const ClassRef& /*ref*/) { return false; }
    /// Whether an editor or layout of design mode shows the class.
    virtual bool hasDesignWindows(const ClassRef& /*ref*/) { return false; }
    virtual void closeInstances(const ClassRef& /*ref*/) {}
    virtual void closeDesignWindows(const ClassRef& /*ref*/) {}
    virtual void closeOtherDesignWindows(const ClassRef& /*ref*/) {}
    virtual void closeAllWindows(const ClassRef& /*ref*/) {}
    /// Every open window of the class takes its new name.
    virtual void classRenamed(const ClassRef& /*ref*/) {}
    /// The open instance of a window class as class data in its stored form, its fields where they lie now; false
    /// when the class has no open instance.
    virtual bool captureOpenInstance(const ClassRef& /*ref*/, std::vector<uint8_t>& /*packed*/) { return false; }
    /// Sends every open window the notice, with the class.
    virtual void notifyWindows(int /*notice*/, const ClassRef& /*ref*/) {}
    /// Opens the built-in data window of a file class.
    virtual void openDataWindow(const ClassRef& /*ref*/, int /*position*/) {}
    /// Opens the editor for the code, or runs or prints the class, through the opener registered for the code, once
    /// the work that asked is done: an open-class event goes to the main queue.
    virtual void postOpenClass(const ClassRef& ref, int code, int position);
    virtual void postApplicationCommand(int /*command*/) {}

    // The application's current classes and menus.

    virtual ClassRef currentClassItems() { return {}; }
    virtual void setCurrentClassItems(const ClassRef& /*ref*/) {}
    /// The application's current search class.
    virtual ClassRef currentFileClass() { return {}; }
    virtual void setCurrentFileClass(const ClassRef& /*ref*/) {}
    virtual bool isMenuInstalled(const ClassRef& /*ref*/) { return false; }
    virtual void installMenu(const ClassRef& /*ref*/) {}
    /// A null library takes out the menu installed last; `all` every menu.
    virtual void removeInstalledMenu(const ClassRef& /*ref*/, bool /*all*/) {}
    virtual bool isCurrentLibrary(const Library* /*library*/) { return false; }
    virtual void makeCurrentLibrary(Library& /*library*/) {}
    /// Sends the notice to the first design window of the class; false when none is open.
    virtual bool notifyDesignWindow(const ClassRef& /*ref*/, int /*notice*/) { return false; }

    // Settings and states.

    virtual bool designPermitted(const Library& /*library*/) { return false; }
    /// Whether the library's open mode keeps classes of the kind from being changed.
    virtual bool openModeProtects(const Library& /*library*/, LibraryClassKind /*kind*/) { return false; }
    virtual bool checksFileClassNames() { return true; }
    /// Whether a report run can read its records at once: it prints from a list, or a data file is open.
    virtual bool printsDirectly() { return false; }
    virtual bool isMethodRunning(const ClassRef& /*ref*/) { return false; }

    // Design mode, the debugger and the lists of classes.

    /// Renames what refers to the class across its library; 233 where that cannot be done.
    virtual int16_t renameReferences(const ClassRef& /*ref*/, std::string_view /*oldName*/) { return kNotAvailable; }
    virtual void classDeleted(const ClassRef& /*ref*/) {}
    enum class RecentUse { Changed, Opened, Renamed };
    virtual void noteRecentClass(const ClassRef& /*ref*/, RecentUse /*use*/) {}
    virtual void refreshClassBrowsers(LibraryClassKind /*kind*/, const ClassRef& /*ref*/) {}
    /// Without a name, the operation asks for one.
    virtual void openClassNameDialog(int /*code*/, const ClassRef& /*ref*/) {}
    /// Prints the listing of the class by its kind on the current destination: 0 when it was printed, 101 when it
    /// was cancelled or its failure shown, 233 where no listing of the kind can be printed.
    virtual int16_t printClassListing(const ClassRef& /*ref*/) { return kNotAvailable; }
    /// Shows a message that the operation made; the text carries the class's name.
    virtual void showMessage(int16_t /*number*/, std::string_view /*text*/) {}

    static constexpr int16_t kNotAvailable = 233;
};

inline ClassOperationHost& classOperationHost() {
    return Service<ClassOperationHost>::get();
}

}  // namespace pardo
