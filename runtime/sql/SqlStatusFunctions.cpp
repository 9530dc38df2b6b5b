/*
 * Answers questions about the selected cursor's session, either as a numbered status item or as a
 * named piece of information. A status item is read from a record that the module fills first and
 * the runtime then completes with its own names, row count and list state, so that order decides
 * whose value wins. A named piece comes from the session's module object when the word is a known
 * one, and otherwise from the module itself through askServerInformation. Both paths set the
 * result to an empty text first, so a failure leaves that behind.
 */
#include "runtime/sql/SqlStatusFunctions.h"

#include <cstring>

#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlStatus.h"
#include "runtime/sql/SqlText.h"

namespace pardo::sql {
namespace {

constexpr int kFirstCode = 130;
constexpr int kLastCode = 139;
constexpr int kStatusByteCode = 138;
constexpr int16_t kNoSuchItem = 1;
constexpr int16_t kAllCursorsState = 3;
constexpr int16_t kSessionCursorsState = 1;
constexpr TextId kFirstInfoWord{8710};
constexpr TextId kNoSessionText{8911};
constexpr TextId kNoAnswerText{8737};
constexpr size_t kLongestArgument = 254;
constexpr size_t kNameCapacity = 255;

// The values are positions in the run of texts that starts at 8710: kFolder is text 8710,
// kFileName is 8712 and kModuleAgain is 8713. Reordering either side breaks the match.
enum InfoWord { kFolder = 1, kModuleName = 2, kFileName = 3, kModuleAgain = 4 };

/// A length-prefixed text of the status record: capacity, length, characters.
struct CountedName {
    // Two bytes precede the characters, capacity at 0 and length at 1. The capacity of 255 is the
    // largest that a single byte can hold, and longer names are cut to it.
    uint8_t bytes[kNameCapacity + 2] = {kNameCapacity, 0};

    void set(std::string_view text) {
        const size_t length = std::min(text.size(), kNameCapacity);
        bytes[1] = static_cast<uint8_t>(length);
        if (length != 0) std::memcpy(bytes + 2, text.data(), length);  // an empty view may have no data
    }
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes + 2), bytes[1]}; }
};

/// The name of the last other cursor of the same session, walking the list from the selected one.
std::string_view otherCursorName(const SqlCursor& cursor) {
    // Each match overwrites the one before, so the last in list order remains. The name stays
    // empty when no later cursor shares the session.
    std::string_view name;
    for (SqlCursor* other = sqlCursors().next(&cursor); other; other = sqlCursors().next(other))
        if (other->session() == cursor.session()) name = other->name();
    return name;
}

/// The status record of the selected cursor's session, with the names that it points to.
struct SqlStatusRecord {
    DamStatusRecord record{};
    CountedName own;
    CountedName other;

    // The record points into this object's own buffers. A copy would still point at the buffers of
    // its source, which is why copying is deleted.
    SqlStatusRecord() {
        record.cursorName = own.bytes;
        record.otherCursorName = other.bytes;
    }
    SqlStatusRecord(const SqlStatusRecord&) = delete;
    SqlStatusRecord& operator=(const SqlStatusRecord&) = delete;
};

/// Fills the record from the module (op 9, when the session is logged on) and the runtime's own; an error number
/// when the module is not at the level that the item needs.
ErrorCode fetchSqlStatus(int code, SqlStatusRecord& status) {
    SqlCursor* const cursor = sqlCursors().selected();
    SqlSession* const session = cursor ? cursor->session() : nullptr;
    if (session && session->loggedOn) {
        // This check is made only for a session that is logged on; without a logon, item 138 reads
        // the zero that the record starts with.
        if (code == kStatusByteCode && (!session->module || session->module->level < DAM_LEVEL))
            return ErrorCode{sql_error::kLevelRequired};
        session->request(DAM_OP_STATUS, reinterpret_cast<intptr_t>(&status.record));
    }
    if (!cursor) return ErrorCode::None;
    // From here on the runtime's values replace what the module may have written to the same
    // fields. The state is replaced only when the cursor lists cursors, and listing all of them
    // takes precedence over listing those of the session.
    status.own.set(cursor->name());
    status.other.set(otherCursorName(*cursor));
    status.record.counter1 = cursor->fetchedRows;
    if (cursor->listAllCursors)
        status.record.state = kAllCursorsState;
    else if (cursor->listSessionCursors)
        status.record.state = kSessionCursorsState;
    return ErrorCode::None;
}

}  // namespace

