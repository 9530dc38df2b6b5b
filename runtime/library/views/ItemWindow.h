#pragma once

#include "runtime/foundation/items/ItemScope.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

/// A window that shows a class, as the item list of that class needs it: a design window or an open window
/// instance. The window layers implement it.
class ItemWindow {
public:
    virtual ~ItemWindow() = default;

    virtual Library& library() = 0;
    virtual ClassNumber classNumber() const = 0;
    virtual bool isReport() const = 0;
    virtual ItemScope scope() const = 0;
    /// Whether the window shows the items' texts rather than their numbers.
    virtual bool showsItemTexts() const { return false; }
};

}  // namespace pardo
