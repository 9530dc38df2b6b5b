#pragma once

#include <cstdint>
#include <string_view>

namespace pardo {

/// What the clipboard holds that the Edit menu's items can paste; each needs an open display.

/// A link: for a component field without its link block, what the embedded-object probe says; else a link form.
bool pasteLinkAvailable(int32_t objectKind, bool hasLinkBlock);
/// The runtime's rich text, or plain text.
bool textAvailable(bool rich);
/// A picture the runtime holds itself or a plug-in offers, else a bitmap, a device-independent bitmap or a metafile.
bool pictureAvailable(bool runtimeHoldsPicture);
bool fieldAvailable();
bool sequenceAvailable();
/// Whether the clipboard holds an embedded object of that class. No embedded objects come to this desktop.
bool oleProbe(std::string_view objectClass);

}  // namespace pardo
