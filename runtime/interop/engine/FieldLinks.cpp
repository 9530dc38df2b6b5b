/*
 * Carries DDE links between fields and the clipboard. Copying goes from the field to its item,
 * builds a link from the installed service, the current library and the item's name, and writes it
 * as bytes; pasting parses those bytes, connects the library's own link and then starts the advise
 * loop. The conversation itself is kept by the library's link, so the functions here hold no state
 * between calls.
 */
#include "runtime/interop/engine/FieldLinks.h"

#include <filesystem>

#include "platform/desktop/Clipboard.h"
#include "platform/desktop/Display.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/interop/dde/DdeLink.h"
#include "runtime/interop/engine/DdeLinks.h"
#include "runtime/methods/execution/FieldRedisplay.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/widgets/menus/ClipboardTests.h"

namespace pardo::interop {
namespace {

using platform::desktop::Clipboard;
using platform::desktop::ClipboardItem;

constexpr TextId kServiceName{849};
/// The messages of a link that leads nowhere, which the dispatcher shows.
constexpr int16_t kLinkUnreachable = 18500;
// The conversation opened, but the server refused the advise loop for the item.
constexpr int16_t kItemNotServed = 18501;
// The one command number that fieldLinkAvailable tests for; it treats every other number as
// pasting.
constexpr int32_t kCopyLinkCommand = 134;
constexpr int16_t kDone = 0;
// Given back before anything is touched: the clipboard keeps its content and no conversation has
// been opened.
constexpr int16_t kNotDone = 1;
/// The name that items without one are given.
constexpr std::string_view kNoName = "#???";

/// The item that the field shows; none for an object that is no field, or a field on no item.
std::optional<ItemRef> itemOf(const ScreenObject* field) {
    // The cast of a null pointer gives null, so a missing current field ends here too.
    const auto* shown = dynamic_cast<const FieldObject*>(field);
    if (!shown || shown->valueItem().isEmpty()) return std::nullopt;
    return shown->valueItem();
}

std::optional<DdeLinkText> linkOnClipboard() {
    if (!platform::desktop::Display::isOpen()) return std::nullopt;
    const auto bytes = Clipboard::get(std::string(clipboard_type::kLink));
    if (!bytes) return std::nullopt;
    // The view only borrows the clipboard's bytes; ofBytes copies the texts out before they go.
    return DdeLinkText::ofBytes(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

/// What the clipboard holds besides a link, which a link added to it keeps.
std::vector<ClipboardItem> contentBesideLinks() {
    std::vector<ClipboardItem> content;
    for (const std::string& type : Clipboard::mimeTypes()) {
        // The old link is left out, or the list would carry the link type twice once the new one
        // is appended.
        if (type == clipboard_type::kLink) continue;
        if (auto bytes = Clipboard::get(type)) content.push_back({type, std::move(*bytes)});
    }
    return content;
}

}  // namespace

// An empty text still writes its zero, which keeps the three positions fixed: "S", "" and "I"
// become the five bytes S 0 0 I 0.
std::vector<uint8_t> DdeLinkText::bytes() const {
    std::vector<uint8_t> out;
    for (const std::string* text : {&service, &topic, &item}) {
        out.insert(out.end(), text->begin(), text->end());
        out.push_back(0);
    }
    return out;
}

std::optional<DdeLinkText> DdeLinkText::ofBytes(std::string_view bytes) {
    std::string texts[3];
    for (std::string& text : texts) {
        const size_t end = bytes.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        text = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
    }
    if (texts[0].empty() || texts[2].empty()) return std::nullopt;
    return DdeLinkText{std::move(texts[0]), std::move(texts[1]), std::move(texts[2])};
}

std::optional<DdeLinkText> linkToItem(const ItemRef& item) {
    const DdeLinks* links = DdeLinks::installed();
    // Without installed links the path stays empty and is refused like a missing library.
    const std::string library = links ? links->currentLibraryPath() : std::string();
    if (library.empty() || item.isEmpty()) return std::nullopt;
    std::string name(itemNames().getItemName(item).view());
    if (name.empty() || name == kNoName) return std::nullopt;
    // Only the folder and the last extension go: /data/Orders.lib becomes Orders.
    return DdeLinkText{std::string(resourceText(kServiceName)), std::filesystem::path(library).stem().string(),
                       std::move(name)};
}

int16_t addDdeLinkToClipboard(const ItemRef& item, bool emptyFirst) {
    const std::optional<DdeLinkText> link = linkToItem(item);
    if (!link) return kNotDone;
    if (!platform::desktop::Display::isOpen()) return kClipboardFailed;
    // The other types are read before the write, because the list given to the clipboard must hold
    // everything that is to remain.
    std::vector<ClipboardItem> content = emptyFirst ? std::vector<ClipboardItem>() : contentBesideLinks();
    content.push_back({std::string(clipboard_type::kLink), link->bytes()});
    Clipboard::set(content);
    return kDone;
}

int16_t ddeCopyLink(const ScreenObject* field) {
    const std::optional<ItemRef> item = itemOf(field);
    return item ? addDdeLinkToClipboard(*item, true) : kNotDone;
}

int16_t pasteDdeLink(const ScreenObject* field) {
    const std::optional<ItemRef> item = itemOf(field);
    const std::optional<DdeLinkText> link = linkOnClipboard();
    dde::DdeLink* own = getLibraryDdeLink();
    // All three are checked before connecting, so a failed paste of this kind leaves the library's
    // link as it was.
    if (!item || !link || !own) return kNotDone;
    if (!own->connect(link->service, link->topic)) return kLinkUnreachable;
    // The advise loop comes before the request; when it is refused, the conversation just opened
    // is closed again.
    if (!own->adviseStart(*item, link->item)) {
        own->disconnect(false);
        return kItemNotServed;
    }
    // A server that takes no requests still sends the value with its next advice.
    if (own->request(*item, link->item)) redisplayItemFields(*item, true);
    return kDone;
}

std::optional<ItemRef> FieldClipboardItems::currentFieldItem() {
    return itemOf(currentField());
}

bool FieldClipboardItems::addItemLink(const ItemRef& item, bool alone) {
    // A missing link and a clipboard error both come back as false.
    return addDdeLinkToClipboard(item, alone) == kDone;
}

bool fieldLinkAvailable(int32_t command, const ScreenObject* field) {
    const std::optional<ItemRef> item = itemOf(field);
    if (!item) return false;
    if (command == kCopyLinkCommand) return linkToItem(*item).has_value();
    // The field is not null here, since itemOf finds no item for a null pointer.
    return platform::desktop::Display::isOpen() && pasteLinkAvailable(field->objectKind(), false);
}

}  // namespace pardo::interop
