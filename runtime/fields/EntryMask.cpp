/*
 * Parses an entry mask into a list of positions and fits typed text to them. The constructor does
 * the parsing; check then searches for a fit with fitFrom and, if there is none, has refusal find
 * the place and message to report. problemOf judges a mask text before it is used, by its length
 * and ending first and then by parsing it. A parsed mask is not changed by checking, so one mask
 * can check many texts.
 */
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
    // The cast keeps bytes above 127 from reaching isalpha as negative numbers, for which its
    // behaviour is undefined. Bytes from 0xC0 up count as letters whatever the locale says.
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || static_cast<unsigned char>(c) >= 0xC0;
}

}  // namespace

EntryMask::EntryMask(std::string_view mask) {
    Case letterCase = Case::Keep;
    for (size_t i = 0; i < mask.size(); ++i) {
        // Each position keeps the case in force where it stands. The two case marks only change
        // that state and continue without adding a position, so \">A<A\" makes two positions, the
        // first upper and the second lower.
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
                // Stepping on makes the default branch read the character after the backslash, so
                // an escaped 9 becomes a literal 9. A backslash at the very end has nothing to
                // step to and becomes a literal itself.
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
    // Each position takes one character at most, so a longer text cannot fit.
    if (text.size() <= m_positions.size()) {
        // One flag for each pair of position and place in the text, including the place just past
        // the end.
        std::vector<bool> failed((m_positions.size() + 1) * (text.size() + 1));
        if (fitFrom(0, 0, text, failed, outcome.text)) return outcome;
    }
    return refusal(text);
}

// Tries the choices in order: take the character, put in a literal, leave an optional position
// empty. With mask \"99-99\", the text \"1234\" becomes \"12-34\". With \"#9\" and \"5\", the
// optional digit first takes the 5, the second position then fails, and the search goes back and
// leaves the optional one empty.
bool EntryMask::fitFrom(size_t first, size_t at, std::string_view text, std::vector<bool>& failed,
                        std::string& made) const {
    if (first == m_positions.size()) return at == text.size();
    // Whether the rest fits depends only on this pair, not on the text made so far, so a failure
    // can be remembered. Without that, a mask with many optional positions could try the same
    // pairs over and over.
    const size_t tried = first * (text.size() + 1) + at;
    if (failed[tried]) return false;
    const Position& position = m_positions[first];
    const size_t kept = made.size();
    const auto goOn = [&](size_t next, std::optional<char> put) {
        if (put) made += *put;
        if (fitFrom(first + 1, next, text, failed, made)) return true;
        // Takes back everything the failed branch appended, so the next choice starts from the
        // same text.
        made.resize(kept);
        return false;
    };
    if (at < text.size() && fits(position, text[at]) && goOn(at + 1, cased(position, text[at]))) return true;
    // A literal that the user left out is put in; an optional position may stay empty.
    if (position.accepts == Accepts::Literal && goOn(at, position.literal)) return true;
    if (position.optional && goOn(at, std::nullopt)) return true;
    failed[tried] = true;
    return false;
}

// Runs only after the search has failed, since this walk never goes back and would refuse some
// texts that fit. Mask \"99\" with \"1a\" reports a missing digit at 1; with \"123\" it reports
// text too long at 2.
EntryMask::Outcome EntryMask::refusal(std::string_view text) const {
    size_t at = 0;
    for (const Position& position : m_positions) {
        if (at < text.size() && fits(position, text[at]))
            ++at;
        else if (position.accepts != Accepts::Literal && !position.optional)
            return {false, {}, neededText(position.accepts), at};
    }
    return {false, {}, at < text.size() ? kTextTooLong : neededText(Accepts::Any), at};
}

std::optional<TextId> EntryMask::problemOf(std::string_view mask) {
    if (mask.empty()) return std::nullopt;
    if (mask.size() > kMaxLength) return kMaskTooLong;
    size_t escapes = 0;
    // Only an odd run of backslashes at the end leaves one without a partner; two of them make one
    // literal backslash.
    for (size_t at = mask.size(); at > 0 && mask[at - 1] == kEscape; --at) ++escapes;
    if (escapes % 2 == 1) return kDanglingEscape;
    const EntryMask parsed(mask);
    const bool typable =
        std::ranges::any_of(parsed.m_positions, [](const Position& p) { return p.accepts != Accepts::Literal; });
    // This also catches a mask of case marks alone, which parses to no positions.
    if (!typable) return kNothingToType;
    return std::nullopt;
}

std::optional<std::string> validateMaskText(std::string_view mask) {
    const std::optional<TextId> problem = EntryMask::problemOf(mask);
    if (!problem) return std::nullopt;
    return std::string(resourceText(*problem));
}

}  // namespace pardo
