// Value: to and from the fields of records and keys.

#include <array>
#include <memory>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/values/FixedField.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {
namespace {

/// The bytes of a value in the form of a storage code, without the marker of a nullable field.
class StoredForm {
public:
    StoredForm(const Value& value, StorageCode code) {
        const bool holdsTokens = code == StorageCode::Calculation && value.storageKind() > StorageKind::InlineScalar;
        if (const size_t width = storageCodeWidth(code); width != 0 && !holdsTokens) {
            writeFixedField(code, value, MutableBytes(m_fixed).first(width));
            m_bytes = Bytes(m_fixed).first(width);
        } else {
            takeVariableForm(value, code);
        }
    }
    StoredForm(const StoredForm&) = delete;
    StoredForm& operator=(const StoredForm&) = delete;

    size_t length(bool nullable) const { return m_exists ? m_bytes.size() + (nullable ? 1 : 0) : 0; }

    size_t write(bool nullable, MutableBytes destination) const {
        if (!m_mayBeCut && length(nullable) > destination.size()) fatalError(ErrorCode::ValueTooLarge);
        return m_exists ? writeMarkedField(m_bytes, nullable, m_markedNull, destination) : 0;
    }

private:
    void takeVariableForm(const Value& value, StorageCode code) {
        m_markedNull = value.isNull();
        if (!value.hasPayload() || value.heldItemReference()) return;

        const DataType type = dataTypeOfStorageCode(code);
        if (value.storageKind() >= StorageKind::List) {
            m_mayBeCut = false;
            m_exists = code == storageCodeFor(value.type(), 0);
            if (!m_exists) return;
        }
        if (value.type() == type && m_mayBeCut) {
            m_bytes = value.bytes();
        } else if (type == DataType::Character) {
            m_converted.setText(value.toText());
            m_bytes = m_converted.bytes();
        } else {
            m_converted.assignShared(value);
            m_converted.convertTo(type);
            m_bytes = m_converted.dataPointer();
        }
        // Half a list is no list, also when it is held as bytes.
        m_mayBeCut &= type != DataType::List && type != DataType::Definitions && type != DataType::Row;
    }

    std::array<uint8_t, kWidestStorageCode> m_fixed{};
    Value m_converted;
    Bytes m_bytes;
    bool m_markedNull = false;  ///< A fixed form is never marked so: a null is written as its zero.
    bool m_exists = true;       ///< An object has a form only under its own code.
    bool m_mayBeCut = true;
};

void readPaddedFixedField(StorageCode code, Bytes field, uint8_t subtype, Value& value) {
    std::array<uint8_t, kWidestStorageCode> padded{};
    copyBytes(field, padded);
    readFixedField(code, Bytes(padded).first(storageCodeWidth(code)), subtype, value);
    const bool isWordInteger = code == StorageCode::Int32 || code == StorageCode::Sequence ||
                               code == StorageCode::Int16 || code == StorageCode::Constant;
    if (isWordInteger && subtype == kNoSubtype) value.setSubtype(kNoSubtype);
}

void readList(Bytes field, ListValue::Form form, Value& value) {
    auto list = std::make_unique<ListValue>();
    raiseIfSerious(list->fromBinary(field, form));
    value.setList(std::move(list));
}

}  // namespace

size_t Value::toStoredField(StorageCode code, bool nullable, MutableBytes destination) const {
    return StoredForm(*this, code).write(nullable, destination);
}

size_t Value::storedFieldLength(StorageCode code, bool nullable) const {
    return StoredForm(*this, code).length(nullable);
}

void Value::fromStoredField(StorageCode code, uint8_t subtype, bool nullable, Bytes field) {
    if (nullable) {
        if (field.empty() || field.front() == kNullMarker) return setNull(DataType::Character, kNoSubtype);
        field = field.subspan(1);
    }
    const size_t width = storageCodeWidth(code);
    if (code == StorageCode::List) return readList(field, ListValue::Form::Current, *this);
    if (code == StorageCode::OldList) return readList(field, ListValue::Form::Old, *this);
    if (code == StorageCode::OldFloat && field.size() == sizeof(double))
        return setNumber(loadLittle<double>(field), subtype);
    if (code == StorageCode::Calculation && field.size() != width)
        return setText(DataType::Calculation, field.size() < width ? Bytes() : field);
    if (width != 0) return readPaddedFixedField(code, field, subtype, *this);

    setText(dataTypeOfStorageCode(code), field, subtype);
    if (code == StorageCode::Definitions) getDefinitionList();
    if (code == StorageCode::Row) getRow();
    // A path that cannot be followed just now stays as it is, rather than turning into the blank item.
    if (code == StorageCode::Object && !field.empty()) {
        if (auto object = notation().readObjectPath(notation().currentScope(), bytes()).object)
            setObject(std::move(object));
    }
}

}  // namespace pardo
