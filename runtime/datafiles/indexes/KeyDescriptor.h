#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/datafiles/indexes/KeyPart.h"

namespace pardo {

class DefinitionList;

/// Which parts of a key count. The last part of an index key is the record's sequence number; a key of one part keeps
/// that part.
enum class KeyScope { AllParts, FirstPart, WithoutLastPart };

/// Says how the bytes of a key are made from a row and how two keys compare. A key is a flat string of keyLength()
/// bytes in which up to nine parts follow one another. The sort order must outlive the descriptor.
class KeyDescriptor {
public:
    static constexpr size_t kMaxParts = 9;
    static constexpr size_t kMaxPartLength = 512;
    static constexpr size_t kDefaultMaxLength = 512;
    static constexpr size_t kMaxFieldsLength = 75;  ///< of an index key without its sequence number
    static constexpr size_t kMaxIndexKeyLength = 79;
    static constexpr size_t kMaxListKeyLength = 5120;

    explicit KeyDescriptor(const SortOrder& order, size_t maxLength = kDefaultMaxLength)
        : m_order(&order), m_maxLength(maxLength) {}

    /// The key of an index on one field or, with a negative column, on a row attribute.
    static KeyDescriptor forFieldIndex(const SortOrder& order, int column, const TypeDesc& type, bool appendSequence,
                                       bool upperCase);

    /// The key of index `number` of a definition list, ended by the sequence number. No parts for an index without
    /// fields. A component's option is its start offset, flag A asks for upper case, flag B for no presence byte.
    static KeyDescriptor buildIndexKeySpec(const SortOrder& order, const DefinitionList& definitions, int number);

    /// Descending parts and calculations are not stored. Bytes that are no stored form give a descriptor without parts.
    static KeyDescriptor readStored(const SortOrder& order, Bytes stored, bool noPresenceBytes = false);
    std::vector<uint8_t> writeStored() const;

    /// Each gives the new part's number, from 1, or 0 when there is no room for it. A part is cut to the room left.
    int addPart(RowValue* row, int column, StorageCode code, const KeyPartOptions& options);
    int addFieldPart(RowValue* row, int column, const TypeDesc& type, KeyPartOptions options);
    int addCalculationPart(std::shared_ptr<const KeyCalculation> calculation, const KeyPartOptions& options);

    /// Ends the key of an index.
    void addSequenceNumberPart();

    /// Gives every part the current form of its storage code and the lengths and presence bytes of a new index.
    void normaliseForIndex(bool allWithoutPresence);

    size_t keyLength() const { return m_length; }
    const std::vector<KeyPart>& parts() const { return m_parts; }
    const KeyPart& partAttributes(int number) const { return m_parts.at(number - 1); }
    const SortOrder& sortOrder() const { return *m_order; }

    /// Writes keyLength() bytes; parts outside the scope are zero.
    void buildKey(RowValue& row, uint8_t* key, KeyScope scope = KeyScope::AllParts) const;

    /// -1, 0 or 1.
    int compareKeys(const uint8_t* left, const uint8_t* right, KeyScope scope = KeyScope::AllParts) const;
    /// Whether every part orders as bytes once toByteOrder() has turned a built key (see KeyPart::ordersAsBytes).
    bool ordersAsBytes() const;
    /// Turns a built key into bytes whose order as unsigned bytes is that of compareKeys() on all its parts.
    void toByteOrder(uint8_t* key) const;

    int compareWithBuffer(const uint8_t* key, RowValue& row, KeyScope scope = KeyScope::AllParts) const;

    /// In the loose form the storage codes need only be of the same data type, and fixed lengths may differ.
    bool sameAs(const KeyDescriptor& other, bool loose) const;

private:
    size_t partsIn(KeyScope scope) const;

    const SortOrder* m_order;
    size_t m_maxLength;
    size_t m_length = 0;
    std::vector<KeyPart> m_parts;
    mutable std::vector<uint8_t> m_scratch;
};

}  // namespace pardo
