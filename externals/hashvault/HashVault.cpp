// The hash-table commands: string-to-string tables in memory, one per session, for fast lookups in 4GL code.
#include <array>
#include <memory>
#include <new>
#include <string>

#include "base/protocol/ExternalProtocol.h"
#include "base/srcpool/ModuleInfo.h"
#include "externals/hashvault/Commands.h"
#include "externals/hashvault/HashTable.h"
#include "kesbase/bridge/KesCBList.h"
#include "kesbase/bridge/KesCBWrapper.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/text/Encoding.h"

KES_MODULE_INFO(.description = "Hash tables", .fileName = "hashvault.so", .group = kes::kGroupExternal);

namespace hashvault {
namespace {

constexpr int16_t kParameter = external::field::kFirstParameter;
// Thrown when a command gets fewer parameters than it requires.
constexpr uint16_t kCountCode = 1011;
// Taken when the caller gives no width or one that is not positive. The bucket array is then about
// 208 MB of address space at 24 bytes a bucket.
constexpr int32_t kDefaultWidth = 8675309;
constexpr size_t kSessionSlots = 255;  ///< numbers 1 to 254 are handed out; 0 never is
// Accepted as a number but without a slot, since the last index is 254; checkSession therefore
// reports it as not open.
constexpr int32_t kHighestNumber = 255;
constexpr const char* kMissingKeyStatus = "123";

enum ErrorCode : int32_t {
    SessionError = 1,
    NameError = 10,
    NoSessionLeft = 50,
    Failed = 123,
};

// The slot counts as open exactly when it holds a table. The name is the path that closeTable
// saves to.
struct HashSession {
    KesString name;
    std::unique_ptr<HashTable> table;  ///< null while the session is closed
};

// One set of sessions for the whole process. Only closeTable saves a table; one that is still open
// at the end is freed without being written.
std::array<HashSession, kSessionSlots>& sessions() {
    static std::array<HashSession, kSessionSlots> table;
    return table;
}

HashSession& checkSession(int32_t number) {
    if (number < 0 || number > kHighestNumber) KES_THROW_CODE(SessionError, "Session number invalid.");
    // The comparison with 255 must come first, because that index lies outside the array. Number 0
    // passes it but fails on the table, as openTable never fills slot 0.
    if (number == kHighestNumber || !sessions()[number].table) KES_THROW_CODE(SessionError, "Session not open.");
    return sessions()[number];
}

HashSession& sessionOf(RuntimeCallback cb) {
    return checkSession(KesCBLong(kParameter, cb).getValue());
}

// Writing and reading both convert keys here, so they are hashed and compared in the same form.
std::string storedKey(const KesString& key) {
    return key.toUtf8();
}

// Null is tested first and stored with an empty value under its own kind. insertEntry copies what
// it is given, so the temporary strings need to live only for the call.
void store(HashTable& table, const KesString& key, const KesString& value) {
    bool stored = false;
    if (value.isNull())
        stored = table.insertEntry(storedKey(key), {}, ValueKind::Null);
    else if (value.isUnicode())
        stored = table.insertEntry(storedKey(key), value.toUtf8(), ValueKind::Unicode);
    else
        stored = table.insertEntry(storedKey(key), value.bytes(), ValueKind::Bytes);
    if (!stored) KES_THROW_CODE(Failed, "Out of memory.");
}

/// Byte values are Latin-1; they go back as bytes of the process encoding where every character fits.
KesString readBack(const HashEntry& entry) {
    // Null entries do not reach this point, as readValue answers them itself.
    if (entry.kind == ValueKind::Unicode) return runtimeTextOf(KesString::fromUtf8(entry.value).toUtf16());
    std::u16string units;
    (void)kes::Encoding::latin1().decode(entry.value, units);
    return runtimeTextOf(std::move(units));
}

}  // namespace

// Takes the lowest free number, so closed ones are reused: with 1 and 3 open, the next is 2. The
// slot becomes open only when its table is assigned, so an error before that leaves it free.
void openTable(RuntimeCallback cb) {
    KesCBWrapper::checkParameterCount(2, cb, kCountCode);
    KesCBLong number(kParameter, cb);
    KesCBString name(kParameter + 1, cb);
    KesCBLong width(kParameter + 2, cb);
    size_t free = 1;
    while (free < kSessionSlots && sessions()[free].table) ++free;
    if (free == kSessionSlots) KES_THROW_CODE(NoSessionLeft, "No more sessions available.");
    HashSession& session = sessions()[free];
    session.name = name.getValue();
    if (session.name.isEmpty()) KES_THROW_CODE(NameError, "Database name missing.");
    // The third parameter is optional and is read only if it was passed; 0 or a negative width
    // selects the default.
    const int32_t asked = KesCBWrapper::parameterCount(cb) >= 3 ? width.getValue() : 0;
    try {
        session.table = std::make_unique<HashTable>(asked > 0 ? static_cast<uint32_t>(asked) : kDefaultWidth);
    } catch (const std::bad_alloc&) {
        KES_THROW_CODE(Failed, "Out of memory.");
    }
    // Written last, so parameter 1 changes only when the table is open.
    number.setValue(static_cast<int32_t>(free));
}

void closeTable(RuntimeCallback cb) {
    KesCBWrapper::checkParameterCount(2, cb, kCountCode);
    HashSession& session = sessionOf(cb);
    // The table is saved only if parameter 2 is 1. A failed save throws before the reset below, so
    // the session stays open with its data and can be closed again.
    if (KesCBShort(kParameter + 1, cb).getValue() == 1 && !session.table->save(session.name.toUtf8()))
        KES_THROW_CODE(Failed, "Error saving data to file.");
    session.table.reset();
}

// Adds an entry even if the key exists. The value that readValue returns for that key stays the
// first one written.
void writeValue(RuntimeCallback cb) {
    KesCBWrapper::checkParameterCount(3, cb, kCountCode);
    HashSession& session = sessionOf(cb);
    KesCBString key(kParameter + 1, cb);
    KesCBString value(kParameter + 2, cb);
    KesString text = value.getValue();
    if (text.isNull()) text = "";  // a null parameter is stored as the empty text
    store(*session.table, key.getValue(), text);
}

void readValue(RuntimeCallback cb) {
    KesCBWrapper::checkParameterCount(3, cb, kCountCode);
    KesCBString key(kParameter + 1, cb);
    KesCBString value(kParameter + 2, cb);
    // Answered before the session is checked, so a null key gives a null value even with a bad
    // session number.
    if (key.isNull()) return value.setNull();
    const HashSession& session = sessionOf(cb);
    const HashEntry* entry = session.table->find(storedKey(key.getValue()));
    // A missing key is no exception: the status field is set and the value parameter is left as it
    // was.
    if (!entry) return KesCBString(external::field::kStatus, cb).setValue(kMissingKeyStatus);
    if (entry->kind == ValueKind::Null) return value.setNull();
    value.setValue(readBack(*entry));
}

void deleteTable(RuntimeCallback /*cb*/) {
    KES_THROW_CODE(Failed, "No implemented in this version.");
}

void getFirst(RuntimeCallback cb) {
    deleteTable(cb);
}

void getNext(RuntimeCallback cb) {
    deleteTable(cb);
}

/// Tests a record that is never opened, so it has no text to give.
void lastError(RuntimeCallback /*cb*/) {
    KES_THROW_CODE(NameError, "Database is not open");
}

// Stores column 0 as the key and column 1 as the value, and ignores further columns. Rows go in
// one at a time, so those before a failure remain in the table.
void writeList(RuntimeCallback cb) {
    KesCBWrapper::checkParameterCount(2, cb, kCountCode);
    HashSession& session = sessionOf(cb);
    KesCBList list(kParameter + 1, cb);
    if (list.getNoOfColumns() < 2) KES_THROW_CODE(Failed, "Table does not contain two columns.");
    const unsigned rows = list.getNoOfRows();
    for (unsigned row = 0; row < rows; ++row) {
        KesString key = list.getStringValue(row, 0);
        // Unlike writeValue, this keeps a null as null, and readValue gives it back as null.
        KesString value = list.isNull(row, 1) ? KesString::null() : list.getStringValue(row, 1);
        store(*session.table, key, value);
    }
}

void statistics(RuntimeCallback cb) {
    KesCBWrapper::checkParameterCount(5, cb, kCountCode);
    const HashStatistics& figures = sessionOf(cb).table->statistics();
    // The order is the interface: parameters 2 to 5 receive the records, the width, the used
    // buckets and the longest walk.
    const uint32_t values[] = {figures.records, figures.width, figures.usedBuckets, figures.longestWalk};
    for (int16_t k = 0; k < 4; ++k) KesCBLong(static_cast<int16_t>(kParameter + 1 + k), cb).setValue(values[k]);
}

}  // namespace hashvault
