#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/methods/scope/MethodClipboard.h"

namespace pardo {

/// Data waiting to go to the clipboard in several formats at once, written together by one flush.
class PendingTransfers {
public:
    static constexpr int kMaxEntries = 7;
    static constexpr int16_t kStackFull = 1222;

    /// Pushes a copy of the data (format 0 pushes nothing); with `flush` what is pending goes to the clipboard as
    /// one content, the first data queued of each kind (text, picture, method lists, anything else). 0, or an error
    /// number, after which nothing is pending; nothing is pending after a flush either.
    int16_t queueClipboardBytes(int format, Bytes data, bool flush);
    bool empty() const { return m_entries.empty(); }

private:
    struct Entry {
        int format;
        std::vector<uint8_t> data;
    };
    int16_t flushAll();
    /// The entries that a flush writes, in the order in which they were queued.
    std::vector<const Entry*> chosenEntries() const;

    std::vector<Entry> m_entries;
};

PendingTransfers& pendingTransfers();

/// Methods go to the clipboard as method lists among the pending transfers, flushed at once.
class PendingMethodClipboard : public MethodClipboard {
public:
    static constexpr int kMethodListFormat = 5;

    int16_t putMethodList(Bytes block) override;
    std::optional<std::vector<uint8_t>> takeMethodList() override;
};

/// What the clipboard commands need of the layers above: the current field's item, and the DDE link of an item.
/// The answers here are those of a runtime without fields or DDE.
class ClipboardItems {
public:
    virtual ~ClipboardItems() = default;
    /// The item that the current field shows; nothing without a current field on an item.
    virtual std::optional<ItemRef> currentFieldItem() { return std::nullopt; }
    /// Puts the link to the item, as the current library serves it, on the clipboard beside what it holds, or alone;
    /// false when the item has no link or the clipboard cannot be written.
    virtual bool addItemLink(const ItemRef& /*item*/, bool /*alone*/) { return false; }
};

inline ClipboardItems& clipboardItems() {
    return Service<ClipboardItems>::get();
}

/// Commands 351 to 355: cut, copy, paste, clear and test the clipboard for a variable or field, or without one for
/// the current field's item; a copy adds the item's DDE link.
void registerClipboardCommands();

}  // namespace pardo
