/*
 * Lets externals ask about object fields: a field's format text, its attribute word and the last
 * key it recorded. Records are checked through `objectFieldRecords()`, while the key waits in one
 * static slot between `recordExternalKey` and `externalKey`.
 */
#include "runtime/interop/ObjectFields.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/interop/Services.h"

namespace pardo::interop {
namespace {

std::optional<KeyDesc>& lastExternalKey() {
    static std::optional<KeyDesc> key;
    return key;
}

}  // namespace

void recordExternalKey(KeyDesc key) {
    // There is a single slot, so a second key recorded before the first is taken replaces it.
    lastExternalKey() = key;
}

std::optional<KeyDesc> takeExternalKey() {
    return std::exchange(lastExternalKey(), std::nullopt);
}

namespace services {

int16_t formatOfObjectField(const Arguments& arguments) {
    namespace record = external::object_record;
    auto* buffer = arguments.pointer<unsigned char>(1);
    if (!buffer) return 1;
    const auto* bytes = arguments.pointer<const unsigned char>(0);
    buffer[0] = 0;
    // The address comes from the external and its field may be gone, so liveness is tested before
    // a byte is read.
    if (bytes && objectFieldRecords().isLiveRecord(bytes)) {
        // The text and a zero after it fit where a length byte and its text do.
        const size_t length = std::min<size_t>(bytes[record::kFormatLength], external::kMaxCallbackText);
        buffer[0] = static_cast<unsigned char>(length);
        std::memcpy(buffer + 1, bytes + record::kFormat, length);
        buffer[length + 1] = 0;
    }
    return buffer[0] == 0 ? 1 : 0;
}

int16_t externalKey(const Arguments& arguments) {
    namespace key = external::external_key;
    // Taken before the pointers are looked at, so the key is used up even when both are null.
    const std::optional<KeyDesc> taken = takeExternalKey();
    if (auto* bytes = arguments.pointer<unsigned char>(0)) {
        bytes[key::kKey] = taken ? taken->key : 0;
        bytes[key::kFlags] = taken ? taken->flags : 0;
    }
    if (auto* name = arguments.pointer<char>(1)) {
        // Needs a name of its own: `text` points into it. The caller's buffer must hold `kMaxName`
        // characters and a zero.
        CountedString formatted = taken ? taken->format() : CountedString();
        const std::string_view text = formatted.view().substr(0, key::kMaxName);
        std::memcpy(name, text.data(), text.size());
        name[text.size()] = '\0';
    }
    return 0;
}

int16_t objectFieldAttributes(const Arguments& arguments) {
    constexpr int16_t kNoField = -1;
    const auto* bytes = arguments.pointer<const unsigned char>(0);
    const std::optional<int32_t> word = bytes ? objectFieldRecords().attributeWord(bytes) : std::nullopt;
    if (!word) return kNoField;
    if (auto* slot = arguments.pointer<int32_t>(1)) std::memcpy(slot, &*word, sizeof *word);
    return 0;
}

}  // namespace services
}  // namespace pardo::interop
