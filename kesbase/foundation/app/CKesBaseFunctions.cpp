/*
 * Calls a script function by name: the arguments are written as JavaScript literals into the text
 * of a call, which the script engine then evaluates. Because values travel as source text, the
 * literal helpers decide which type the function sees and keep each value a single literal.
 */
#include "kesbase/foundation/app/CKesBaseFunctions.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/parse/script/CKesScript.h"
#include "platform/Ascii.h"

namespace {

/// Every character that is not plain ASCII is escaped, so no text can end the literal or its line.
std::string stringLiteral(const KesString& text) {
    std::string literal = "'";
    for (const char16_t unit : text.toUtf16()) {
        // The text it's becomes 'it\'s'.
        if (unit == '\\' || unit == '\'') literal += '\\';
        if (unit >= ' ' && unit <= '~')
            literal += static_cast<char>(unit);
        else
            literal += fmt::format("\\u{:04x}", static_cast<unsigned>(unit));
    }
    return literal + '\'';
}

/// A leading zero would make the number octal.
std::string numberLiteral(std::string number) {
    const size_t first = number.find_first_not_of("+-");
    size_t significant = first;
    while (number[significant] == '0' && platform::ascii::isDigit(number[significant + 1])) ++significant;
    // The sign before the zeros stays: "-007" becomes "-7". One digit is kept in front of a point
    // or the end, so "0.5" stays as it is and "000" becomes "0".
    return number.erase(first, significant - first);
}

std::string literalOf(const CKesVariant& value) {
    if (value.isNull()) return "null";
    const std::string text = value.getLogStr().toUtf8();
    // A text with several points, such as "1.2.3", is no JavaScript number and would break the
    // call, so it is passed as a string.
    const bool isNumber = value.isNumber() && std::count(text.begin(), text.end(), '.') <= 1;
    return isNumber ? numberLiteral(text) : stringLiteral(value.getLogStr());
}

// The name goes in as it stands; only the arguments are turned into literals. For f with 1, null
// and the text a this gives f(1, null, 'a').
KesString callText(const KesString& name, std::span<const CKesVariant> arguments) {
    std::string list;
    for (const CKesVariant& argument : arguments) list.append(list.empty() ? "" : ", ").append(literalOf(argument));
    return kes::format("{}({})", name, list);
}

}  // namespace

CKesBaseFunctions::CKesBaseFunctions() : m_engine(std::make_unique<CKesScript>()) {}

// Defined here because the unique_ptr needs the complete CKesScript to delete it, and the header
// only declares that class.
CKesBaseFunctions::~CKesBaseFunctions() = default;

bool CKesBaseFunctions::call(const KesString& name, std::span<const CKesVariant> arguments, CKesVariant& result) {
    // Covers the evaluation and the reading of the engine's last error, so that the error belongs
    // to this call.
    const CKesAutoLock lock(this);
    KesString value;
    const bool succeeded = m_engine->evaluate("Common Function Set", 1, callText(name, arguments), value);
    if (!succeeded) setError(KES_LOG_ERROR("%s", m_engine->getLastErrorText()));
    result = std::move(value);
    return succeeded;
}

CKesBaseFunctions& globalFunctions() {
    static CKesBaseFunctions functions;
    return functions;
}
