#pragma once

#include "runtime/library/views/ClassOperationHost.h"

namespace pardo {

class RecentClasses;

/// Tells the recent classes of menu 110 what the class operations do: a deleted class leaves the list, a renamed one
/// shows its new name, and a class that an operation of the current library created, changed or opened goes first.
/// The windows of the library extend it with the class browsers.
class RecentClassNotices : public ClassOperationHost {
public:
    explicit RecentClassNotices(RecentClasses& recent) : m_recent(recent) {}

    void classDeleted(const ClassRef& ref) override;
    void classRenamed(const ClassRef& ref) override;
    /// An opened window class enters as an instance; a created or changed class as opened for design.
    void noteRecentClass(const ClassRef& ref, RecentUse use) override;

private:
    RecentClasses& m_recent;
    Service<ClassOperationHost>::Scope m_scope{*this};
};

}  // namespace pardo
