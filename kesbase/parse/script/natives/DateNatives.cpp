#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/util/DateText.h"
#include "kesbase/parse/script/natives/Natives.h"

namespace kes::natives {
namespace {

constexpr int64_t kMonthsPerQuarter = 3;

/// The functions that are one strftime format each. That of uFormatDate is its first argument.
constexpr std::pair<const char*, const char*> kFormats[] = {
    {"uFormatDate", nullptr},
    {"uDate", "%Y-%m-%d"},
    {"uTime", "%H:%M:%S"},
    {"uDateTime", "%Y-%m-%d %H:%M:%S"},
    {"uTimestamp", "%Y-%m-%d %H:%M:%f"},
    {"uJuliandate", "%J"},
    {"uYear", "%Y"},
    {"uMonth", "%m"},
    {"uDay", "%d"},
    {"uHour", "%H"},
    {"uMinute", "%M"},
    {"uSeconds", "%S"},
    {"uDayOfYear", "%j"},
    {"uWeek", "%W"},
    {"uWeekday", "%w"},
    {"uWeekdayName", "%A"},
    {"uWeekdayNameShort", "%a"},
    {"uMonthName", "%B"},
    {"uMonthNameShort", "%b"},
};

/// Formats the time value and the modifiers that the call names, or the present time. Null gives null.
KesString baseDate(ScriptCall& call, const char* format) {
    if (call.isNull(0)) return KesString::null();
    if (!format && call.count() == 0) throw ScriptFailure("The date format is missing.");

    std::vector<KesString> arguments;
    if (format) arguments.emplace_back(format);
    for (size_t i = 0; i < call.count(); ++i) arguments.push_back(call.text(i));
    if (arguments.size() == 1) arguments.emplace_back("now");
    return callSqlFunction(call.engine(), "strftime", arguments);
}

/// One field of the date as a number. A bad date is reported without ending the script.
std::optional<int64_t> dateField(ScriptCall& call, const char* format) {
    try {
        const KesString text = baseDate(call, format);
        if (!text.isNull()) return kes::leadingInteger(text.toUtf8());
    } catch (const ScriptFailure& failure) {
        if (*failure.what() == '\0') throw;
        call.report(KesString::fromUtf8(failure.what()));
    }
    return std::nullopt;
}

void quarter(ScriptCall& call) {
    const auto month = dateField(call, "%m");
    call.setResult(month ? ScriptValue((*month - 1) / kMonthsPerQuarter + 1) : ScriptValue(nullptr));
}

void isoweek(ScriptCall& call) {
    constexpr int64_t kTwoDigits = 100;
    const auto date = dateField(call, "%Y%m%d");
    if (!date) return call.setResult(nullptr);
    call.setResultOfCall("uiCalcIsoWeek",
                         {*date / kTwoDigits / kTwoDigits, *date / kTwoDigits % kTwoDigits, *date % kTwoDigits});
}

void convertdate(ScriptCall& call) {
    const std::string value = call.text(0).toUtf8();
    const std::string inputFormat = call.text(1).toUtf8();
    const std::string outputFormat = call.text(2, "y-M-D H:N:S").toUtf8();
    const auto converted = convertDateText(value, inputFormat, outputFormat);
    call.setResult(converted ? KesString::fromUtf8(*converted) : KesString::null());
}

}  // namespace

Table dateFunctions() {
    Table functions = {{"uQuarter", quarter}, {"uIsoWeek", isoweek}, {"uConvertDate", convertdate, {2, 3}}};
    for (const auto& [name, format] : kFormats)
        functions.push_back({name, [format = format](ScriptCall& call) { call.setResult(baseDate(call, format)); }});
    return functions;
}

}  // namespace kes::natives
