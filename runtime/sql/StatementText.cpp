#include "runtime/sql/StatementText.h"

#include <optional>
#include <utility>

#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/methods/calculation/FieldListExpansion.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/sql/FieldListSql.h"
#include "runtime/sql/KeywordRequests.h"
#include "runtime/sql/SqlCursor.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlStatus.h"
#include "runtime/sql/SqlText.h"

namespace pardo::sql {
namespace {

constexpr int16_t kBadCalculationOrName = -8721;
constexpr int16_t kUnterminatedMarker = -5072;
/// A value that brings brackets back is expanded again; one that still does after this many passes never ends.
constexpr int kMaxExpansionPasses = 20;
constexpr char kOpen = '[';
constexpr char kClose = ']';
constexpr char kBindLead = '@';
constexpr int kByteBits = 8;
constexpr int kByteMask = 0xFF;

/// The text of the bracket at `open` replaced by its calculation's value, and where the scan goes on.
struct Replacement {
    int16_t status = status::kOk;
    size_t next = 0;
};

Replacement expandCalculation(std::string& text, size_t open, const ItemScope& scope) {
    const size_t close = text.find(kClose, open + 1);
    if (close == std::string::npos) return {kBadCalculationOrName, 0};
    const std::string calculation = text.substr(open + 1, close - open - 1);
    Value value;
    if (!evaluateCalculationText(scope, calculation, value)) return {kBadCalculationOrName, 0};
    CountedString scratch;
    const std::string_view pasted = value.peekText(scratch);
    // Values that bring several brackets back would grow the text pass by pass beyond any statement.
    if (text.size() - (close - open + 1) + pasted.size() > SqlCursor::kMaxStatement)
        return {status::kStatementTooLong, 0};
    text.replace(open, close - open + 1, pasted);
    return {status::kOk, open + pasted.size()};
}

Replacement bindMarker(std::string& text, size_t at, SqlCursor& cursor, const ItemScope& scope) {
    if (bound_marker::at(text, at)) return {status::kOk, at + bound_marker::kLength};
    const size_t nameStart = at + bound_marker::kOpening.size();
    const size_t close = text.find(kClose, nameStart);
    if (close == std::string::npos) return {kUnterminatedMarker, 0};
    const std::optional<ItemRef> item = itemNames().resolveItemName(scope, text.substr(nameStart, close - nameStart));
    if (!item) return {kBadCalculationOrName, 0};
    const std::string bound = bound_marker::text(cursor.addBindItem(*item));
    text.replace(at, close - at + 1, bound);
    return {status::kOk, at + bound.size()};
}

/// One pass over the text: every calculation replaced and every marker bound. `changed` tells whether a
/// calculation was replaced, since its value may bring brackets of its own.
int16_t expandPass(std::string& text, SqlCursor& cursor, const ItemScope& scope, bool& changed) {
    changed = false;
    size_t position = 0;
    while ((position = text.find(kOpen, position)) != std::string::npos) {
        if (position + 1 < text.size() && text[position + 1] == kOpen) {
            position += 2;
            continue;
        }
        const bool isMarker = position > 0 && text[position - 1] == kBindLead;
        const Replacement done =
            isMarker ? bindMarker(text, position - 1, cursor, scope) : expandCalculation(text, position, scope);
        if (done.status != status::kOk) return done.status;
        changed = changed || !isMarker;
        position = done.next;
    }
    return status::kOk;
}

/// The markers that generate text from a field list: "<", a marker word, the list and ">".
namespace marker {
constexpr int16_t kBadOperator = -8734;
constexpr int16_t kBadSuffix = -8751;
constexpr int16_t kSuffixNotHere = -8752;
constexpr int16_t kNoName = -8753;
constexpr char kOpen = '<';
constexpr char kClose = '>';
constexpr char kSuffixMark = '/';
constexpr std::string_view kOperatorCharacters = "!<=>";
constexpr size_t kMaxOperator = 2;
constexpr size_t kMarkerReach = 15;

/// The field-list kind that each marker's list is read as.
constexpr ParameterKind kListKinds[] = {ParameterKind::QueryFieldList, ParameterKind::QueryFieldList,
                                        ParameterKind::QueryFieldList, ParameterKind::NamedFieldList,
                                        ParameterKind::WordFieldList};

/// Where the first marker of the text begins, and which it is.
struct Found {
    size_t at = std::string::npos;
    FieldListSql kind = FieldListSql::Names;
    size_t length = 0;
};

Found findMarker(std::string_view text) {
    const std::string upper = upperCopy(text);
    for (size_t at = upper.find(kOpen); at != std::string::npos; at = upper.find(kOpen, at + 1)) {
        const std::string_view reach = std::string_view(upper).substr(at, kMarkerReach);
        for (int n = sql_keyword::kFirstMarker; n <= sql_keyword::kLastMarker; ++n) {
            const std::string_view word = resourceText(sql_keyword::text(n));
            if (!word.empty() && reach.starts_with(word))
                return {at, static_cast<FieldListSql>(n - sql_keyword::kFirstMarker), word.size()};
        }
    }
    return {};
}

/// The comparison of a condition marker and its joiner, read from `at` on: at most two of "!<=>", none twice.
int16_t readOperator(std::string_view text, size_t& at, ConditionWords& words) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::string op;
    while (at < text.size() && kOperatorCharacters.find(text[at]) != std::string_view::npos) {
        if (op.size() == kMaxOperator || op.find(text[at]) != std::string::npos) return kBadOperator;
        op += text[at++];
    }
    if (!op.empty()) words.comparison = " " + op + " ";
    while (at < text.size() && text[at] == ' ') ++at;
    const std::string rest = upperCopy(text.substr(at, 4));
    if (rest.starts_with("AND ")) {
        words.joiner = " AND ";
        at += 4;
    } else if (rest.starts_with("OR ")) {
        words.joiner = " OR ";
        at += 3;
    }
    return status::kOk;
}

/// The "/N", "/NN" and "/Q" of the list: each must follow a name, and suit the marker.
int16_t checkSuffixes(std::string_view list, FieldListSql kind) {
    const char separator = settings().calcSeparator;
    for (size_t at = list.find(kSuffixMark); at != std::string_view::npos; at = list.find(kSuffixMark, at + 1)) {
        const std::string suffix = upperCopy(list.substr(at + 1, 2));
        const bool named = suffix.starts_with("N");
        if (!named && !suffix.starts_with("Q")) return kBadSuffix;
        if (named != (kind == FieldListSql::Definitions)) return kSuffixNotHere;
        const size_t before = list.rfind(separator, at);
        const std::string_view name = list.substr(before == std::string_view::npos ? 0 : before + 1,
                                                  at - (before == std::string_view::npos ? 0 : before + 1));
        if (name.find_first_not_of(' ') == std::string_view::npos && at != 0) return kNoName;
    }
    return status::kOk;
}

/// Replaces the markers of the text by what their field lists generate, each value bound to the cursor at once.
int16_t expandMarkers(std::string& text, SqlCursor& cursor, const ItemScope& scope) {
    std::string done;
    for (Found found = findMarker(text); found.at != std::string::npos; found = findMarker(text)) {
        done += text.substr(0, found.at);
        size_t at = found.at + found.length;
        ConditionWords words;
        if (found.kind == FieldListSql::Condition)
            if (const int16_t read = readOperator(text, at, words)) return read;
        const size_t close = text.find(kClose, at);
        if (close == std::string::npos && found.kind == FieldListSql::Condition) return kBadOperator;
        const size_t end = close == std::string::npos ? text.size() : close;
        std::string list = text.substr(at, end - at);
        list.erase(0, list.find_first_not_of(' '));
        list.erase(list.find_last_not_of(' ') + 1);
        if (const int16_t checked = checkSuffixes(list, found.kind)) return checked;
        MemHandle tokens;
        const uint8_t kind = kindByte(kListKinds[static_cast<size_t>(found.kind)]);
        if (const TextError error = tokenizeParameter(scope, kind, list, tokens); error.code != ErrorCode::None)
            return static_cast<int16_t>(-static_cast<int16_t>(error.code));
        const std::vector<FieldListEntry> entries = expandSqlFieldList(scope, tokens.bytes());
        if (const int16_t written = writeFieldListSql(found.kind, entries, words, {&done, &cursor})) return written;
        text.erase(0, std::min(text.size(), end + 1));
    }
    text = done + text;
    return status::kOk;
}

}  // namespace marker

/// The first call of an SQL text function in the text from `from` on, by its name in any case; a name right after
/// "<" belongs to a marker and is no call.
std::optional<size_t> findFunctionCall(std::string_view text, size_t from) {
    const std::string upper = upperCopy(text);
    std::optional<size_t> first;
    for (const std::string_view name : sqlFunctionNames()) {
        for (size_t at = upper.find(name, from); at != std::string::npos; at = upper.find(name, at + 1)) {
            if (at > 0 && text[at - 1] == marker::kOpen) continue;
            if (!first || at < *first) first = at;
            break;
        }
    }
    return first;
}

/// Replaces each call of an SQL text function, up to the next ")", by the text that it gives, whose bind markers the
/// expansion then binds like any others. The functions give their text as a value here, also while a command runs.
int16_t expandSqlFunctionCalls(std::string& text, const ItemScope& scope) {
    constexpr int16_t kUnclosedCall = -809;
    SqlRun& run = sqlRun();
    const bool wasSqlInProgress = std::exchange(run.sqlInProgress, false);
    int16_t result = status::kOk;
    for (std::optional<size_t> at = findFunctionCall(text, 0); at && result == status::kOk;
         at = findFunctionCall(text, *at)) {
        const size_t close = text.find(')', *at);
        if (close == std::string::npos) {
            result = kUnclosedCall;
            break;
        }
        Value written;
        if (!evaluateCalculationText(scope, std::string_view(text).substr(*at, close + 1 - *at), written)) {
            result = kBadCalculationOrName;
            break;
        }
        CountedString scratch;
        const std::string replacement(written.peekText(scratch));
        text.replace(*at, close + 1 - *at, replacement);
        *at += replacement.size();
    }
    run.sqlInProgress = wasSqlInProgress;
    return result;
}

}  // namespace

