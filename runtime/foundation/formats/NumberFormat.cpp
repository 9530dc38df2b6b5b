/*
 * Formats numbers in three steps: it analyses the pattern of a section, produces decimal digits to
 * suit, and lays them out under the pattern. The constructor marks sections whose layout cannot be
 * printed as errors; each formatting call then picks a section and analyses it afresh. Doubles and
 * integers share that path and differ in how their digits are made. The digits carry no
 * superfluous zeros, so the placeholders alone decide whether an empty place shows a zero, a space
 * or nothing.
 */
#include "runtime/foundation/formats/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/text/NumberText.h"

namespace pardo {
namespace {

enum SectionIndex : size_t { Positive, Negative, Zero, Null, SectionCount };

constexpr std::string_view kSymbols = "#0?$()+-%,.Ee";
constexpr std::string_view kPlaceholders = "#0?";
constexpr std::string_view kExponentLetters = "Ee";

constexpr TextId kExponentWithoutSign{5087};
constexpr TextId kExponentWithoutDigits{5088};
constexpr TextId kMantissaTooWide{5089};
constexpr TextId kMisplacedSeparator{5090};

constexpr int kGroupSize = 3;
constexpr int kMostDigits = 16;
constexpr int kPercent = 100;
constexpr int kThousand = 1000;

/// What a section's pattern asks of the number.
struct NumberSection {
    // Placeholders are counted through a pointer that moves on to the decimals at a point and to
    // the exponent at an E. What a comma means is known only later: it counts as scaling until
    // another placeholder follows, which turns it into a separator. So "#,##0," gives one
    // separator after 1 of 4 integer places and keeps one scaling comma.
    explicit NumberSection(const FormatSection& section) {
        int* placeholders = &integerPlaces;
        int integerPlacesAtComma = 0;
        for (size_t i = 0; i < section.pattern.size(); ++i) {
            const FormatSection::Piece& piece = section.pattern[i];
            if (piece.isOneOf(kPlaceholders)) {
                ++*placeholders;
                separatorsAfter.insert(separatorsAfter.end(), std::exchange(scalingCommas, 0), integerPlacesAtComma);
            } else if (piece.isOneOf(",")) {
                ++scalingCommas;
                integerPlacesAtComma = integerPlaces;
            } else if (piece.isOneOf(".") && !hasExponent) {
                placeholders = &decimalPlaces;
            } else if (piece.isOneOf(kExponentLetters)) {
                placeholders = &exponentPlaces;
                hasExponent = true;
                // The printer takes the symbol after the letter as the sign, so the sign must be
                // the very next piece; a literal in between counts as a missing sign.
                lacksExponentSign |= i + 1 == section.pattern.size() || !section.pattern[i + 1].isOneOf("+-");
            }
        }
        percent = section.has('%');
    }

    std::optional<TextId> error() const {
        for (const int before : separatorsAfter) {
            // Whole groups of three must follow a separator: in #,##0 there are 4 - 1 = 3 places
            // behind it. Zero is refused as well, which catches a comma that only decimal or
            // exponent places follow.
            const int behind = integerPlaces - before;
            if (behind == 0 || behind % kGroupSize != 0) return kMisplacedSeparator;
        }
        if (hasExponent && exponentPlaces == 0) return kExponentWithoutDigits;
        if (hasExponent && integerPlaces > 1) return kMantissaTooWide;
        return std::nullopt;
    }

