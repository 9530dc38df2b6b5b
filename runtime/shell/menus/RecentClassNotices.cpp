/*
 * Passes deletions, renames and uses of classes on to RecentClasses, which knows a library as an
 * OpenLibrary and not by its file. When no open library is found for the file, the list stays as
 * it is.
 */
#include "runtime/shell/menus/RecentClassNotices.h"

#include "runtime/shell/app/LibraryOpening.h"
#include "runtime/shell/menus/RecentClasses.h"

namespace pardo {

void RecentClassNotices::classDeleted(const ClassRef& ref) {
    if (OpenLibrary* library = openLibraryOfFile(ref.library))
        m_recent.change(RecentClasses::Change::ClassGone, library, ref.number);
}

void RecentClassNotices::classRenamed(const ClassRef& ref) {
    // The list stores no names, so a rename needs only the class number.
    if (OpenLibrary* library = openLibraryOfFile(ref.library))
        m_recent.change(RecentClasses::Change::ClassRenamed, library, ref.number);
}

void RecentClassNotices::noteRecentClass(const ClassRef& ref, RecentUse use) {
    using Change = RecentClasses::Change;
    if (OpenLibrary* library = openLibraryOfFile(ref.library))
        m_recent.change(use == RecentUse::Opened ? Change::OpenedAsInstance : Change::Opened, library, ref.number);
}

}  // namespace pardo
