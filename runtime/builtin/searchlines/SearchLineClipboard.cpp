/*
 * Moves packed search lines to and from the runtime clipboard under one private kind, which the
 * writer and the reader share.
 */
#include "runtime/builtin/searchlines/SearchLineClipboard.h"

#include "runtime/desktop/clipboard/RuntimeClipboard.h"

namespace pardo {

namespace {
constexpr int kSearchLineClipboardKind = static_cast<int>(ClipboardKind::SearchLines);
}  // namespace

bool queueClipboardData(Bytes packed) {
    RuntimeClipboard clipboard;
    clipboard.openClipboardForWrite();
    // Any result but 0 means the clipboard did not take the data.
    if (clipboard.putOnClipboard(kSearchLineClipboardKind, packed) != 0) return false;
    clipboard.closeClipboard();
    return true;
}

std::optional<std::vector<uint8_t>> readClipboardData() {
    return RuntimeClipboard().getFromClipboard(kSearchLineClipboardKind);
}

}  // namespace pardo