    int integerPlaces = 0;
    int decimalPlaces = 0;
    int exponentPlaces = 0;
    int scalingCommas = 0;
    std::vector<int> separatorsAfter;  ///< For each thousands separator, the integer placeholders before it.
    bool percent = false;
    bool hasExponent = false;
    bool lacksExponentSign = false;
};

/// The digits of a magnitude, without zeros at the front of the integer or the exponent or at the end of the decimals.
struct Digits {
    std::string integer;
    std::string decimals;
    std::string exponent;
    bool negativeExponent = false;
};

std::string withoutLeadingZeros(std::string_view digits) {
    // For a text of zeros alone the search gives npos, which the minimum turns into the length, so
    // the result is empty.
    return std::string(digits.substr(std::min(digits.find_first_not_of('0'), digits.size())));
}

// Splits 1.50e+07 into integer 1, decimals 5 and exponent 7. A sign must follow the e, since the
// exponent's digits are read from two characters after it.
Digits splitDigits(std::string_view printed) {
    Digits digits;
    if (const size_t exponent = printed.find('e'); exponent != std::string_view::npos) {
        digits.negativeExponent = printed[exponent + 1] == '-';
        digits.exponent = withoutLeadingZeros(printed.substr(exponent + 2));
        printed = printed.substr(0, exponent);
    }
    const size_t point = printed.find('.');
    digits.integer = withoutLeadingZeros(printed.substr(0, point));
    if (point != std::string_view::npos) digits.decimals = printed.substr(point + 1);
    // When the decimals are all zeros, npos + 1 wraps to 0 and everything is erased.
    digits.decimals.erase(digits.decimals.find_last_not_of('0') + 1);
    return digits;
}

Digits printDigits(double magnitude, bool withExponent, int decimals) {
    if (!withExponent)
        return splitDigits(numberPrintf(roundToDecimals(magnitude, decimals), NumberStyle::Fixed, decimals));
    // Printing takes an exact half to the even digit; the next larger double is no longer one.
    constexpr int kMostDecimalsUnaffected = 13;
    // With 0 decimals, 2.5 thus prints as 3 instead of 2. Zero is left alone, because the double
    // after it would print with an exponent of -324.
    if (magnitude != 0 && decimals <= kMostDecimalsUnaffected) magnitude = std::nextafter(magnitude, HUGE_VAL);
    return splitDigits(numberPrintf(magnitude, NumberStyle::Exponent, decimals));
}

std::optional<Digits> digitsOfNumber(double magnitude, const NumberSection& layout) {
    if (layout.percent) magnitude *= kPercent;
    magnitude = scaleByPowerOfTen(magnitude, 0, kGroupSize * layout.scalingCommas);
    // The negated comparison turns away NaN too. The limit applies to the number after percent and
    // scaling.
    if (!(magnitude < kLargestFixedNumber)) return std::nullopt;

    const int decimals = std::min(layout.decimalPlaces, kMostDigits);
    Digits digits = printDigits(magnitude, layout.hasExponent, decimals);
    // Integer digits and decimals share 16 places. 123456.789 with 12 decimals has 6 integer
    // digits and room for 10, so it is printed again to be rounded at the tenth decimal rather
    // than cut there.
    const int room = std::max(kMostDigits - static_cast<int>(digits.integer.size()), 0);
    return decimals <= room ? digits : printDigits(magnitude, layout.hasExponent, room);
}

std::optional<Digits> digitsOfInteger(int64_t magnitude, const NumberSection& layout) {
    // The magnitude of a 32-bit number is at most 2147483648, so the product fits easily in 64
    // bits.
    if (layout.percent) magnitude *= kPercent;
    for (int i = 0; i < layout.scalingCommas; ++i) magnitude /= kThousand;
    return splitDigits(std::to_string(magnitude));
}

/// Lays digits out under the pattern of a section.
class NumberPrinter {
public:
    // Keeps references to the section, layout and digits, which must outlive the call of print().
    // A printer serves for one print(), as its state is not reset.
    NumberPrinter(const FormatSection& section, const NumberSection& layout, const Digits& digits, bool withMinus)
        : m_section(section),
          m_layout(layout),
          m_digits(digits),
          m_withMinus(withMinus),
          m_pending(digits.integer),
          m_placesLeft(layout.integerPlaces) {}

    FormattedText print() {
        for (const FormatSection::Piece& piece : m_section.pattern) {
            if (piece.literal) {
                m_text += piece.character;
            } else {
                printSymbol(piece.character);
            }
        }
        // The number of unfilled places is known only after the whole pattern has been walked, so
        // padding goes in last. With * as padding before ###0, 12 leaves two places unfilled and
        // becomes **12.
        if (m_section.padding != 0) m_text.insert(m_paddingAt, m_unfilled, m_section.padding);
        return {m_text, m_section.colour, true};
    }

private:
    enum class Part { NotStarted, Integer, Decimals, ExponentSign, Exponent };

    void printSymbol(char symbol) {
        if (m_part == Part::ExponentSign) return startExponent(symbol);
        if (kPlaceholders.find(symbol) != std::string_view::npos) return printPlace(symbol);
        if (symbol == ',') return printSeparator();
        if (symbol == '.') return startDecimals();
        if (symbol == FormatSection::kPaddingMark) {
            m_paddingAt = m_text.size();
            return;
        }
        if (kExponentLetters.find(symbol) != std::string_view::npos) {
            startInteger();
            m_part = Part::ExponentSign;
        }
        m_text += symbol;
    }

    void startInteger() {
        if (m_part != Part::NotStarted) return;
        m_part = Part::Integer;
        if (m_withMinus) m_text += '-';
        // Digits beyond the placeholders are printed ahead of the first one, so none are lost.
        // Under #,##0, 1234567 prints "1,23" here, and the pattern's own places add "4,567".
        while (std::ssize(m_pending) > m_placesLeft) {
            printDigit();
            const bool endsGroup = m_pending.size() > kGroupSize && m_pending.size() % kGroupSize == 0;
            if (endsGroup && !m_layout.separatorsAfter.empty()) m_text += settings().thousandsSeparator;
        }
    }

