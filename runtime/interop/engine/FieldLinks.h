#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/methods/execution/ClipboardCommands.h"

namespace pardo {
class ScreenObject;
}

namespace pardo::interop {

/// A DDE link as it travels on the clipboard: the service, the topic (a library's name without its extension) and
/// the item, each ended by a zero byte.
struct DdeLinkText {
    std::string service;
    std::string topic;
    std::string item;

    std::vector<uint8_t> bytes() const;
    /// Nothing unless the bytes hold the three texts, the service and the item not empty.
    static std::optional<DdeLinkText> ofBytes(std::string_view bytes);
};

/// The link to the item that the current library serves, under the name that its clients ask for it by; nothing
/// without a current library or for an item that has no name.
std::optional<DdeLinkText> linkToItem(const ItemRef& item);

/// Puts the item's link on the clipboard, beside what it holds, or alone when `emptyFirst`. 0; 1 when the item has no
/// link; the clipboard's error when it cannot be written.
int16_t addDdeLinkToClipboard(const ItemRef& item, bool emptyFirst);

/// The current field's copy-link command (134): the link to the field's item alone on the clipboard. 0; 1 without a
/// current field on an item that has a link; the clipboard's error.
int16_t ddeCopyLink(const ScreenObject* field);

/// The current field's paste-link command (9000): the field's item follows the item that the link on the clipboard
/// names. The current library's link opens a conversation on its current channel, takes the item's value at once and
/// keeps it in an advise loop, so that the value arrives again whenever the server tells its clients. 0; 1 without a
/// current field on an item or without a link on the clipboard; a message number when the server cannot be reached
/// or does not serve the item.
int16_t pasteDdeLink(const ScreenObject* field);

/// The current field's item and the DDE links of items, as the clipboard commands of methods ask for them.
class FieldClipboardItems final : public ClipboardItems {
public:
    std::optional<ItemRef> currentFieldItem() override;
    bool addItemLink(const ItemRef& item, bool alone) override;
};

/// Whether the Edit menu offers the command (134 or 9000) for the current field: the field shows an item, and for
/// pasting the clipboard holds a link.
bool fieldLinkAvailable(int32_t command, const ScreenObject* field);

}  // namespace pardo::interop
