/*
 * Runs a text that starts with a keyword in angle brackets, such as a commit or a fetch, as an
 * operation on the SQL cursors. runSqlKeywordCommand replaces a calculation in front, finds the
 * keyword's number and hands both to dispatchSqlKeyword, which makes a cursor active and then
 * calls the table row of that number. The rows work on the active cursor and its session in the
 * shared cursor list, so activation must come first. The bool that comes back tells whether the
 * text was a keyword at all; how the operation went is in the status.
 */
#include "runtime/sql/KeywordRequests.h"

#include <string>

#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlOperations.h"
#include "runtime/sql/SqlStatus.h"
#include "runtime/sql/SqlText.h"
#include "runtime/sql/StatementText.h"

namespace pardo::sql {
namespace {

constexpr char kKeywordOpen = '<';
constexpr char kKeywordClose = '>';
namespace keyword {
constexpr int kColumnList = 18;
constexpr int kOwnSessionCursor = 20;
constexpr int kSessionCursor = 33;
constexpr int kDamCommand = 39;
constexpr int kAppendText = 41;
constexpr int kCharMaps = 44;
constexpr int kResendMode = 45;
}  // namespace keyword
constexpr int16_t kBadColumnList = -8722;

/// What one request works on: its argument and the whole text (the module's own commands take it all).
struct Request {
    std::string_view argument;
    std::string_view whole;
    const ItemScope& scope;
};

using Performer = int16_t (*)(const Request&);

SqlSession& session() {
    // Dereferenced without a test, so a row may use this only after activateFor. Keywords 20 and
    // 33 can run with no active cursor, and their rows call neither this nor cursor().
    return *sqlCursors().activeSession();
}

SqlCursor& cursor() {
    return *sqlCursors().active();
}

int16_t fetch(FetchKind kind, const Request& request, int16_t mode = 0) {
    return operations::fetchInto(kind, request.argument, mode, false);
}

int16_t columnList(const Request& request) {
    std::string_view list = request.argument;
    // A leading "+" is a flag and no part of the list: "+A,B" sets append and leaves "A,B" to
    // tokenize. A list that fails to tokenize returns before setColumnItems is reached.
    const bool append = !list.empty() && list.front() == '+';
    if (append) list.remove_prefix(1);
    MemHandle tokens;
    if (tokenizeParameter(request.scope, kindByte(ParameterKind::FieldList), list, tokens).code != ErrorCode::None)
        return mapDamStatus(sqlCursors().activeSession(), kBadColumnList);
    return operations::setColumnItems(tokens.bytes(), request.scope, append);
}

int16_t damCommand(const Request& request) {
    // Starts as kOk because the command reports through a reference. The command takes the whole
    // text, keyword included, not the argument.
    int16_t status = status::kOk;
    operations::runDamKeywordCommand(request.whole, status);
    return status;
}

/// A name loads the cursor's character maps of that set; none frees them.
struct KeywordRow {
    int keyword;
    // Lambdas without captures convert to this pointer, so a row gets what it needs from the
    // Request or from the shared cursor list.
    Performer perform;
};

/// Keywords 11 and 12 are handled by doing nothing; 28 to 32 never reach the table.
constexpr KeywordRow kKeywords[] = {
    {1, [](const Request& r) { return mapDamStatus(&session(), logon(r.argument)); }},
    {2, [](const Request& r) { return session().setHostName(r.argument), status::kOk; }},
    {3, [](const Request& r) { return session().setUserName(r.argument), status::kOk; }},
    {4, [](const Request& r) { return session().setPassword(r.argument), status::kOk; }},
    {5, [](const Request& r) { return cursor().setOutputFileName(r.argument), status::kOk; }},
    {6, [](const Request&) { return cursor().deleteOutputFile(), status::kOk; }},
    {7,
     [](const Request&) {
         return cursor().openOutputFile() ? status::kOk : mapDamStatus(&session(), status::kFailed);
     }},
    {8, [](const Request&) { return cursor().closeOutputFile(), status::kOk; }},
    {9, [](const Request&) { return connect(session(), ConnectKeyword::Reconnect); }},
    {10, [](const Request&) { return connect(session(), ConnectKeyword::Disconnect); }},
    {13, [](const Request&) { return operations::executeStatement(); }},
    {14, [](const Request& r) { return operations::closeByText(r.argument); }},
    {15, [](const Request& r) { return fetch(FetchKind::OutputFile, r); }},
    {16, [](const Request& r) { return operations::releaseCursorsByText(r.argument); }},
    {17, [](const Request& r) { return fetch(FetchKind::List, r); }},
    {keyword::kColumnList, columnList},
    {19, [](const Request& r) { return fetch(FetchKind::ColumnItems, r, 1); }},
    {keyword::kOwnSessionCursor,
     [](const Request& r) { return operations::selectCursorByName(keyword::kOwnSessionCursor, r.argument, false); }},
    {21, [](const Request&) { return operations::commit(); }},
    {22, [](const Request&) { return operations::rollback(); }},
    {23, [](const Request& r) { return operations::setTransactionModeByText(r.argument); }},
    {24, [](const Request&) { return operations::listCursors(true), status::kOk; }},
    {25, [](const Request&) { return operations::listTables(); }},
    {26, [](const Request& r) { return operations::listColumns(r.argument); }},
    {27, [](const Request& r) { return fetch(FetchKind::Description, r); }},
    {keyword::kSessionCursor,
     [](const Request& r) { return operations::selectCursorByName(keyword::kSessionCursor, r.argument, false); }},
    {34, [](const Request& r) { return operations::substituteBindVariables(r.argument, true, r.scope); }},
    {35, [](const Request& r) { return operations::substituteBindVariables(r.argument, false, r.scope); }},
    {36, [](const Request& r) { return operations::describeTable(r.argument, close_code::kSession); }},
    {37, [](const Request&) { return operations::describeResult(); }},
    {38, [](const Request&) { return operations::listViews(); }},
    {keyword::kDamCommand, damCommand},
    {40, [](const Request& r) { return operations::sendNumber(r.argument); }},
    {42, [](const Request& r) { return fetch(FetchKind::OwnList, r); }},
    {43, [](const Request& r) { return fetch(FetchKind::OneRow, r); }},
    {keyword::kAppendText,
     [](const Request& r) { return mapDamStatus(&session(), appendStatement(cursor(), r.argument, r.scope)); }},
    {keyword::kCharMaps, [](const Request& r) { return operations::setCharMapsByName(r.argument); }},
    {keyword::kResendMode, [](const Request&) { return operations::setTransactionMode(keyword::kResendMode); }},
};

Performer performerOf(int keyword) {
    // The search goes by number, so the order of the rows is free; a number without a row, such as
    // 11, gives null.
    for (const KeywordRow& row : kKeywords)
        if (row.keyword == keyword) return row.perform;
    return nullptr;
}

bool isMarker(int keyword) {
    return keyword >= sql_keyword::kFirstMarker && keyword <= sql_keyword::kLastMarker;
}

/// The request's cursor: the selected one, else the first of the list, else the default cursor. A status.
int16_t activateFor(int keyword) {
    SqlCursorList& cursors = sqlCursors();
    cursors.activate(true);
    // The two keywords that select a cursor themselves go on without one, so no default cursor is
    // made for them.
    if (cursors.active() || keyword == keyword::kOwnSessionCursor || keyword == keyword::kSessionCursor)
        return status::kOk;
    if (!cursors.empty()) {
        cursors.setSelected(cursors.head());
        cursors.activate(true);
        return status::kOk;
    }
    const int16_t made = cursors.selectSqlCursor(false, defaultCursorName(), false);
    return made < 0 ? mapDamStatus(nullptr, made) : status::kOk;
}

std::string_view withoutLeadingBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

}  // namespace

KeywordMatch matchSqlKeyword(std::string_view text) {
    if (text.empty() || text.front() != kKeywordOpen) return {};
    const size_t close = text.find(kKeywordClose);
    if (close == std::string_view::npos) return {};
    // The keyword runs up to the first ">" and is compared in capitals. For "<abc>x" the word is
    // "<ABC>" and the argument starts at 5, the place after the bracket.
    const std::string word = upperCopy(text.substr(0, close + 1));
    for (int keyword = 1; keyword <= sql_keyword::kCount; ++keyword) {
        const std::string_view candidate = resourceText(sql_keyword::text(keyword));
        // The keyword list ends at the first empty resource, even before kCount.
        if (candidate.empty()) break;
        if (isMarker(keyword)) {
            // A marker need only be the start of the word, and it ends the search with no match,
            // so that dispatchSqlKeyword leaves such a text alone.
            if (word.starts_with(candidate)) return {};
        } else if (word == candidate) {
            return {keyword, close + 1};
        }
    }
    return {};
}

std::string expandLeadingCalculation(std::string_view text, const ItemScope& scope) {
    constexpr char kOpen = '[';
    constexpr char kClose = ']';
    const size_t close = text.find(kClose);
    // Only a calculation at the very start is replaced, once and without expanding its value
    // again. "[k]abc" with k worth "<Q>" becomes "<Q>abc"; a bracket that is not closed or does
    // not calculate leaves the text as it was.
    if (text.empty() || text.front() != kOpen || close == std::string_view::npos) return std::string(text);
    Value value;
    if (!evaluateCalculationText(scope, text.substr(1, close - 1), value)) return std::string(text);
    CountedString scratch;
    return std::string(value.peekText(scratch)) + std::string(text.substr(close + 1));
}

bool dispatchSqlKeyword(int keyword, std::string_view argument, std::string_view whole, const ItemScope& scope,
                        int16_t& status) {
    // Number 0 stands for no match; status is then left as the caller had it.
    if (keyword == 0) return false;
    status = activateFor(keyword);
    // A failed activation still returns true: the text was a keyword, and the status says why it
    // did not run.
    if (status != status::kOk) return true;
    const Performer perform = performerOf(keyword);
    // A keyword without a row counts as done, with the kOk from the activation.
    if (!perform) return true;
    if (keyword != keyword::kColumnList) argument = withoutLeadingBlanks(argument);
    status = perform({withoutLeadingBlanks(argument), whole, scope});
    return true;
}

bool runSqlKeywordCommand(std::string_view given, const ItemScope& scope, int16_t& status) {
    // The argument and the whole text passed on are views into this string, so it must live until
    // the dispatch returns.
    const std::string text = expandLeadingCalculation(given, scope);
    const KeywordMatch match = matchSqlKeyword(text);
    return dispatchSqlKeyword(match.keyword, std::string_view(text).substr(match.argument), text, scope, status);
}

}  // namespace pardo::sql
