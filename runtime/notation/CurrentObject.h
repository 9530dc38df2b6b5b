#pragma once

#include "runtime/foundation/core/Handle.h"

namespace pardo::paths {

class NotationItem;

/// The item whose method arguments are being evaluated; property 13 at the start of a path stands for it.
/// Null when it has gone.
const NotationItem* currentObjectItem();

/// Makes an item the current object for the life of the scope; the previous one comes back after.
class CurrentObjectScope {
public:
    explicit CurrentObjectScope(const NotationItem& item);
    CurrentObjectScope(const CurrentObjectScope&) = delete;
    CurrentObjectScope& operator=(const CurrentObjectScope&) = delete;
    ~CurrentObjectScope();

private:
    Handle<const NotationItem> m_previous;
};

}  // namespace pardo::paths