ErrorCode sqlStatusValue(int code, Value& result) {
    result.setText("");
    if (code < kFirstCode || code > kLastCode) return ErrorCode{kNoSuchItem};
    SqlStatusRecord status;
    if (const ErrorCode error = fetchSqlStatus(code, status); error != ErrorCode::None) return error;
    const DamStatusRecord& record = status.record;
    const SqlCursor* const cursor = sqlCursors().selected();
    const SqlSession* const session = cursor ? cursor->session() : nullptr;
    switch (code) {
        case 130: result.setText(fieldText(record.damText, sizeof record.damText)); break;
        case 131: result.setInt(record.counter3); break;
        case 132: result.setText(fieldText(record.message, sizeof record.message)); break;
        case 133: result.setInt(record.state); break;
        case 134: result.setInt(record.counter2); break;
        case 135: result.setInt(record.counter1); break;
        case 136: result.setText(status.own.text()); break;
        case 137: result.setText(status.other.text()); break;
        case kStatusByteCode: result.setInt(record.statusByte); break;
        // Only 139 gets here, because the range was checked above. It reports the session's last
        // status rather than a field of the record.
        default: result.setInt(session ? session->lastStatus : 0); break;
    }
    return ErrorCode::None;
}

void sqlInfoText(std::string_view argument, Value& result) {
    result.setText("");
    SqlCursor* const cursor = sqlCursors().selected();
    SqlSession* const session = cursor ? cursor->session() : nullptr;
    if (!session) {
        setRuntimeError(sql_error::kStatementFailed, resourceText(kNoSessionText));
        return;
    }
    // The upper-case copy serves only to recognise the words; a question for the module is sent in
    // the letter case that was given.
    const std::string asked = upperCopy(argument.substr(0, kLongestArgument));
    int word = 0;
    // The texts are tried in order until an empty one ends the run. The argument need only begin
    // with a text, so a short text placed before a longer one with the same start would hide it. A
    // match beyond position 4 has no case below and goes to the module as a question.
    for (int n = 1;; ++n) {
        const std::string_view text = resourceText(kFirstInfoWord + (n - 1));
        if (text.empty()) break;
        if (asked.starts_with(text)) {
            word = n;
            break;
        }
    }
    const DamModule* module = session->module.get();
    switch (word) {
        case kFolder: result.setText(module ? module->location().folder : std::string()); return;
        case kModuleName:
        case kModuleAgain: result.setText(module ? module->name() : std::string()); return;
        case kFileName: result.setText(module ? module->location().fileName : std::string()); return;
        default: break;
    }
    std::string answer;
    if (askServerInformation(*session, argument, answer) != status::kOk) {
        setRuntimeError(sql_error::kStatementFailed, resourceText(kNoAnswerText));
        return;
    }
    result.setText(answer);
}

int16_t askServerInformation(SqlSession& session, std::string_view question, std::string& answer) {
    // The zeros make the answer empty when the module writes nothing. The answer is taken over
    // whatever the status is, so callers must check the status.
    char buffer[DAM_ANSWER_SIZE] = {};
    // The record carries a plain C string, so the view is copied to gain a closing NUL, and the
    // copy must live until the request returns.
    const std::string asked(question.substr(0, kLongestArgument));
    DamServerInfo record{asked.c_str(), buffer};
    const int16_t status = session.request(DAM_OP_SERVER_INFO, reinterpret_cast<intptr_t>(&record));
    answer = fieldText(buffer, sizeof buffer);
    return status;
}

}  // namespace pardo::sql
