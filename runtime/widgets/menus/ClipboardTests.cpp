#include "runtime/widgets/menus/ClipboardTests.h"

#include <string>

#include "platform/desktop/Clipboard.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

namespace {

constexpr int32_t kComponentFieldKind = 1029;
constexpr std::string_view kEditableObjectClass = "StdFileEditing";

bool offers(std::string_view type) {
    return platform::desktop::Clipboard::has(std::string(type));
}

}  // namespace

bool oleProbe(std::string_view /*objectClass*/) {
    return false;
}

bool pasteLinkAvailable(int32_t objectKind, bool hasLinkBlock) {
    if (objectKind == kComponentFieldKind && !hasLinkBlock) return oleProbe(kEditableObjectClass);
    return offers(clipboard_type::kLink);
}

bool textAvailable(bool rich) {
    return offers(rich ? clipboard_type::kRichText : clipboard_type::kText);
}

bool pictureAvailable(bool runtimeHoldsPicture) {
    return runtimeHoldsPicture || Service<PluginClipboard>::get().pluginPasteAvailable() ||
           offers(clipboard_type::kBmp) || offers(clipboard_type::kPng) || offers(clipboard_type::kMetafile);
}

bool fieldAvailable() {
    return offers(clipboard_type::kField);
}

bool sequenceAvailable() {
    return offers(clipboard_type::kSequence);
}

}  // namespace pardo
