#include "kesbase/parse/grammar/ErrorReporter.h"

#include <fmt/core.h>

#include <algorithm>
#include <string_view>

namespace {

/// The innermost statement of that keyword, provided that an "end" would have fitted.
const Symbol* findUnclosed(const ParseError& error, std::u16string_view keyword) {
    if (std::find(error.expected.begin(), error.expected.end(), u"end") == error.expected.end()) return nullptr;
    const auto found = std::find_if(error.traceback.begin(), error.traceback.end(),
                                    [keyword](const Symbol& symbol) { return symbol.name == keyword; });
    return found == error.traceback.end() ? nullptr : &*found;
}

}  // namespace

std::string ErrorReporter::composeErrorMessage(const ParseError& error) const {
    switch (error.type) {
        case ParseErrorType::Parser: return composeParseError(error);
        case ParseErrorType::Scanner: return composeScanError(error);
    }
    return {};
}

std::string ErrorReporter::composeScanError(const ParseError& error) const {
    switch (error.value) {
        case ParseErrorValue::CommentNotClosed: return "No end of comment was found";
        case ParseErrorValue::NoTokenMatches:
            return fmt::format("Syntax error in line {} before position {}", error.line, error.column);
        default: return {};
    }
}

std::string ErrorReporter::composeParseError(const ParseError& error) const {
    return fmt::format("Parse error in line {} before position {}.", error.line, error.column);
}

std::string SimpleErrorRep::composeParseError(const ParseError& error) const {
    if (const Symbol* start = findUnclosed(error, u"if"))
        return fmt::format("error at {},{}: if statement is missing end", start->line, start->column);
    if (const Symbol* start = findUnclosed(error, u"while"))
        return fmt::format("error at {}:{}: while statement is missing end", start->line, start->column);
    return fmt::format("error at {}:{} unexpected token ", error.lastTerminal.line, error.lastTerminal.column);
}
