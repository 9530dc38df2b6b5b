/*
 * Holds the state that entry calls and the callback's services share: a frame that can latch a
 * fatal exception, a stack whose last frame is the innermost call, and a table that turns items
 * into 16-bit references and back. The stack keeps bare pointers, so a frame must outlive its time
 * there and a successful push needs its own pop.
 */
#include "runtime/interop/CallFrame.h"

#include <algorithm>
#include <new>

#include "base/protocol/ExternalProtocol.h"
#include "runtime/foundation/core/Error.h"

namespace pardo::interop {

void CallFrame::latchCurrentException() {
    try {
        // Rethrows the exception being handled so that the handlers can sort it by type; with none
        // being handled, this would end the program.
        throw;
    } catch (const std::bad_alloc&) {
        fatal = std::make_exception_ptr(FatalError(ErrorCode::OutOfMemory));
    } catch (...) {
        fatal = std::current_exception();
    }
}
namespace {

constexpr int32_t kMaxPlainGroup = 127;
constexpr int32_t kMaxPlainItem = 255;
constexpr size_t kMaxEntries = 32767;

}  // namespace

void ValueParameters::read(int parameter, Value& value) {
    if (parameter < 1 || parameter > count()) return value.setText("");
    value = m_parameters[static_cast<size_t>(parameter - 1)].value;
}

std::optional<ItemRef> ValueParameters::item(int parameter) const {
    if (parameter < 1 || parameter > count()) return std::nullopt;
    return m_parameters[static_cast<size_t>(parameter - 1)].item;
}

bool CallFrames::pushFrame(CallFrame* frame) {
    if (m_frames.size() >= kMaxDepth) return false;
    m_frames.push_back(frame);
    return true;
}

void CallFrames::popFrame() {
    if (!m_frames.empty()) m_frames.pop_back();
}

CallFrames& callFrames() {
    static CallFrames frames;
    return frames;
}

int16_t FieldRefTable::fieldRefForItem(const ItemRef& item) {
    if (!item.hasLiveObject()) {
        const int32_t group = item.groupCode();
        const int32_t number = item.itemNumber();
        // Group 2, item 5 gives 2 x 256 + 5 = 517, and the limits 127 and 255 give 32767, the
        // largest int16_t.
        if (group > 0 && group <= kMaxPlainGroup && number >= 0 && number <= kMaxPlainItem)
            return static_cast<int16_t>(group * external::field::kGroupFactor + number);
    }
    // Released slots are used again before the table grows, so a reference must not be used after
    // its release.
    auto free = std::ranges::find_if(m_entries, [](const auto& entry) { return !entry.has_value(); });
    if (free == m_entries.end()) {
        if (m_entries.size() >= kMaxEntries) return 0;
        free = m_entries.insert(m_entries.end(), std::nullopt);
    }
    *free = item;
    // Slot 0 becomes -1 and slot 4 becomes -5; 0 stays free to mean no reference.
    return static_cast<int16_t>(-(free - m_entries.begin() + 1));
}

std::optional<ItemRef> FieldRefTable::itemForFieldRef(int16_t reference, const ItemScope& scope) const {
    // The scope serves these plain references only; a table entry comes back as it was stored.
    if (reference >= external::field::kFirstItem)
        return ItemRef(scope, reference / external::field::kGroupFactor,
                       static_cast<int16_t>(reference % external::field::kGroupFactor));
    if (reference >= 0) return std::nullopt;
    const auto index = static_cast<size_t>(-reference - 1);
    return index < m_entries.size() ? m_entries[index] : std::nullopt;
}

void FieldRefTable::release(int16_t reference) {
    if (reference >= 0) return;
    const auto index = static_cast<size_t>(-reference - 1);
    if (index < m_entries.size()) m_entries[index].reset();
}

size_t FieldRefTable::entriesInUse() const {
    return static_cast<size_t>(std::ranges::count_if(m_entries, [](const auto& entry) { return entry.has_value(); }));
}

FieldRefTable& fieldRefTable() {
    static FieldRefTable references;
    return references;
}

}  // namespace pardo::interop
