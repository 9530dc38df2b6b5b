#include "runtime/foundation/memory/OldRecord.h"

#include "runtime/foundation/text/CharMap.h"

namespace pardo {
namespace {

enum RecordOffset { FirstWord = 24, EntryCount = 32, LastWord = 34, Entries = 130 };
enum EntryOffset { FirstNumber = 0, SecondNumber = 2, TextOffset = 4, EntrySize = 10 };

bool convertTexts(MutableBytes textArea, size_t offset, const CharMap& map) {
    if (offset > textArea.size() || !oldRecordPairLength(textArea.subspan(offset))) return false;
    const size_t second = offset + 1 + textArea[offset];
    for (const size_t text : {offset, second}) map.convertBuffer(textArea.subspan(text + 1, textArea[text]));
    return true;
}

}  // namespace

void swapBytes16(MutableBytes bytes, size_t offset) {
    storeLittle<uint16_t>(bytes, offset, loadBig<uint16_t>(bytes, offset));
}

void swapBytes32(MutableBytes bytes, size_t offset) {
    storeLittle<uint32_t>(bytes, offset, loadBig<uint32_t>(bytes, offset));
}

std::optional<size_t> oldRecordPairLength(Bytes texts) {
    size_t length = 0;
    for (int text = 0; text < 2; ++text) {
        if (length >= texts.size()) return std::nullopt;
        length += 1 + texts[length];
    }
    return length <= texts.size() ? std::optional(length) : std::nullopt;
}

ErrorCode oldRecordConvert(MutableBytes record, MutableBytes textArea, const CharMap& map, bool swap) {
    if (!swap && !map.isActive()) return ErrorCode::None;
    if (record.size() < Entries) return ErrorCode::Refused;
    for (size_t offset = FirstWord; swap && offset <= LastWord; offset += sizeof(uint16_t)) swapBytes16(record, offset);

    const int count = loadLittle<int16_t>(record, EntryCount);
    if (count < 0 || !fitsWithin(record.size(), Entries, size_t{EntrySize} * count)) return ErrorCode::Refused;
    for (int n = 0; n < count; ++n) {
        const MutableBytes entry = record.subspan(Entries + n * EntrySize, EntrySize);
        if (swap) {
            swapBytes16(entry, FirstNumber);
            swapBytes16(entry, SecondNumber);
            swapBytes32(entry, TextOffset);
        }
        if (map.isActive() && !convertTexts(textArea, loadLittle<uint32_t>(entry, TextOffset), map))
            return ErrorCode::Refused;
    }
    return ErrorCode::None;
}

}  // namespace pardo
