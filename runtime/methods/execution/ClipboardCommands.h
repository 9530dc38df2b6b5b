#pragma once

#include <cstdint>
#include <vector>

#include "runtime/foundation/core/Bytes.h"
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

/// Commands 351 to 355: cut, copy, paste, clear and test the clipboard for a variable or field.
void registerClipboardCommands();

}  // namespace pardo
