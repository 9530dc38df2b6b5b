/*
 * Passes the reports and requests of class operations on to the open browsers, the name dialog,
 * the class listing and the alerts, and keeps no state here.
 */
#include "runtime/library/windows/ClassBrowserNotices.h"

#include "runtime/library/windows/ClassBrowser.h"
#include "runtime/library/windows/KindListings.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {

void ClassBrowserNotices::refreshClassBrowsers(LibraryClassKind kind, const ClassRef& ref) {
    for (ClassBrowser* browser : ClassBrowser::openBrowsers()) {
        const bool listsKind = kind == LibraryClassKind::None || browser->kindFilter() == kind ||
                               browser->filter() == browser_filter::kLibraries;
        // A class number counts only within its own library, so a browser of another library
        // refills with 0.
        if (listsKind) browser->refill(ref.library == browser->browsedLibrary() ? ref.number : 0);
    }
}

void ClassBrowserNotices::openClassNameDialog(int code, const ClassRef& ref) {
    (void)ClassNameDialog::ask(code, ref, ClassBrowser::shown());
}

int16_t ClassBrowserNotices::printClassListing(const ClassRef& ref) {
    // The qualifier is needed: unqualified, the name would find this method and call it without
    // end.
    return pardo::printClassListing(ref);
}

void ClassBrowserNotices::showMessage(int16_t /*number*/, std::string_view text) {
    alertMessage(0, text);
}

}  // namespace pardo
