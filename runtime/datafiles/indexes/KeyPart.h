#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/datafiles/format/SortOrder.h"
#include "runtime/foundation/rows/RowValue.h"

namespace pardo {

/// A calculation whose result is a part of a key.
struct KeyCalculation {
    TypeDesc resultType;
    std::function<void(Value& result)> evaluate;
};

struct KeyPartOptions {
    size_t length = 0;       ///< of the data; 0 takes the whole field
    size_t startOffset = 0;  ///< within the field's bytes
    bool upperCase = false;
    bool descending = false;
    bool noPresenceByte = false;
};

/// One part of a key: an optional presence byte (0 for null), then a field's bytes in a storage code, cut or padded
/// with zeros to a fixed length. The methods that take a key take the whole key, not just this part of it.
struct KeyPart {
    RowValue* row = nullptr;  ///< null: the row that the key is built from
    std::shared_ptr<const KeyCalculation> calculation;
    int16_t column = 0;  ///< negative: a row attribute
    StorageCode code = StorageCode::None;
    uint16_t offset = 0;  ///< within the key
    uint16_t length = 0;  ///< with the presence byte
    uint16_t startOffset = 0;
    bool upperCase = false;
    bool descending = false;
    bool noPresenceByte = false;

    size_t presenceBytes() const { return noPresenceByte ? 0 : 1; }
    size_t dataLength() const { return length - presenceBytes(); }
    bool isText() const;

    /// Whether the part holds all the key bytes of a field of this type, so that it orders exactly as the field does.
    bool coversField(const TypeDesc& type) const;

    /// The part's bytes are zero beforehand.
    void build(RowValue& source, const SortOrder& order, uint8_t* key) const;
    void buildFromValue(const Value& value, const SortOrder& order, uint8_t* key) const;

    /// Whether the part, once toByteOrder() has turned it, orders as its unsigned bytes do, exactly as
    /// compareByStorageCode() and its direction order it.
    bool ordersAsBytes() const;
    void toByteOrder(uint8_t* key, const SortOrder& order) const;

    /// False for a part that is calculated or starts within its field, and for empty text.
    bool partValue(const uint8_t* key, Value& value) const;

    /// Present with zero bytes, absent, and present with the given bytes, cut or padded with `padding`.
    void setPartMinimum(uint8_t* key) const { setPartBytes(key, {}); }
    void setPartAbsent(uint8_t* key) const;
    void setPartBytes(uint8_t* key, Bytes data, uint8_t padding = 0) const;

    /// Makes the part the next higher or lower value. False, and the key unchanged, when there is none.
    bool incrementPart(uint8_t* key, const SortOrder& order) const;
    bool decrementPart(uint8_t* key, const SortOrder& order) const;

private:
    template <class Write>
    void writeWith(Write write, const SortOrder& order, uint8_t* key) const;
    MutableBytes dataIn(uint8_t* key) const { return {key + offset + presenceBytes(), dataLength()}; }
    bool stepData(uint8_t* key, int step, const SortOrder& order) const;
};

/// Compares `length` bytes of two stored fields: national text by its ranks, numbers by value, all else as unsigned
/// bytes. Negative, 0 or positive.
int compareByStorageCode(StorageCode code, const uint8_t* left, const uint8_t* right, size_t length,
                         const SortOrder& order);

/// -1, 0 or 1 for two whole stored fields. Of two texts that agree as far as both go, the shorter comes first.
int compareStoredValues(StorageCode code, bool withPresenceByte, Bytes left, Bytes right, const SortOrder& order);

inline int signOf(int64_t difference) {
    return (difference > 0) - (difference < 0);
}

}  // namespace pardo