    void startDecimals() {
        // A pattern may begin with the point: under .00, 12.5 has its 12 printed here and becomes
        // 12.50.
        startInteger();
        m_text += settings().decimalSeparator;
        if (m_part != Part::Integer) return;
        m_part = Part::Decimals;
        m_pending = m_digits.decimals;
    }

    void startExponent(char sign) {
        m_part = Part::Exponent;
        // A negative exponent shows its minus under either sign, while a positive one shows a plus
        // only for E+.
        if (m_digits.negativeExponent || sign == '+') m_text += m_digits.negativeExponent ? '-' : '+';
        m_pending = m_digits.exponent;
        m_placesLeft = m_layout.exponentPlaces;
        while (std::ssize(m_pending) > m_placesLeft) printDigit();
    }

    void printPlace(char placeholder) {
        startInteger();
        // Decimals fill from the left. Integer and exponent digits align to the right, so a place
        // stays empty until no more places than digits are left.
        const bool hasDigit = !m_pending.empty() && (m_part == Part::Decimals || std::ssize(m_pending) >= m_placesLeft);
        --m_placesLeft;
        if (hasDigit) return printDigit();
        m_last = placeholder == '0' ? '0' : placeholder == '?' ? ' ' : kNothing;
        printOrCount(m_last);
    }

    void printDigit() {
        m_text += m_last = m_pending.front();
        m_pending.remove_prefix(1);
    }

    void printSeparator() {
        // Separators come before scaling commas in a pattern, so counting is enough to tell them
        // apart.
        const bool isScaling = m_separatorsPrinted++ >= m_layout.separatorsAfter.size();
        // A separator follows the place before it: under #,##0, 12 shows no comma, but under 0,000
        // it gives 0,012. A separator left out still counts towards the padding, which keeps the
        // width.
        if (!isScaling) printOrCount(m_last == kNothing || m_last == ' ' ? m_last : settings().thousandsSeparator);
    }

    void printOrCount(char character) {
        if (character == kNothing) {
            ++m_unfilled;
        } else {
            m_text += character;
        }
    }

    static constexpr char kNothing = 0;

    const FormatSection& m_section;
    const NumberSection& m_layout;
    const Digits& m_digits;
    bool m_withMinus;

    std::string m_text;
    Part m_part = Part::NotStarted;
    std::string_view m_pending;  ///< The digits of the current part that are still to be printed.
    int m_placesLeft;
    char m_last = kNothing;  ///< What the last placeholder printed.
    size_t m_separatorsPrinted = 0;
    size_t m_unfilled = 0;
    size_t m_paddingAt = 0;
};

}  // namespace

NumberFormat::NumberFormat(std::string_view text) : DisplayFormat(text, SectionCount, kSymbols) {
    for (FormatSection& section : sections()) {
        const NumberSection layout(section);
        // A missing sign replaces an error found while reading, whereas the layout errors below
        // only fill in where there is none.
        if (layout.lacksExponentSign) section.error = {kExponentWithoutSign};
        if (const auto error = layout.error(); error && !section.error) section.error = {*error};
    }
}

template <class MakeDigits>
FormattedText NumberFormat::format(int sign, MakeDigits makeDigits) const {
    const FormatSection* const own = section(sign < 0 ? Negative : sign == 0 ? Zero : Positive);
    const FormatSection* const chosen = own ? own : section(Positive);
    if (!chosen || !isValid()) return {};
    const NumberSection layout(*chosen);
    const std::optional<Digits> digits = makeDigits(layout);
    // A minus is added only when a negative number borrows the positive section; a negative
    // section must write its own sign.
    return digits ? NumberPrinter(*chosen, layout, *digits, sign < 0 && !own).print() : FormattedText();
}

FormattedText NumberFormat::formatNumber(double number) const {
    return format((number > 0) - (number < 0),
                  [=](const NumberSection& layout) { return digitsOfNumber(std::fabs(number), layout); });
}

FormattedText NumberFormat::formatInt(int32_t number) const {
    // Widening comes before std::abs(), because the magnitude of the lowest 32-bit number does not
    // fit in 32 bits.
    return format(number,
                  [=](const NumberSection& layout) { return digitsOfInteger(std::abs(int64_t{number}), layout); });
}

FormattedText NumberFormat::formatNull() const {
    if (!canShape()) return {};
    const FormatSection* const chosen = section(Null);
    if (!chosen) return {.applied = true};
    // With empty digits each placeholder prints its filler, so 0 gives a zero. The temporaries
    // live until print() returns because it is called in the same expression.
    return NumberPrinter(*chosen, NumberSection(*chosen), Digits(), false).print();
}

}  // namespace pardo
