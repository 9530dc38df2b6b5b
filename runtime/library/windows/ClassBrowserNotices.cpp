#include "runtime/library/windows/ClassBrowserNotices.h"

#include "runtime/library/windows/ClassBrowser.h"

namespace pardo {

void ClassBrowserNotices::refreshClassBrowsers(LibraryClassKind kind, const ClassRef& ref) {
    ClassBrowser* browser = ClassBrowser::shown();
    if (!browser || (ref.library && browser->library() != ref.library)) return;
    if (kind == LibraryClassKind::None || kind == browser->kindFilter()) browser->refill(ref.number);
}

void ClassBrowserNotices::openClassNameDialog(int code, const ClassRef& ref) {
    (void)ClassNameDialog::ask(code, ref, ClassBrowser::shown());
}

}  // namespace pardo
