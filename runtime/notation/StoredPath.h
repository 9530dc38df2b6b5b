#pragma once

#include <memory>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// A chain read from the stored form and the bytes it took.
struct StoredPath {
    std::unique_ptr<NotationItem> last;
    size_t length = 0;
};

/// Reads the stored form that starts at the front of the bytes (behind the lead byte 126). No chain when a segment
/// is invalid or cut short.
StoredPath readStoredPath(const ItemScope& scope, Bytes bytes);

/// While one exists, number segments read from the stored form leave the items above them implicit: class data
/// on the clipboard is read that way.
class ClipboardReadScope {
public:
    ClipboardReadScope() { ++s_depth; }
    ClipboardReadScope(const ClipboardReadScope&) = delete;
    ClipboardReadScope& operator=(const ClipboardReadScope&) = delete;
    ~ClipboardReadScope() { --s_depth; }
    static bool isActive() { return s_depth > 0; }

private:
    static inline int s_depth = 0;
};

}  // namespace pardo::paths
