#include "runtime/datafiles/indexes/KeyPart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/foundation/text/LetterCase.h"

namespace pardo {
namespace {

constexpr uint8_t kPresent = 1;

/// A part that would reach further into its field than this is taken from the field's start.
constexpr size_t kLongestOffsetPart = 256;

bool isSignedInteger(StorageCode code, size_t length) {
    return (code == StorageCode::Int32 || code == StorageCode::Hundredths) && length == sizeof(int32_t);
}

bool isCurrentText(StorageCode code) {
    return code == StorageCode::Text || code == StorageCode::NationalText;
}

bool isAllZero(Bytes bytes) {
    return std::ranges::all_of(bytes, [](uint8_t byte) { return byte == 0; });
}

void translate(MutableBytes bytes, const SortOrder::Table& table) {
    for (uint8_t& byte : bytes) byte = table[byte];
}

/// Adds 1 or -1 to bytes that are one unsigned number.
bool stepNumber(MutableBytes bytes, int step) {
    const uint8_t limit = step > 0 ? UINT8_MAX : 0;
    const auto digit = std::find_if(bytes.rbegin(), bytes.rend(), [&](uint8_t byte) { return byte != limit; });
    if (digit == bytes.rend()) return false;
    *digit = static_cast<uint8_t>(*digit + step);
    std::fill(bytes.rbegin(), digit, UINT8_MAX - limit);
    return true;
}

}  // namespace

int compareByStorageCode(StorageCode code, const uint8_t* left, const uint8_t* right, size_t length,
                         const SortOrder& order) {
    if (isSignedInteger(code, length)) {
        return signOf(int64_t{loadBig<int32_t>({left, length})} - loadBig<int32_t>({right, length}));
    }
    if (code == StorageCode::Sequence && length == sizeof(uint32_t)) {
        return signOf(int64_t{loadBig<uint32_t>({left, length})} - loadBig<uint32_t>({right, length}));
    }
    if (code == StorageCode::NationalText) {
        for (size_t at = 0; at < length; ++at) {
            if (const int difference = order.ranks()[left[at]] - order.ranks()[right[at]]) return difference;
        }
        return 0;
    }
    if (code == StorageCode::Double && length == sizeof(double)) {
        const auto first = loadLittle<double>({left, length});
        const auto second = loadLittle<double>({right, length});
        if (std::isfinite(first) && std::isfinite(second)) return (first > second) - (first < second);
    }
    return length == 0 ? 0 : std::memcmp(left, right, length);
}

int compareStoredValues(StorageCode code, bool withPresenceByte, Bytes left, Bytes right, const SortOrder& order) {
    const size_t common = std::min(left.size(), right.size());
    const size_t start = withPresenceByte && common > 0 ? 1 : 0;
    int result = start > 0 ? left[0] - right[0] : 0;
    if (result == 0)
        result = compareByStorageCode(code, left.data() + start, right.data() + start, common - start, order);
    return result == 0 && isCurrentText(code) ? signOf(std::ssize(left) - std::ssize(right)) : signOf(result);
}

bool KeyPart::ordersAsBytes() const {
    // Of two doubles, one of them not finite, the bytes decide as they lie, low byte first.
    return !(code == StorageCode::Double && dataLength() == sizeof(double));
}

void KeyPart::toByteOrder(uint8_t* key, const SortOrder& order) const {
    constexpr uint8_t kSignBit = 0x80;
    const MutableBytes data = dataIn(key);
    if (isSignedInteger(code, data.size())) data[0] ^= kSignBit;
    if (code == StorageCode::NationalText) translate(data, order.ranks());
    if (descending) {
        for (uint8_t& byte : MutableBytes(key + offset, length)) byte = static_cast<uint8_t>(~byte);
    }
}

bool KeyPart::isText() const {
    return isCurrentText(code) || (code >= StorageCode::OldText && code <= StorageCode::OldLongNationalText);
}

bool KeyPart::coversField(const TypeDesc& type) const {
    const size_t width = storageCodeWidth(code);
    return startOffset == 0 && dataLength() >= (width > 0 ? width : static_cast<size_t>(type.length));
}

template <class Write>
void KeyPart::writeWith(Write write, const SortOrder& order, uint8_t* key) const {
    if (startOffset > 0 && startOffset + length <= kLongestOffsetPart) {
        std::array<uint8_t, kLongestOffsetPart> field{};
        write(MutableBytes(field).first(startOffset + length));
        if (!noPresenceByte) key[offset] = field[0];
        copyBytes(Bytes(field).subspan(presenceBytes() + startOffset), dataIn(key));
    } else {
        write(MutableBytes(key + offset, length));
    }
    if (upperCase) upperBytes(dataIn(key));
    if (code == StorageCode::OldNationalText || code == StorageCode::OldLongNationalText) {
        translate(dataIn(key), order.ranks());
    }
}

void KeyPart::build(RowValue& source, const SortOrder& order, uint8_t* key) const {
    if (calculation) {
        Value result;
        calculation->evaluate(result);
        return buildFromValue(result, order, key);
    }
    RowValue& from = row ? *row : source;
    // Every index key ends with such a part, so it is spared the way through a Value.
    if (column < 0 && code == StorageCode::Sequence && noPresenceByte && length == sizeof(int32_t) &&
        startOffset == 0) {
        return storeBig<int32_t>(dataIn(key), 0, from.getAttribute(column));
    }
    writeWith([&](MutableBytes place) { from.cellStoredBytes(column, code, !noPresenceByte, place); }, order, key);

    // A null of fixed width that was read or assigned comes out as present; its key must not depend on that.
    if (!noPresenceByte && column > 0 && isAllZero(dataIn(key)) && from.cellValue(column)->isNull()) setPartAbsent(key);
}

void KeyPart::buildFromValue(const Value& value, const SortOrder& order, uint8_t* key) const {
    if (value.isNull()) return;
    writeWith([&](MutableBytes place) { value.toStoredField(code, !noPresenceByte, place); }, order, key);
}

bool KeyPart::partValue(const uint8_t* key, Value& value) const {
    if (calculation || startOffset > 0) return false;
    Bytes field(key + offset, length);
    while (isCurrentText(code) && !field.empty() && field.back() == 0) field = field.first(field.size() - 1);
    if (field.empty()) return false;
    value.fromStoredField(code, kNoSubtype, !noPresenceByte, field);
    return true;
}

void KeyPart::setPartAbsent(uint8_t* key) const {
    zeroBytes({key + offset, length});
}

void KeyPart::setPartBytes(uint8_t* key, Bytes data, uint8_t padding) const {
    if (!noPresenceByte) key[offset] = kPresent;
    std::ranges::fill(dataIn(key).subspan(copyBytes(data, dataIn(key))), padding);
}

bool KeyPart::incrementPart(uint8_t* key, const SortOrder& order) const {
    if (noPresenceByte || key[offset] != 0) return stepData(key, 1, order);
    setPartMinimum(key);
    if (isSignedInteger(code, dataLength())) storeBig<int32_t>(dataIn(key), 0, std::numeric_limits<int32_t>::min());
    if (code == StorageCode::Double && dataLength() == sizeof(double)) {
        storeLittle<double>(dataIn(key), 0, std::numeric_limits<double>::lowest());
    }
    return true;
}

bool KeyPart::decrementPart(uint8_t* key, const SortOrder& order) const {
    return (noPresenceByte || key[offset] != 0) && stepData(key, -1, order);
}

bool KeyPart::stepData(uint8_t* key, int step, const SortOrder& order) const {
    const MutableBytes data = dataIn(key);
    if (code == StorageCode::Double) return false;
    if (isSignedInteger(code, data.size())) {
        int32_t stepped = 0;
        if (__builtin_add_overflow(loadBig<int32_t>(data), step, &stepped)) return false;
        storeBig<int32_t>(data, 0, stepped);
        return true;
    }
    // Hundredths are stored plus one, so that 0 (none) and 1 are the same instant.
    if (code == StorageCode::DateTime && step > 0 && !data.empty() && data.back() == 0) data.back() = 1;

    const bool byRank = code == StorageCode::NationalText;
    if (byRank) translate(data, order.ranks());
    const bool stepped = stepNumber(data, step);
    if (byRank) translate(data, order.collation());
    return stepped;
}

}  // namespace pardo
