#pragma once

#include "runtime/foundation/core/Service.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

/// What the class editors of design mode ask of the application. The defaults answer as an application without
/// design preferences: data files are not checked when an editor closes.
class ClassEditorHost {
public:
    virtual ~ClassEditorHost() = default;
    /// The design preference that checks a file class's records in the open data file when its editor closes.
    virtual bool checksDataFilesOnClose() { return false; }
    /// A design window came to the front: the application is in design mode.
    virtual void enterDesignMode() {}
    virtual bool inDesignMode() { return false; }
    /// A report class's settings were written: the current report settings are to be read again.
    virtual void reportSettingsChanged(const ClassRef& /*ref*/) {}
};

inline ClassEditorHost& classEditorHost() {
    return Service<ClassEditorHost>::get();
}

}  // namespace pardo
