#include "runtime/datafiles/indexes/KeyDescriptor.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "runtime/datafiles/format/Directories.h"
#include "runtime/datafiles/format/StoredFields.h"
#include "runtime/datafiles/indexes/ColumnTypeCodes.h"
#include "runtime/foundation/definitions/DefinitionList.h"

namespace pardo {
namespace {

constexpr size_t kFormatOffset = 0;
constexpr size_t kPartCountOffset = 1;
constexpr size_t kStoredHeadSize = 2;
constexpr size_t kStoredPartSize = 8;

struct StoredPart {
    int16_t column = 0;
    StorageCode code = StorageCode::None;
    uint8_t length = 0;
    uint8_t startOffset = 0;
    bool upperCase = false;
    bool noPresenceByte = false;
};

constexpr size_t storedLength(size_t parts) {
    return kStoredHeadSize + parts * kStoredPartSize;
}

void partFields(auto& part, size_t index, const auto& field) {
    const size_t start = storedLength(index);
    field(start, part.column);
    field(start + 2, part.code);
    field(start + 4, part.length);
    field(start + 5, part.startOffset);
    field(start + 6, part.upperCase);
    field(start + 7, part.noPresenceByte);
}

bool sameForm(const KeyPart& left, const KeyPart& right, bool loose) {
    if (!loose) return left.code == right.code && left.length == right.length;
    const bool sameFamily = left.isText() ? keyLetterTypeCode(left.code) == keyLetterTypeCode(right.code)
                                          : dataTypeOfStorageCode(left.code) == dataTypeOfStorageCode(right.code);
    return sameFamily && left.calculation == right.calculation &&
           (storageCodeWidth(left.code) > 0 || left.dataLength() == right.dataLength());
}

bool samePart(const KeyPart& left, const KeyPart& right, bool loose) {
    const auto settings = [](const KeyPart& part) {
        return std::tie(part.column, part.startOffset, part.upperCase, part.descending);
    };
    return settings(left) == settings(right) && (loose || left.noPresenceByte == right.noPresenceByte) &&
           sameForm(left, right, loose);
}

}  // namespace

KeyDescriptor KeyDescriptor::forFieldIndex(const SortOrder& order, int column, const TypeDesc& type,
                                           bool appendSequence, bool upperCase) {
    KeyDescriptor key(order, kMaxFieldsLength);
    key.addFieldPart(nullptr, column, type, {.upperCase = upperCase, .noPresenceByte = column < 0});
    if (appendSequence) key.addSequenceNumberPart();
    return key;
}

KeyDescriptor KeyDescriptor::buildIndexKeySpec(const SortOrder& order, const DefinitionList& definitions, int number) {
    KeyDescriptor key(order, kMaxFieldsLength);
    for (const IndexComponent& component : definitions.getIndex(number).components) {
        // The last place is kept for the sequence number, which tells equal keys apart.
        if (component.field == 0 || key.m_parts.size() == kMaxParts - 1) continue;
        key.addFieldPart(nullptr, component.field, definitions.getType(component.field),
                         {.length = component.keyLength,
                          .startOffset = component.option,
                          .upperCase = component.flagA,
                          .noPresenceByte = component.flagB});
    }
    if (!key.m_parts.empty()) key.addSequenceNumberPart();
    return key;
}

KeyDescriptor KeyDescriptor::readStored(const SortOrder& order, Bytes stored, bool noPresenceBytes) {
    KeyDescriptor key(order);
    if (stored.size() < kStoredHeadSize || stored[kFormatOffset] != 0) return key;
    const FieldReader reader(stored, AddressLayout::Current);
    for (size_t index = 0; index < std::min<size_t>(stored[kPartCountOffset], kMaxParts); ++index) {
        StoredPart part;
        partFields(part, index, reader);
        if (part.length == 0) continue;
        const bool noPresenceByte = part.noPresenceByte || noPresenceBytes;
        key.addPart(nullptr, part.column, part.code,
                    {.length = part.length - (noPresenceByte ? 0U : 1U),
                     .startOffset = part.startOffset,
                     .upperCase = part.upperCase,
                     .noPresenceByte = noPresenceByte});
    }
    return key;
}

std::vector<uint8_t> KeyDescriptor::writeStored() const {
    std::vector<uint8_t> stored(storedLength(m_parts.size()));
    stored[kPartCountOffset] = static_cast<uint8_t>(m_parts.size());
    for (size_t index = 0; index < m_parts.size(); ++index) {
        const KeyPart& part = m_parts[index];
        const StoredPart fields{part.column,
                                part.code,
                                static_cast<uint8_t>(part.length),
                                static_cast<uint8_t>(part.startOffset),
                                part.upperCase,
                                part.noPresenceByte};
        partFields(fields, index, FieldWriter(stored, AddressLayout::Current));
    }
    return stored;
}

int KeyDescriptor::addPart(RowValue* row, int column, StorageCode code, const KeyPartOptions& options) {
    KeyPart part{.row = row,
                 .column = static_cast<int16_t>(column),
                 .code = code,
                 .offset = static_cast<uint16_t>(m_length),
                 .startOffset = static_cast<uint16_t>(options.startOffset),
                 .descending = options.descending,
                 .noPresenceByte = options.noPresenceByte};
    part.upperCase = options.upperCase && part.isText();
    const size_t room = m_maxLength - std::min(m_length, m_maxLength);
    part.length = static_cast<uint16_t>(std::min({options.length + part.presenceBytes(), room, kMaxPartLength}));
    if (m_parts.size() == kMaxParts || part.length == 0) return 0;
    m_length += part.length;
    m_parts.push_back(std::move(part));
    return static_cast<int>(m_parts.size());
}

int KeyDescriptor::addFieldPart(RowValue* row, int column, const TypeDesc& type, KeyPartOptions options) {
    const StorageCode code = storageCodeFor(type.type, type.subtype);
    size_t size = storageCodeWidth(code);
    if (size == 0 && isVariableLengthType(type.type)) size = std::min<size_t>(std::max(type.length, 0), m_maxLength);
    options.startOffset = size == 0 ? 0 : std::min(options.startOffset, size - 1);
    size -= options.startOffset;
    options.length = options.length == 0 ? size : std::min(options.length, size);
    return addPart(row, column, code, options);
}

int KeyDescriptor::addCalculationPart(std::shared_ptr<const KeyCalculation> calculation,
                                      const KeyPartOptions& options) {
    const int number = addFieldPart(nullptr, 0, calculation->resultType, options);
    if (number > 0) m_parts.back().calculation = std::move(calculation);
    return number;
}

void KeyDescriptor::addSequenceNumberPart() {
    m_maxLength = kMaxIndexKeyLength;
    addFieldPart(nullptr, kSequenceNumberColumn, {DataType::Sequence}, {.noPresenceByte = true});
}

void KeyDescriptor::normaliseForIndex(bool allWithoutPresence) {
    const std::vector<KeyPart> parts = std::exchange(m_parts, {});
    m_length = 0;
    for (const KeyPart& part : parts) {
        const bool isLast = &part == &parts.back();
        StorageCode code = keyLetterTypeCode(part.code);
        if (code == StorageCode::Date) code = StorageCode::DateTime;
        const size_t width = storageCodeWidth(code);
        m_maxLength = isLast ? kMaxIndexKeyLength : kMaxFieldsLength;
        addPart(part.row, part.column, code,
                {.length = width > 0 ? width : part.dataLength(),
                 .startOffset = part.startOffset,
                 .upperCase = part.upperCase,
                 .descending = part.descending,
                 .noPresenceByte = isLast || allWithoutPresence});
    }
}

inline size_t KeyDescriptor::partsIn(KeyScope scope) const {
    if (scope == KeyScope::AllParts || m_parts.size() <= 1) return m_parts.size();
    return scope == KeyScope::FirstPart ? 1 : m_parts.size() - 1;
}

void KeyDescriptor::buildKey(RowValue& row, uint8_t* key, KeyScope scope) const {
    zeroBytes({key, m_length});
    for (const KeyPart& part : std::span(m_parts).first(partsIn(scope))) part.build(row, *m_order, key);
}

int KeyDescriptor::compareKeys(const uint8_t* left, const uint8_t* right, KeyScope scope) const {
    for (const KeyPart& part : std::span(m_parts).first(partsIn(scope))) {
        const size_t data = part.offset + part.presenceBytes();
        int result = part.noPresenceByte ? 0 : left[part.offset] - right[part.offset];
        if (result == 0)
            result = compareByStorageCode(part.code, left + data, right + data, part.dataLength(), *m_order);
        if (result != 0) return (result > 0) != part.descending ? 1 : -1;
    }
    return 0;
}

bool KeyDescriptor::ordersAsBytes() const {
    return std::ranges::all_of(m_parts, &KeyPart::ordersAsBytes);
}

void KeyDescriptor::toByteOrder(uint8_t* key) const {
    for (const KeyPart& part : m_parts) part.toByteOrder(key, *m_order);
}

int KeyDescriptor::compareWithBuffer(const uint8_t* key, RowValue& row, KeyScope scope) const {
    m_scratch.resize(m_length);
    buildKey(row, m_scratch.data(), scope);
    return compareKeys(key, m_scratch.data(), scope);
}

bool KeyDescriptor::sameAs(const KeyDescriptor& other, bool loose) const {
    return std::ranges::equal(m_parts, other.m_parts,
                              [&](const KeyPart& left, const KeyPart& right) { return samePart(left, right, loose); });
}

}  // namespace pardo
