#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/parse/script/natives/Natives.h"
#include "platform/Ascii.h"

namespace kes::natives {
namespace {

NativeBody trimWith(bool (KesString::*trim)(const KesString&)) {
    return [trim](ScriptCall& call) {
        if (call.isNull(0)) return call.setResult(nullptr);
        KesString text = call.text(0);
        (text.*trim)(call.text(1, " "));
        call.setResult(std::move(text));
    };
}

void replace(ScriptCall& call) {
    KesString text = call.text(0);
    const KesString search = call.text(1);
    text.replace(search, call.text(2));
    call.setResult(std::move(text));
}

/// A match that backtracks may take longer than anybody waits, so it ends with the script.
void match(ScriptCall& call) {
    const KesString text = call.text(0);
    const CKesScript& engine = call.engine();
    const bool matched = text.matches(call.text(1), [&engine] { return !engine.isInterrupted(); });
    if (engine.isInterrupted()) throw ScriptFailure();
    call.setResult(matched ? 1 : 0);
}

NativeBody sqlPattern(const char* function) {
    return [function](ScriptCall& call) {
        const std::array arguments = {call.text(0), call.text(1)};
        call.setResult(callSqlFunction(call.engine(), function, arguments));
    };
}

void isNumber(ScriptCall& call) {
    bool allNumbers = true;
    for (size_t i = 0; allNumbers && i < call.count(); ++i) allNumbers = isNumericText(call.text(i).toUtf8());
    call.setResult(allNumbers);
}

void toHex(ScriptCall& call) {
    using Limits = std::numeric_limits<int32_t>;
    const std::string text = call.text(0).toUtf8();
    const int64_t value = kes::leadingInteger(text);
    if (value >= Limits::max() || value < Limits::min()) throw ScriptFailure("Integer value out of range.");

    std::string_view digits = text;
    while (!digits.empty() && platform::ascii::isSpace(digits.front())) digits.remove_prefix(1);
    if (!text.empty() && !parseInteger<int32_t>(digits)) throw ScriptFailure("Could not parse parameter as integer.");
    call.setResult(format("{:X}", static_cast<uint32_t>(value)));
}

}  // namespace

Table textFunctions() {
    return {
        {"uLTrim", trimWith(&KesString::ltrim), {1, 2}},
        {"uRTrim", trimWith(&KesString::rtrim), {1, 2}},
        {"uReplace", replace, {3}},
        {"uMatches", match, {2}},
        {"uLike", sqlPattern("like"), {2}},
        {"uGlob", sqlPattern("glob"), {2}},
        {"isNumber", isNumber},
        {"toHex", toHex, {1}},
    };
}

}  // namespace kes::natives
