/*
 * Converts date formats between the text a user writes and a coded form with one byte for a token,
 * and finds the format behind a format number. The constructor codes a text through the table of
 * token texts, and text() goes through the same table the other way. The functions that take a
 * number share one chooser, which turns to the settings or to the host's table of formats.
 */
#include "runtime/foundation/dates/DateFormat.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/Ascii.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kTokenTexts{16000};
constexpr char kCodedMarker = 1;
constexpr size_t kMaxBodyLength = 70;
constexpr size_t kYearDigits = 4;
constexpr int kFormatKindBits = 3;
constexpr int kTokenCount = static_cast<int>(DateToken::WeekOfMonth);

// `code` must lie between 1 and kTokenCount. The table is filled on the first call and holds
// views, so the resource texts must outlive it.
std::string_view tokenText(int code) {
    static const auto texts = [] {
        std::array<std::string_view, kTokenCount> table;
        for (int i = 0; i < kTokenCount; ++i) {
            const std::string_view text = resourceText(kTokenTexts + (i + 1));
            table[i] = text.substr(0, text.find_first_of(" ="));
        }
        return table;
    }();
    return texts[code - 1];
}

DateFields fieldsOf(DateToken token) {
    using enum DateToken;
    switch (token) {
        case ShortYear:
        case Year:
        case Century: return DateFields::of(DateField::Year);
        case Month:
        case MonthAbbreviation:
        case MonthName: return DateFields::of(DateField::Month);
        case Day:
        case OrdinalDay: return DateFields::of(DateField::Day);
        case Hour24:
        case Hour12: return DateFields::of(DateField::Hour);
        case Minute: return DateFields::of(DateField::Minute);
        case Second: return DateFields::of(DateField::Second);
        case Hundredths: return DateFields::of(DateField::Hundredths);
        case AmPm: return {};
        // Weekdays, weeks and the day of the year depend on the whole date, so they count as year,
        // month and day: bits 64 + 32 + 16 = 112.
        default: return fieldsOf(Year) | fieldsOf(Month) | fieldsOf(Day);
    }
}

bool replaceAll(std::string& text, std::string_view sought, char code) {
    bool found = false;
    // An empty text would be found at every position and the loop would never end. The step of one
    // passes over the code just written.
    for (size_t at = 0; !sought.empty() && (at = text.find(sought, at)) != std::string::npos; ++at) {
        text.replace(at, sought.size(), 1, code);
        found = true;
    }
    return found;
}

int formatKindOf(uint8_t number) {
    return number & ((1 << kFormatKindBits) - 1);
}

/// Calls `use` with the format of a number.
template <class Use>
auto withFormatOfNumber(uint8_t number, Use use) {
    const int kind = formatKindOf(number);
    if (kind <= date_format::kFrom2000) return use(settings().dateFormat);
    if (kind == date_format::kTime) return use(settings().timeFormat);
    // Number 20 is 2 * 8 + 4, so kind 4 with entry 2. An entry without text falls back to the date
    // and time format of the settings. The format passed to `use` here is a temporary, so `use`
    // must not keep a reference to it.
    if (const int entry = number >> kFormatKindBits; entry != 0) {
        if (const std::string text = host().dateFormatEntry(entry); !text.empty()) return use(DateFormat(text));
    }
    return use(settings().dateTimeFormat);
}

}  // namespace

DateFormat::DateFormat() {
    // The coded form of an empty text, made without the token search: every value with caches starts with one.
    m_coded.appendChar(static_cast<char>(DateFields().bits));
    m_coded.appendChar(kCodedMarker);
}

DateFormat::DateFormat(std::string_view text) {
    // The final marker byte alone tells a coded format from a typed one; it is taken over
    // unchanged, its fields byte included.
    if (text.size() >= kTrailerLength && text.size() <= kMaxTextLength && text.back() == kCodedMarker) {
        m_coded = text;
        return;
    }
    std::string body(text.substr(0, kMaxTextLength));
    DateFields shown;
    // Lower codes are replaced first. A token text that contains another one needs the lower code,
    // or its inner part is replaced before it can be found whole.
    for (char code = 1; code <= kTokenCount && !body.empty(); ++code) {
        if (replaceAll(body, tokenText(code), code)) shown = shown | fieldsOf(static_cast<DateToken>(code));
    }
    m_coded = std::string_view(body).substr(0, kMaxBodyLength);
    m_coded.appendChar(static_cast<char>(shown.bits));
    m_coded.appendChar(kCodedMarker);
}

CountedString DateFormat::text() const {
    CountedString text;
    for (const char code : body()) text.append(dateTokenOf(code) ? tokenText(code) : std::string_view(&code, 1));
    return text;
}

std::string_view DateFormat::pattern() const {
    // The test is whether a base exists, not its value, so a final 0000 is cut off as well.
    return centuryBase() ? withoutSpaces(body().substr(0, body().size() - kYearDigits), false, true) : body();
}

bool DateFormat::has(DateToken token) const {
    return body().find(static_cast<char>(token)) != std::string_view::npos;
}

std::optional<int> DateFormat::centuryBase() const {
    // Something must stand before the year: a body of just four digits is literal text.
    if (body().size() <= kYearDigits) return std::nullopt;
    const std::string_view year = body().substr(body().size() - kYearDigits);
    if (!std::ranges::all_of(year, platform::ascii::isDigit)) return std::nullopt;
    return std::stoi(std::string(year));
}

void DateFormat::setFields(DateFields fields) {
    m_coded.mutableBytes()[body().size()] = fields.bits;
}

void codeDateFormat(CountedString& format, bool decode) {
    const DateFormat coded(format);
    if (!decode) {
        // Coding leaves a coded format as it is, so equality here proves that the input was coded.
        // Plain text stays untouched when asked to decode.
        format = coded.coded();
    } else if (format == coded.coded()) {
        format = coded.text();
    }
}

DateFormat dateFormatOfNumber(uint8_t number) {
    return withFormatOfNumber(number, [](const DateFormat& format) { return format; });
}

DateFields dateFieldsOfNumber(uint8_t number) {
    return withFormatOfNumber(number, [](const DateFormat& format) { return format.fields(); });
}

int centuryBaseOf(uint8_t number, const DateFormat& format) {
    constexpr int kFixedBases[] = {1900, 1980, 2000};
    const int kind = formatKindOf(number);
    // Kinds 0 to 2 have a fixed base whatever the format says. For the others a year at the end of
    // the format comes before the host's base.
    return kind < std::ssize(kFixedBases) ? kFixedBases[kind] : format.centuryBase().value_or(host().centuryBase());
}

bool shortDateMonthFirst() {
    const std::string pattern = host().shortDatePattern();
    const size_t first = pattern.find_first_of("DdMm");
    // A pattern with neither letter counts as month first.
    return first == std::string::npos || upperChar(pattern[first]) == 'M';
}

}  // namespace pardo
