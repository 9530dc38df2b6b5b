// The session table, the sessions' settings and the module's mapping lists.
#include "externals/flatlink/Sessions.h"

#include <memory>
#include <new>
#include <vector>

#include "base/srcpool/ModuleInfo.h"
#include "base/srcpool/flatfile/CDelimitedFile.h"
#include "base/srcpool/flatfile/CFixedFile.h"
#include "externals/flatlink/Commands.h"
#include "externals/framework/Framework.h"
#include "kesbase/bridge/KesCBList.h"
#include "kesbase/bridge/KesCBWrapper.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/CStringMapping.h"

KES_MODULE_INFO(.description = "Flat files", .fileName = "flatlink.so", .group = kes::kGroupExternal);

namespace flatlink {
namespace {

constexpr size_t kCharMappingLength = 255;
constexpr size_t kDefinitionColumns = 9;
constexpr int kFirstSession = 1;
constexpr const char kDelimited = 'D';
constexpr const char kFixed = 'F';
constexpr const char* kLineTypeDRowDelimiter = "\r\n";

/// Entry 0 is the base session; closed sessions leave empty entries, which New fills from the highest down.
std::vector<std::unique_ptr<CFlatfile>>& sessions() {
    // Created on first use, so attach can fill it at load whatever the order in which other static
    // objects are set up.
    static std::vector<std::unique_ptr<CFlatfile>> table;
    return table;
}

// Owns the mappings to which CFlatfile::mappings() holds plain pointers. An entry removed here
// while its pointer is still listed there would leave that pointer dangling.
std::vector<std::unique_ptr<CStringMapping>>& ownedMappings() {
    static std::vector<std::unique_ptr<CStringMapping>> list;
    return list;
}

// An empty text gives '\0', which is neither 'D' nor 'F', so newSession refuses an empty type;
// definitions passes it on as the substitute.
char firstLetter(const KesString& text) {
    return text.isEmpty() ? '\0' : text.bytes().front();
}

int16_t sessionNumber(RuntimeCallback cb) {
    return KesCBShort(kParameter, cb).getValue();
}

size_t slotForNewSession() {
    // Relies on entry 0 being present: with an empty table, size() - 1 would wrap around to a huge
    // index. Entry 0 itself is never handed out. With four entries of which 1 and 3 are empty the
    // answer is 3; with only the base session the loop does not run and the new entry is 1.
    auto& table = sessions();
    for (size_t slot = table.size() - 1; slot >= kFirstSession; --slot)
        if (!table[slot]) return slot;
    table.emplace_back();
    return table.size() - 1;
}

std::string textOf(KesCBList& list, unsigned row, unsigned column) {
    return std::string(list.getStringValue(row, column).bytes());
}

}  // namespace

CFlatfile& sessionOf(RuntimeCallback cb) {
    const int16_t number = sessionNumber(cb);
    auto& table = sessions();
    // The range is tested before the entry is looked at, so no index outside the table is used.
    // Number 0 passes and gives the base session; a closed session fails on its empty entry. The
    // reference returned stays good while the table grows, because the entries hold pointers, but
    // ends with closeSession.
    if (number < 0 || static_cast<size_t>(number) >= table.size() || !table[number])
        KES_THROW_CODE(BadSession, "Invalid session number (%d)", number);
    return *table[number];
}

void requireParameters(unsigned count, RuntimeCallback cb) {
    KesCBWrapper::checkParameterCount(count, cb, BadParameters);
}

void newSession(RuntimeCallback cb) {
    requireParameters(5, cb);
    const KesString name = KesCBString(kParameter, cb).getValue();
    const KesString mode = KesCBString(kParameter + 1, cb).getValue();
    const char lineType = firstLetter(KesCBString(kParameter + 2, cb).getValue());
    const char columnType = firstLetter(KesCBString(kParameter + 3, cb).getValue());
    KesCBShort number(kParameter + 4, cb);

    if (columnType != kDelimited && columnType != kFixed) KES_THROW_CODE(Failed, "Invalid coltype");
    // Checked before the open, which would already have emptied a file opened for writing.
    if (lineType != kDelimited && lineType != kFixed) KES_THROW_CODE(Failed, "Invalid line type");
    std::unique_ptr<CFlatfile> session;
    try {
        // The column type picks the class and so how a line is split into fields; the line type is
        // a separate setting made after the open.
        session = columnType == kDelimited ? std::unique_ptr<CFlatfile>(std::make_unique<CDelimitedFile>())
                                           : std::make_unique<CFixedFile>();
    } catch (const std::bad_alloc&) {
        KES_THROW_CODE(Failed, "Cannot create new session.");
    }
    // The session is not in the table yet, so a failed open uses up no number and the object is
    // freed by the throw.
    if (!session->open(name.toUtf8(), mode.toUtf8())) KES_THROW_CODE(Failed, "%s", session->getLastError());
    session->setDelimitedRows(lineType == kDelimited);
    // A starting value only: definitions replaces it when it is given a row delimiter that is not
    // empty.
    if (lineType == kDelimited) session->setRowDelimiter(kLineTypeDRowDelimiter);

    // An index rather than a reference, since making room may move the table's entries.
    const size_t slot = slotForNewSession();
    sessions()[slot] = std::move(session);
    number.setValue(static_cast<int16_t>(slot));
}

void closeSession(RuntimeCallback cb) {
    CFlatfile& session = sessionOf(cb);
    const int16_t number = sessionNumber(cb);
    // The base session must stay, because slotForNewSession counts on entry 0.
    if (number == 0) KES_THROW_CODE(BadSession, "Invalid session number (%d)", number);
    const bool closed = session.close();
    // Copied before the reset below, which destroys the session that the text comes from. The
    // entry is freed even when closing failed, so the number is invalid afterwards in both cases.
    const std::string failure = session.getLastError();
    sessions()[number].reset();
    if (!closed && !failure.empty()) KES_THROW_CODE(Failed, "%s", failure);
}

void errorText(RuntimeCallback cb) {
    requireParameters(2, cb);
    KesCBString(kParameter + 1, cb).setValue(KesString(sessionOf(cb).getLastError()));
}

void lineNumber(RuntimeCallback cb) {
    requireParameters(2, cb);
    KesCBLong(kParameter + 1, cb).setValue(static_cast<int32_t>(sessionOf(cb).getLineNumber()));
}

void simulationBuffer(RuntimeCallback cb) {
    requireParameters(2, cb);
    KesCBString(kParameter + 1, cb).setValue(KesString(sessionOf(cb).getSimulationBuffer()));
}

void setColumnDefinitions(RuntimeCallback cb) {
    requireParameters(2, cb);
    CFlatfile& session = sessionOf(cb);
    KesCBList list(kParameter + 1, cb);
    const unsigned columns = list.getNoOfColumns();
    if (columns < kDefinitionColumns)
        KES_THROW_CODE(BadParameters, "Column definition list has not enough columns (%d)", columns);
    const unsigned rows = list.getNoOfRows();
    // Rows take effect one by one: when a row is refused, the definitions of the rows before it
    // remain in the session.
    for (unsigned row = 0; row < rows; ++row) {
        const int16_t column = list.getShortValue(row, 0);
        const int16_t length = list.getShortValue(row, 2);
        // Only the value 1 in the second column sets the flag; any other number clears it.
        // Negative lengths and numbers are raised to 0, since the cast to size_t would turn -1
        // into an enormous value.
        FlatColumn definition{list.getShortValue(row, 1) == 1,
                              static_cast<size_t>(std::max<int16_t>(length, 0)),
                              textOf(list, row, 3),
                              textOf(list, row, 4),
                              textOf(list, row, 5),
                              textOf(list, row, 6),
                              static_cast<size_t>(std::max<int16_t>(list.getShortValue(row, 7), 0)),
                              static_cast<size_t>(std::max<int16_t>(list.getShortValue(row, 8), 0))};
        session.addColumn(static_cast<size_t>(std::max<int16_t>(column, 0)), std::move(definition));
        if (length < 1)
            KES_THROW_CODE(BadParameters, "Column length must be a positive natural number. (column %d)", column);
    }
}

void definitions(RuntimeCallback cb) {
    requireParameters(5, cb);
    CFlatfile& session = sessionOf(cb);
    const int32_t lineLength = KesCBLong(kParameter + 1, cb).getValue();
    const KesString rowDelimiter = KesCBString(kParameter + 2, cb).getValue();
    const KesString columnDelimiter = KesCBString(kParameter + 3, cb).getValue();
    const KesString zero = KesCBString(kParameter + 4, cb).getValue();
    const KesString quote = KesCBString(kParameter + 5, cb).getValue();
    // Empty delimiters mean "keep the present one", so the "\r\n" set by newSession survives. Row
    // length, substitute and quote have no such rule and are overwritten on each call.
    if (!rowDelimiter.isEmpty()) session.setRowDelimiter(std::string(rowDelimiter.bytes()));
    if (!columnDelimiter.isEmpty()) session.setColumnDelimiter(std::string(columnDelimiter.bytes()));
    session.setRowLength(static_cast<size_t>(std::max(lineLength, 0)));
    session.setNulSubstitute(firstLetter(zero));
    session.setQuote(std::string(quote.bytes()));
}

void newStringMapping(RuntimeCallback cb) {
    requireParameters(2, cb);
    KesCBList list(kParameter, cb);
    if (list.getNoOfColumns() < 2) KES_THROW_CODE(Failed, "Mapping list needs to have at least two columns.");
    auto mapping = std::make_unique<CStringMapping>();
    const unsigned rows = list.getNoOfRows();
    for (unsigned row = 0; row < rows; ++row)
        mapping->addPair(list.getStringValue(row, 0), list.getStringValue(row, 1));
    // The plain pointer stays valid when ownership moves on the next line, since the mapping
    // itself does not move. The number given back is the new size of the list, so mappings count
    // from 1.
    CFlatfile::mappings().push_back(mapping.get());
    ownedMappings().push_back(std::move(mapping));
    KesCBShort(kParameter + 1, cb).setValue(static_cast<int16_t>(CFlatfile::mappings().size()));
}

void newCharMapping(RuntimeCallback cb) {
    requireParameters(2, cb);
    const KesString text = KesCBString(kParameter, cb).getValue();
    std::string bytes(text.bytes());
    // Both counts must be 255, so each character takes exactly one byte; 255 characters of which
    // one needs two bytes make 256 bytes and are refused.
    if (text.length() != kCharMappingLength || bytes.size() != kCharMappingLength)
        KES_THROW_CODE(Failed, "Cannot create new mapping.");
    CFlatfile::replacementTables().push_back(std::move(bytes));
    // The new size serves as the table's number, which makes the numbers start at 1, separately
    // from those of the string mappings.
    KesCBShort(kParameter + 1, cb).setValue(static_cast<int16_t>(CFlatfile::replacementTables().size()));
}

bool attach() {
    sessions().clear();
    try {
        // Must become entry 0, which is why the table is cleared first. If this fails the table
        // stays empty, and the false answer keeps the framework from running commands on it.
        sessions().push_back(std::make_unique<CFlatfile>());
    } catch (const std::bad_alloc&) {
        KES_LOG(eLogType::Error, NoMemory, "Unable to create base session.");
        return false;
    }
    return true;
}

/// The mapping lists, made after the table, are already gone by now.
bool detach() {
    sessions().clear();
    return true;
}

}  // namespace flatlink

/// For the tests: closes every session and drops every mapping, which leaves the module as it was loaded.
extern "C" __attribute__((visibility("default"))) void flatlinkForget() {
    (void)flatlink::attach();
    // The plain pointers are dropped before the objects they point to, so the shared list never
    // holds a pointer to a freed mapping.
    CFlatfile::mappings().clear();
    CFlatfile::replacementTables().clear();
    flatlink::ownedMappings().clear();
}

// Placed outside namespace flatlink because the macro defines kes::ext::libraryHooks, which is
// only allowed in a namespace that encloses it.
KES_EXTERNAL_HOOKS(flatlink::attach, flatlink::detach);
