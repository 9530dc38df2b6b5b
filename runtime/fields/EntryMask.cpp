#include "runtime/fields/EntryMask.h"

#include <algorithm>
#include <cctype>

#include "runtime/foundation/text/LetterCase.h"

namespace pardo {
namespace {

constexpr char kDigit = '9';
constexpr char kOptionalDigit = '#';
constexpr char kLetter = 'A';
constexpr char kOptionalLetter = '?';
constexpr char kAny = 'X';
constexpr char kOptionalAny = '*';
constexpr char kUpperFromHere = '>';
constexpr char kLowerFromHere = '<';
constexpr char kEscape = '\\';

bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || static_cast<unsigned char>(c) >= 0xC0;
}

}  // namespace

EntryMask::EntryMask(std::string_view mask) {
    Case letterCase = Case::Keep;
    for (size_t i = 0; i < mask.size(); ++i) {
        Position position{.letterCase = letterCase};
        switch (mask[i]) {
            case kUpperFromHere: letterCase = Case::Upper; continue;
            case kLowerFromHere: letterCase = Case::Lower; continue;
            case kDigit: position.accepts = Accepts::Digit; break;
            case kOptionalDigit: position = {Accepts::Digit, true, letterCase}; break;
            case kLetter: position.accepts = Accepts::Letter; break;
            case kOptionalLetter: position = {Accepts::Letter, true, letterCase}; break;
            case kAny: position.accepts = Accepts::Any; break;
            case kOptionalAny: position = {Accepts::Any, true, letterCase}; break;
            case kEscape:
                if (i + 1 < mask.size()) ++i;
                [[fallthrough]];
            default: position = {Accepts::Literal, false, letterCase, mask[i]}; break;
        }
        m_positions.push_back(position);
    }
}

bool EntryMask::fits(const Position& position, char c) {
    switch (position.accepts) {
        case Accepts::Digit: return std::isdigit(static_cast<unsigned char>(c)) != 0;
        case Accepts::Letter: return isLetter(c);
        case Accepts::Any: return true;
        case Accepts::Literal: return c == position.literal;
    }
    return false;
}

char EntryMask::cased(const Position& position, char c) {
    if (position.letterCase == Case::Upper) return upperChar(c);
    if (position.letterCase == Case::Lower) return lowerChar(c);
    return c;
}

TextId EntryMask::neededText(Accepts accepts) {
    switch (accepts) {
        case Accepts::Digit: return kDigitNeeded;
        case Accepts::Letter: return kLetterNeeded;
        default: return kCharacterNeeded;
    }
}

EntryMask::Outcome EntryMask::check(std::string_view text) const {
    Outcome outcome;
    if (text.empty() || isEmpty()) {
        outcome.text = text;
        return outcome;
    }
    size_t at = 0;
    for (const Position& position : m_positions) {
        const bool more = at < text.size();
        if (more && fits(position, text[at])) {
            outcome.text += cased(position, text[at++]);
        } else if (position.accepts == Accepts::Literal) {
            outcome.text += position.literal;  // left out by the user: the mask puts it in
        } else if (!position.optional) {
            return {false, {}, neededText(position.accepts), at};
        }
    }
    if (at < text.size()) return {false, {}, kTextTooLong, at};
    return outcome;
}

std::optional<TextId> EntryMask::problemOf(std::string_view mask) {
    if (mask.empty()) return std::nullopt;
    if (mask.size() > kMaxLength) return kMaskTooLong;
    size_t escapes = 0;
    for (size_t at = mask.size(); at > 0 && mask[at - 1] == kEscape; --at) ++escapes;
    if (escapes % 2 == 1) return kDanglingEscape;
    const EntryMask parsed(mask);
    const bool typable =
        std::ranges::any_of(parsed.m_positions, [](const Position& p) { return p.accepts != Accepts::Literal; });
    if (!typable) return kNothingToType;
    return std::nullopt;
}

std::optional<std::string> validateMaskText(std::string_view mask) {
    const std::optional<TextId> problem = EntryMask::problemOf(mask);
    if (!problem) return std::nullopt;
    return std::string(resourceText(*problem));
}

}  // namespace pardo
