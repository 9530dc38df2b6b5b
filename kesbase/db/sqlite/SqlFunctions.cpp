/*
 * Gives SQL statements functions that build XML text, find one text within another and format
 * dates, and hands them out as a table of callbacks that register them on a connection.
 * registerTextFunction() wraps a builder into an SQLite callback, while the aggregate appends one
 * element per row and delivers the text at the end of the group. XAttributes and XElement work as
 * a pair, as the element recognises attributes by the shape of their text.
 */
#include "kesbase/db/sqlite/SqlFunctions.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>

#include "kesbase/db/sqlite/SqliteHandles.h"
#include "kesbase/db/sqlite/Strftime.h"
#include "kesbase/foundation/log/Log.h"

namespace kes {
namespace {

/// The arguments of a call as texts. NULL, and an argument that is not there, read as empty.
class Arguments {
public:
    Arguments(int count, sqlite3_value** values) : m_values(values, static_cast<size_t>(count)) {}

    size_t size() const { return m_values.size(); }
    std::string_view operator[](size_t index) const { return index < size() ? sqliteText(m_values[index]) : ""; }

private:
    std::span<sqlite3_value*> m_values;
};

/// Whether the item looks like the result of XAttributes for plain words.
bool isAttributeText(std::string_view item) {
    // The plain search spares texts without =" the regular expression, which wants white space
    // after each pair: a="1" with a blank behind it matches, and without the blank it counts as
    // content.
    const bool matches =
        item.find("=\"") != std::string_view::npos && KesString::fromUtf8(item).matches(R"(^(\w+\="\w*"\s+)+$)");
    KES_TRACE(2, "Match %s = %s", item, matches ? 1 : 0);
    return matches;
}

std::string buildElement(const Arguments& arguments) {
    std::string attributes;
    std::string content;
    // Attributes are gathered into the start tag wherever they stand among the arguments. A NULL
    // item still adds an empty line to the content.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view item = arguments[i];
        if (isAttributeText(item)) {
            attributes.append(" ").append(item);
        } else {
            content.append(item).append("\r");
        }
    }
    return fmt::format("<{0} {1}>\r{2}</{0}>\r", arguments[0], attributes, content);
}

std::string joinPairs(const Arguments& arguments, fmt::format_string<std::string_view, std::string_view> pattern) {
    std::string text;
    // An odd count pairs the last name with an empty text: as attributes, the arguments a, 1, b
    // give a="1" b="" and a blank.
    for (size_t i = 0; i < arguments.size(); i += 2) text += fmt::format(pattern, arguments[i], arguments[i + 1]);
    return text;
}

std::string xmlElement(const Arguments& arguments) {
    std::string text = buildElement(arguments);
    KES_TRACE(1, "XMLElement: %s", text);
    return text;
}

std::string xmlAttributes(const Arguments& arguments) {
    // isAttributeText() depends on the blank that ends the pattern.
    std::string text = joinPairs(arguments, "{}=\"{}\" ");
    KES_TRACE(1, "XMLAttributes: %s", text);
    return text;
}

std::string xmlForest(const Arguments& arguments) {
    std::string text = joinPairs(arguments, "<{0}>{1}</{0}>\r");
    KES_TRACE(1, "XMLForest: %s", text);
    return text;
}

/// The first argument is not part of the result.
std::string xmlConcat(const Arguments& arguments) {
    std::string text;
    for (size_t i = 1; i < arguments.size(); ++i) text += arguments[i];
    return text;
}

/// The group's text lives behind a pointer in the zeroed memory that SQLite keeps for the group.
void xmlAggregateStep(sqlite3_context* context, int count, sqlite3_value** values) {
    runSqlFunction(context, [&] {
        auto** text = static_cast<std::string**>(sqlite3_aggregate_context(context, sizeof(std::string*)));
        if (text == nullptr) return sqlite3_result_error_nomem(context);
        // SQLite frees the group's memory without running destructors, so the string lives on the
        // heap and xmlAggregateFinal() takes it over.
        if (*text == nullptr) *text = std::make_unique<std::string>().release();
        **text += buildElement({count, values});
    });
}

/// A group without rows gives NULL, as it does with SQL's own aggregates.
void xmlAggregateFinal(sqlite3_context* context) {
    // A size of 0 allocates nothing and gives null when no row came.
    auto** slot = static_cast<std::string**>(sqlite3_aggregate_context(context, 0));
    const std::unique_ptr<std::string> text(slot == nullptr ? nullptr : *slot);
    if (text) setSqliteResult(context, *text);
}

/// Counts bytes from 1; 0 when the text is not found, and NULL for a NULL argument.
void position(sqlite3_context* context, int count, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL || sqlite3_value_type(values[1]) == SQLITE_NULL) return;
    const Arguments arguments(count, values);
    // Searching abcabc for ca finds index 2 and answers 3; an empty second text answers 1.
    const size_t found = arguments[0].find(arguments[1]);
    sqlite3_result_int64(context, found == std::string_view::npos ? 0 : static_cast<sqlite3_int64>(found) + 1);
}

int registerPosition(sqlite3* connection) {
    // SQLite rejects calls without exactly two arguments, so position() may read both values
    // unchecked.
    return sqlite3_create_function(connection, "pos", 2, SQLITE_UTF8, nullptr, position, nullptr, nullptr);
}

// With the builder as a template argument the lambda captures nothing, and so can become the plain
// function pointer that SQLite takes.
template <std::string (*build)(const Arguments&)>
int registerTextFunction(sqlite3* connection, const char* name) {
    const auto function = [](sqlite3_context* context, int count, sqlite3_value** values) {
        runSqlFunction(context, [&] { setSqliteResult(context, build({count, values})); });
    };
    return sqlite3_create_function(connection, name, kAnyArgumentCount, SQLITE_UTF8, nullptr, function, nullptr,
                                   nullptr);
}

int registerAggregate(sqlite3* connection) {
    // A null plain function together with step and final functions makes this an aggregate.
    return sqlite3_create_function(connection, "XAggregate", kAnyArgumentCount, SQLITE_UTF8, nullptr, nullptr,
                                   xmlAggregateStep, xmlAggregateFinal);
}

// The titles are not the SQL names: what an error text calls XMLElement is XElement in a
// statement.
constexpr SqlFunction kFunctions[] = {
    {"pos", registerPosition},
    {"XMLElement", [](sqlite3* db) { return registerTextFunction<xmlElement>(db, "XElement"); }},
    {"XMLAttributes", [](sqlite3* db) { return registerTextFunction<xmlAttributes>(db, "XAttributes"); }},
    {"XMLForest", [](sqlite3* db) { return registerTextFunction<xmlForest>(db, "XForest"); }},
    {"XMLAggregate", registerAggregate},
    {"XMLConcat", [](sqlite3* db) { return registerTextFunction<xmlConcat>(db, "XConcat"); }},
    {"strftime", registerStrftime},
};

}  // namespace

std::span<const SqlFunction> sqlFunctions() {
    return kFunctions;
}

}  // namespace kes