std::string bound_marker::text(int number) {
    std::string marker(kOpening);
    marker += static_cast<char>(kBoundByte);
    marker += static_cast<char>(number & kByteMask);
    marker += static_cast<char>((number >> kByteBits) & kByteMask);
    marker += kClosing;
    return marker;
}

std::optional<int> bound_marker::at(std::string_view text, size_t position) {
    if (position + kLength > text.size() || text.substr(position, kOpening.size()) != kOpening) return std::nullopt;
    if (static_cast<uint8_t>(text[position + 2]) != kBoundByte || text[position + kLength - 1] != kClosing)
        return std::nullopt;
    return static_cast<uint8_t>(text[position + 3]) | (static_cast<uint8_t>(text[position + 4]) << kByteBits);
}

int16_t appendStatement(SqlCursor& cursor, std::string_view given, const ItemScope& scope) {
    std::string text(given);
    const int bindsBefore = cursor.bindItemCount();
    bool changed = true;
    int16_t result = expandSqlFunctionCalls(text, scope);
    for (int pass = 0; changed && result == status::kOk; ++pass) {
        if (pass == kMaxExpansionPasses)
            result = kBadCalculationOrName;
        else
            result = expandPass(text, cursor, scope, changed);
    }
    if (result == status::kOk) result = marker::expandMarkers(text, cursor, scope);
    if (result == status::kOk && !cursor.statement().empty()) text.insert(text.begin(), SqlCursor::kStatementJoin);
    if (result == status::kOk) result = cursor.appendStatementText(text);
    if (result != status::kOk) cursor.truncateBindItems(bindsBefore);
    return result;
}

}  // namespace pardo::sql
