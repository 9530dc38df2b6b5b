/*
 * Holds what one cursor keeps from command to command: its statement text, bound items, output
 * file, character maps and number characters. Nothing is executed here; changes to the text raise
 * needsPrepare, and changes to the bindings raise bindingsChanged, to show that earlier
 * preparation no longer fits. Bound items are numbered from 1, and an item marked as written no
 * longer counts as a parameter. reset returns the working state to its start but keeps the
 * cursor's identity and preferences.
 */
#include "runtime/sql/SqlCursor.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Windows1252.h"
#include "runtime/sql/ServerCursor.h"
#include "runtime/sql/SqlSession.h"
#include "runtime/sql/SqlStatus.h"

namespace pardo::sql {
namespace {

namespace number_characters {
constexpr int16_t kBadForm = 8900;
constexpr int16_t kSameCharacters = 8901;
constexpr int16_t kSeparatorIsDecimal = 8902;
constexpr int16_t kDecimalIsSeparator = 8903;
// One character, the divider and one character, as in "./,".
constexpr size_t kLongestForm = 3;
constexpr char kDivider = '/';
}  // namespace number_characters

/// The endings that name a set's two map files after its name. The outbound map, for what comes out of the server,
/// is the set's "in" file; the inbound map, for what goes into the server, its "out" file.
constexpr TextId kOutboundMapEnding{8715};
constexpr TextId kInboundMapEnding{8716};

// Opening and deleting both go through this conversion, so they reach the same file for the same
// name.
std::filesystem::path filePath(const std::string& name) {
    return std::filesystem::path(toUtf8(name));
}

}  // namespace

SqlCursor::SqlCursor(uint64_t id, std::shared_ptr<SqlSession> session) : m_id(id), m_session(std::move(session)) {}

SqlCursor::~SqlCursor() = default;

// A longer name is cut at kMaxName, and the buffer needs one more byte for the closing zero. The
// letters are stored as given; the caller supplies upper case.
void SqlCursor::setName(std::string_view upperCaseName) {
    const size_t length = std::min(upperCaseName.size(), kMaxName);
    std::memcpy(m_name, upperCaseName.data(), length);
    m_name[length] = '\0';
}

bool SqlCursor::loadCharMaps(std::string_view name) {
    // The old maps go first, so a failed load leaves the cursor with no maps, not with the former
    // ones or with half a set.
    freeCharMaps();
    const std::string outbound = std::string(name) + std::string(resourceText(kOutboundMapEnding));
    const std::string inbound = std::string(name) + std::string(resourceText(kInboundMapEnding));
    if (m_outbound.loadFile(outbound) == ErrorCode::None && m_inbound.loadFile(inbound) == ErrorCode::None) return true;
    freeCharMaps();
    return false;
}

void SqlCursor::freeCharMaps() {
    m_outbound.reset();
    m_inbound.reset();
}

void SqlCursor::clearStatement() {
    m_statement.clear();
    needsPrepare = true;
}

int16_t SqlCursor::appendStatementText(std::string_view text) {
    // Tested before anything is added, so a refused text leaves the statement unchanged. A total
    // of exactly kMaxStatement still fits.
    if (m_statement.size() + text.size() > kMaxStatement) return status::kStatementTooLong;
    m_statement.append(text);
    needsPrepare = true;
    return status::kOk;
}

// Returns the item's number, which is the new count: the first item gets 1. It starts unwritten
// and so counts as a parameter.
int SqlCursor::addBindItem(const ItemRef& item) {
    m_binds.push_back({item, false});
    bindingsChanged = true;
    return static_cast<int>(m_binds.size());
}

// Number 1 is index 0; 0, negative numbers and numbers past the count give null. Adding or
// removing items can invalidate the pointer, so it should not be kept.
const BindItem* SqlCursor::bindItem(int number) const {
    if (number < 1 || number > bindItemCount()) return nullptr;
    return &m_binds[static_cast<size_t>(number - 1)];
}

void SqlCursor::clearBindItems() {
    m_binds.clear();
    bindingsChanged = true;
}

// Shortens only: with five items, a count of 3 keeps numbers 1 to 3, a negative count removes all,
// and 5 or more changes nothing.
void SqlCursor::truncateBindItems(int count) {
    if (count < bindItemCount()) {
        m_binds.resize(static_cast<size_t>(std::max(count, 0)));
        bindingsChanged = true;
    }
}

void SqlCursor::markBindItem(int number) {
    if (number >= 1 && number <= bindItemCount()) {
        m_binds[static_cast<size_t>(number - 1)].written = true;
        bindingsChanged = true;
    }
}

void SqlCursor::unmarkBindItems() {
    for (BindItem& bound : m_binds) bound.written = false;
}

bool SqlCursor::isBindItemMarked(int number) const {
    const BindItem* bound = bindItem(number);
    return bound && bound->written;
}

int SqlCursor::parameterCount() const {
    return static_cast<int>(
        std::count_if(m_binds.begin(), m_binds.end(), [](const BindItem& b) { return !b.written; }));
}

void SqlCursor::setOutputFileName(std::string_view name) {
    m_outputFileName = std::string(name.substr(0, kMaxOutputFileName));
}

bool SqlCursor::openOutputFile() {
    // A stream that is still open cannot be opened again, and the name may have changed since. The
    // former file is therefore closed even when this call then fails.
    closeOutputFile();
    if (m_outputFileName.empty()) return false;
    // Appending creates a missing file and never empties an existing one.
    m_output.open(filePath(m_outputFileName), std::ios::binary | std::ios::app);
    return m_output.is_open();
}

void SqlCursor::closeOutputFile() {
    if (m_output.is_open()) m_output.close();
}

void SqlCursor::deleteOutputFile() {
    closeOutputFile();
    if (m_outputFileName.empty()) return;
    std::error_code ignored;
    // Errors are swallowed, so a file that does not exist counts as deleted.
    std::filesystem::remove(filePath(m_outputFileName), ignored);
}

bool SqlCursor::writeOutput(std::string_view text) {
    if (!m_output.is_open()) return false;
    m_output.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushed before the test, so that a failure which shows only when the buffer is written out
    // is reported for this text.
    m_output.flush();
    return m_output.good();
}

int16_t SqlCursor::trimSqlText(std::string_view text) {
    using namespace number_characters;
    text = withoutSpaces(text, true, true);
    if (text.empty()) return 0;
    if (text.size() > kLongestForm) return kBadForm;
    const size_t divider = text.find(kDivider);
    const std::string_view before = text.substr(0, std::min(divider, text.size()));
    const std::string_view after = divider == std::string_view::npos ? std::string_view() : text.substr(divider + 1);
    // Refuses "12" and a lone "/". Every check comes before its assignment, so a refused text
    // leaves both characters as they were.
    if (before.size() > 1 || after.size() > 1 || (before.empty() && after.empty())) return kBadForm;
    if (divider == std::string_view::npos && text.size() != 1) return kBadForm;
    // With "./," the thousands separator becomes "." and the decimal character ",". Both are
    // replaced, so they are compared with each other; a single one, "." or "/,", is compared with
    // the character that stays.
    if (!before.empty() && !after.empty()) {
        if (before.front() == after.front()) return kSameCharacters;
        thousandsSeparator = before.front();
        decimalCharacter = after.front();
    } else if (!before.empty()) {
        if (before.front() == decimalCharacter) return kSeparatorIsDecimal;
        thousandsSeparator = before.front();
    } else {
        if (after.front() == thousandsSeparator) return kDecimalIsSeparator;
        decimalCharacter = after.front();
    }
    return 0;
}

// The name, session, character maps, number characters and output file name are left alone, so a
// later open appends to the same file.
void SqlCursor::reset() {
    closeOutputFile();
    clearStatement();
    clearBindItems();
    damHandle = 0;
    listAllCursors = false;
    listSessionCursors = false;
    fetchedRows = 0;
    needsDescribe = true;
    hasParameters = false;
    server.reset();
    needsPrepare = true;
    bindingsChanged = true;
}

}  // namespace pardo::sql
