/*
 * Converts an index header between its fields and its 23 stored bytes, and works out or checks the
 * page geometry. One field list serves both directions. Decoding takes the lengths as they are
 * stored, so hasSoundGeometry has to pass before an IndexPage is built on them.
 */
#include "runtime/datafiles/format/IndexHeader.h"

#include "runtime/datafiles/format/IndexPage.h"
#include "runtime/datafiles/format/StoredFields.h"

namespace pardo {
namespace {

constexpr size_t kMinEntriesPerPage = 2;

void indexHeaderFields(auto& header, const auto& field) {
    field(0, header.firstColumn);
    field(2, header.unique);
    field(3, header.needsRebuilding);
    field(4, header.insertionFailed);
    field(5, header.pageFault);
    field(8, header.root);
    field(12, header.pageCount);
    field(16, header.keyLength);
    field(17, header.entryLength);
    field(18, header.entriesPerPage);
    field(20, header.splitCount);
    field(22, header.compact);
}

}  // namespace

IndexHeader IndexHeader::decode(Bytes bytes, AddressLayout layout) {
    IndexHeader header;
    indexHeaderFields(header, FieldReader(bytes, layout));
    return header;
}

IndexHeader::Stored IndexHeader::encode(AddressLayout layout) const {
    Stored bytes{};
    indexHeaderFields(*this, FieldWriter(bytes, layout));
    return bytes;
}

IndexHeader IndexHeader::ofEmptyIndex(int16_t firstColumn, bool unique, size_t keyLength) {
    const size_t entryLength = keyLength + kPackedAddressSize;
    IndexHeader header;
    header.firstColumn = firstColumn;
    header.unique = unique;
    header.keyLength = static_cast<uint8_t>(keyLength);
    header.entryLength = static_cast<uint8_t>(entryLength);
    // A 10-byte key makes 14-byte entries, and 504 / 14 = 36 of them fit a page.
    header.entriesPerPage = static_cast<uint16_t>(IndexPage::entryBytes(false) / entryLength);
    return header;
}

bool IndexHeader::hasSoundGeometry() const {
    // The sum is wider than a byte, so an entry length that wrapped when stored does not match.
    // The longest key that passes has 248 bytes in an ordinary page (2 * 252 = 504) and 251 in a
    // compact one (2 * 255 = 510).
    return keyLength > 0 && entryLength == keyLength + kPackedAddressSize && entriesPerPage >= kMinEntriesPerPage &&
           size_t{entriesPerPage} * entryLength <= IndexPage::entryBytes(compact);
}

}  // namespace pardo
