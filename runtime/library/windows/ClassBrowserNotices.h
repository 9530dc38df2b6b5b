#pragma once

#include "runtime/shell/menus/RecentClassNotices.h"

namespace pardo {

/// What the class operations tell the windows of the library besides the recent classes: the open class browser
/// lists again after a change of its kind, and the name dialog asks for the names that an operation lacks. The
/// program extends it with the application's current class.
class ClassBrowserNotices : public RecentClassNotices {
public:
    using RecentClassNotices::RecentClassNotices;

    void refreshClassBrowsers(LibraryClassKind kind, const ClassRef& ref) override;
    void openClassNameDialog(int code, const ClassRef& ref) override;
    int16_t printClassListing(const ClassRef& ref) override;
    /// The operations' own messages are alerts.
    void showMessage(int16_t number, std::string_view text) override;
};

}  // namespace pardo
