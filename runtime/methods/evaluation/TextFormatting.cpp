/*
 * Turns values into text under a width or a format string. In appendFormatted a format that is not
 * text is a plain width, while a text is parsed into a Format, which render applies to a copy of
 * the value before placeInField pads it. formatPairs feeds it value and format arguments two at a
 * time as they reach the stack, and gathers the pieces in the call's result. The digit budget in
 * the shared settings is changed only while one value is rendered.
 */
#include <cstdlib>
#include <string>

#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/evaluation/FunctionSupport.h"

namespace pardo {
namespace {

constexpr TextId kFormatLetters{716};
constexpr TextId kNullText{25015};
constexpr int kMostWidth = 1000000;
constexpr int kMostPlaces = 20;
constexpr char kPoundSign = static_cast<char>(163);

/// The options of a format, by the place of their letter in the resource text.
enum Letter : int {
    NotALetter = 0,
    // The order must match the letters of the resource text, because letterOf turns a position
    // there into one of these. NullText has to stay the last, as it sizes the flags of a Format.
    Right = 1,
    Centre,
    AsNumber,
    AsFloating,
    AsBoolean,
    AsDate,
    AsTime,
    Pad,
    Template,
    Lower,
    Upper,
    ZeroEmpty,
    Brackets,
    Thousands,
    PlusSign,
    Truncate,
    SignAfter,
    Capitalise,
    Pound,
    Dollar,
    Left,
    NullText,
};

enum class Place { Left, Right, Centre };
enum class Rendering { Own, Number, Floating, Boolean, Date };

// What one format string asks for, filled by parseFormat from left to right, so that a later
// alignment or rendering replaces an earlier one. The options with no field of their own are
// flags, indexed by Letter.
struct Format {
    int width = 0;
    Place place = Place::Left;
    Rendering rendering = Rendering::Own;
    int places = -1;
    int floatDigits = 0;
    bool floatDigitsGiven = false;
    uint8_t dateSubtype = 0;
    char pad = ' ';
    std::string templateText;
    bool hasTemplate = false;
    bool flags[NullText + 1] = {};
};

int letterOf(char byte) {
    const std::string_view letters = resourceText(kFormatLetters);
    const size_t at = letters.find(upperChar(byte));
    return at == std::string_view::npos ? NotALetter : static_cast<int>(at) + 1;
}

bool isDigitChar(char byte) {
    return byte >= '0' && byte <= '9';
}

/// The digits from the position on, and a "-" among them, as a signed count.
int readCount(std::string_view text, size_t& position, bool allowMinus, bool& any) {
    int count = 0;
    bool negative = false;
    any = false;
    while (position < text.size() && (isDigitChar(text[position]) || (allowMinus && text[position] == '-'))) {
        if (text[position] == '-') {
            negative = true;
        } else if (count < kMostWidth) {
            count = count * 10 + (text[position] - '0');
        }
        any = true;
        ++position;
    }
    return negative ? -count : count;
}

// The plain date form of the value's subtype: 3 to 5 become 0 to 2, so 4 gives 1. A value that is
// no date gets subtype 1.
uint8_t ownDateSubtype(const Value& value) {
    constexpr uint8_t kFirstDateTime = 3;
    constexpr uint8_t kLastDateTime = 5;
    if (value.type() != DataType::Date) return 1;
    const uint8_t subtype = value.subtype();
    return subtype >= kFirstDateTime && subtype <= kLastDateTime ? subtype - kFirstDateTime : subtype;
}

void chooseTime(Format& format, const Value& value, bool afterDate) {
    constexpr uint8_t kLastPlainDate = 2;
    constexpr uint8_t kDateTimeShift = 3;
    if (format.rendering != Rendering::Date && value.type() != DataType::Date) {
        format.rendering = Rendering::Date;
        format.dateSubtype = date_format::kTime;
        return;
    }
    if (afterDate) {
        if (format.rendering != Rendering::Date) format.dateSubtype = ownDateSubtype(value);
        // A time letter straight after a date letter adds the time to the date: a value of subtype
        // 4 got 1 from the date letter and goes back to 4 here.
        if (format.dateSubtype <= kLastPlainDate) format.dateSubtype += kDateTimeShift;
    } else {
        format.dateSubtype = value.type() == DataType::Date ? value.subtype() : format.dateSubtype;
    }
    format.rendering = Rendering::Date;
}

// Digits met by the loop itself are the field's width, but digits straight after a number or
// floating letter belong to that letter. So 10, the number letter and 2 mean a width of 10 with
// two places.
ErrorCode parseFormat(std::string_view text, const Value& value, Format& format) {
    size_t position = 0;
    int previous = NotALetter;
    while (position < text.size()) {
        const char byte = text[position];
        if (isDigitChar(byte)) {
            bool any = false;
            format.width = readCount(text, position, false, any);
            if (format.width > kMostWidth) return evaluation_error::kFieldTooWide;
            // Digits between a date and a time letter part them, so chooseTime no longer sees the
            // pair.
            previous = NotALetter;
            continue;
        }
        ++position;
        const int letter = letterOf(byte);
        bool any = false;
        switch (letter) {
            case NotALetter:
            case Right: format.place = Place::Right; break;
            case Centre: format.place = Place::Centre; break;
            case Left: format.place = Place::Left; break;
            case AsNumber:
                format.rendering = Rendering::Number;
                format.places = std::min(readCount(text, position, false, any), kMostPlaces);
                if (!any) format.places = -1;
                break;
            case AsFloating:
                format.rendering = Rendering::Floating;
                format.floatDigits = readCount(text, position, true, any);
                format.floatDigitsGiven = any;
                break;
            case AsBoolean: format.rendering = Rendering::Boolean; break;
            case AsDate:
                format.rendering = Rendering::Date;
                format.dateSubtype = ownDateSubtype(value);
                break;
            case AsTime: chooseTime(format, value, previous == AsDate); break;
            case Pad:
                // The pad character is taken as it stands, so a digit or an option letter can
                // serve; at the end of the text the space stays.
                if (position < text.size()) format.pad = text[position++];
                break;
            case Template:
                format.templateText = std::string(text.substr(position));
                format.hasTemplate = true;
                position = text.size();
                break;
            default: format.flags[letter] = true; break;
        }
        previous = letter;
    }
    return ErrorCode::None;
}

/// Groups of three digits left of the decimal point or exponent.
void insertThousands(std::string& text) {
    const char separator = settings().thousandsSeparator;
    size_t first = text.find_first_of("0123456789");
    if (first == std::string::npos) return;
    size_t last = first;
    while (last < text.size() && isDigitChar(text[last])) ++last;
    // Working from the right keeps the positions still to come valid. In 1234567.5 the separator
    // goes in at 4 and then at 1, and the loop ends before one could stand in front of the first
    // digit.
    for (size_t at = last; at > first + 3; at -= 3) text.insert(at - 3, 1, separator);
}

void applySigns(std::string& text, const Format& format) {
    const bool negative = !text.empty() && text[0] == '-';
    if (format.flags[Thousands]) insertThousands(text);
    // A sign behind, brackets and a leading plus exclude one another, in this order. The space
    // behind a number that is not negative makes up for the closing sign or bracket, so that
    // digits line up in a right-aligned column.
    if (format.flags[SignAfter]) {
        if (negative)
            text = text.substr(1) + "-";
        else
            text += format.flags[PlusSign] ? "+" : " ";
    } else if (format.flags[Brackets]) {
        text = negative ? "(" + text.substr(1) + ")" : text + " ";
    } else if (format.flags[PlusSign] && !negative) {
        text.insert(0, 1, '+');
    }
    const char currency = format.flags[Pound] ? kPoundSign : format.flags[Dollar] ? '$' : '\0';
    if (currency != '\0') {
        // The currency goes in front of the first digit and so behind the sign or bracket: -5
        // becomes -$5 and (5) becomes ($5).
        const size_t digit = text.find_first_of("0123456789");
        text.insert(digit == std::string::npos ? text.size() : digit, 1, currency);
    }
}

void applyCase(std::string& text, const Format& format) {
    if (format.flags[Upper]) {
        for (char& character : text) character = upperChar(character);
    } else if (format.flags[Lower]) {
        for (char& character : text) character = lowerChar(character);
    } else if (format.flags[Capitalise]) {
        capitaliseWords(text);
    }
}

std::string render(const Value& value, const Format& format) {
    if (value.isNull() && format.flags[NullText]) return std::string(resourceText(kNullText));
    ExtendedValue shown = value;
    shown.clearTextCaches();
    Settings& shared = settings();
    const int16_t savedDigits = shared.digitBudget;
    switch (format.rendering) {
        case Rendering::Number:
            shown.convertTo(DataType::Number, format.places < 0 ? kNoSubtype : static_cast<uint8_t>(format.places));
            break;
        case Rendering::Floating:
            shown.convertTo(DataType::Number, kFloatingDecimals);
            if (format.floatDigitsGiven) shared.digitBudget = static_cast<int16_t>(format.floatDigits);
            break;
        case Rendering::Boolean: shown.convertTo(DataType::Boolean); break;
        case Rendering::Date:
            shown.convertTo(DataType::Date, format.dateSubtype);
            shown.setDateFormat(format.hasTemplate ? std::string_view(format.templateText)
                                                   : dateFormatOfNumber(format.dateSubtype).coded());
            break;
        default: break;
    }
    CountedString scratch;
    std::string text(shown.peekText(scratch, format.flags[ZeroEmpty]));
    shared.digitBudget = savedDigits;
    const bool numeric = shown.type() == DataType::Number || shown.type() == DataType::Integer;
    if (numeric) applySigns(text, format);
    // For a date rendering the template was already used as the date format. Otherwise the first X
    // gives way to the text, so 12 in No. X! gives No. 12!, and a template without X goes in
    // front.
    if (format.hasTemplate && shown.type() != DataType::Date) {
        const size_t mark = format.templateText.find('X');
        text = mark == std::string::npos
                   ? format.templateText + text
                   : format.templateText.substr(0, mark) + text + format.templateText.substr(mark + 1);
    }
    applyCase(text, format);
    return text;
}

void placeInField(std::string& text, const Format& format) {
    size_t width = static_cast<size_t>(format.width);
    if (text.size() > width) {
        if (format.flags[Truncate]) text.resize(width);
        return;
    }
    const size_t room = width - text.size();
    // An odd space left over when centring goes behind: with room 5, 2 go before and 3 after.
    const size_t before = format.place == Place::Left ? 0 : format.place == Place::Right ? room : room / 2;
    text = std::string(before, format.pad) + text + std::string(room - before, format.pad);
}

}  // namespace

void capitaliseWords(std::string& text) {
    bool wordStart = true;
    for (char& character : text) {
        const auto byte = static_cast<uint8_t>(character);
        // Digits, underscores, apostrophes and bytes from 128 on carry a word on, so o'neil's
        // becomes O'neil's, while jean-paul becomes Jean-Paul.
        const bool inName =
            isDigitChar(character) || isAlphaChar(character) || character == '_' || character == '\'' || byte >= 128;
        character = wordStart ? upperChar(character) : lowerChar(character);
        wordStart = !inName;
    }
}

ErrorCode appendFormatted(const Value& value, const Value& format, std::string& out) {
    CountedString scratch;
    if (format.type() != DataType::Character) {
        const int32_t width = format.getInt();
        const std::string text(value.peekText(scratch));
        // A negative width aligns to the right, so -6 puts three spaces before abc. llabs works in
        // a wider type, as the lowest int32 has no positive counterpart.
        const size_t wanted = static_cast<size_t>(std::min<int64_t>(std::llabs(width), kMostWidth));
        const size_t room = text.size() >= wanted ? 0 : wanted - text.size();
        out += width < 0 ? std::string(room, ' ') + text : text + std::string(room, ' ');
        return ErrorCode::None;
    }
    Format parsed;
    if (const ErrorCode error = parseFormat(format.peekText(scratch), value, parsed); error != ErrorCode::None)
        return error;
    std::string text = render(value, parsed);
    placeInField(text, parsed);
    out += text;
    return ErrorCode::None;
}

ErrorCode formatPairs(FunctionCall& call, FunctionMode mode) {
    int16_t& seen = call.entry.state;
    seen = seen == CalculationEvaluator::kUnstarted ? 1 : static_cast<int16_t>(seen + 1);
    const bool pairDone = seen % 2 == 0;
    // A value waits for its format; only when no more arguments come is it written without one,
    // with width 0.
    if (!pairDone && mode == FunctionMode::Argument) return ErrorCode::None;
    const int depth = call.stack.depth();
    const int valueLevel = pairDone ? depth - 1 : depth;
    ExtendedValue none;
    none.setInt(0);
    std::string text;
    const ErrorCode error =
        appendFormatted(call.stack.value(valueLevel), pairDone ? call.stack.value(depth) : none, text);
    // The first value stands at the call's level and its text replaces it; later texts are added.
    // As the depth drops back to that level each time, the next value and format land on the two
    // levels above.
    if (valueLevel <= call.level) {
        call.result().setText(text);
    } else {
        call.result().appendText(text);
    }
    call.stack.clearSource(call.level);
    call.stack.setDepth(call.level);
    return error;
}

}  // namespace pardo
