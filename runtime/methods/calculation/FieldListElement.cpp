/*
 * Converts one element of a field list from text to stored bytes and back. The tokenizer reads the
 * item through tokenizeCalculation, settles the type of the element, reads the modifier behind the
 * item, and then writes modifier, type and content in that order. The display class walks the same
 * bytes from the front, remembers the modifier and shows it last, where it is typed. An element
 * that fails a check leaves the output buffer unchanged.
 */
#include <algorithm>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/methods/calculation/FieldListWords.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/calculation/TextScan.h"

namespace pardo {
namespace {

using namespace text_scan;
using namespace field_list;

constexpr char kExclude = '-';
constexpr char kListOfNames = '^';
constexpr char kModifierMark = '/';
constexpr uint16_t kLargestNumber = 65535;

/// The tokens of one item, and whether they are exactly one reference.
struct ElementItem {
    MemHandle tokens;
    ItemRef reference;
    bool single = false;
    // Set for a word: tokens then holds its stored spelling, and reference is left unset.
    bool literal = false;
};

class FieldListElementTokenizer {
public:
    FieldListElementTokenizer(const ItemScope& scope, std::string_view text, std::string_view terminators,
                              TokenBuffer& out, FieldListRules rules)
        : m_scope(scope),
          m_text(text),
          m_terminators(terminators),
          m_ends(std::string_view(m_ownEnds, sizeof(m_ownEnds)), terminators),
          m_out(out),
          m_rules(rules) {}

    TextError run(size_t start, size_t& end);

private:
    bool atEnd(size_t position) const {
        return position >= m_text.size() || terminatesAt(m_text, position, m_ends.view());
    }
    size_t skipBlanks(size_t position) const {
        while (position < m_text.size() && m_text[position] == ' ') ++position;
        return position;
    }
    TextError readItem(size_t& position, ElementItem& item);
    TextError readModifier(size_t& position);
    TextError checkRange(const ElementItem& first, const ElementItem& second, size_t start, size_t end);
    void writeWord(std::string_view word);

    const ItemScope& m_scope;
    std::string_view m_text;
    std::string_view m_terminators;
    // Must stay declared before m_ends, whose construction reads these characters. They end an
    // item in addition to the caller's terminators, so that the points of a range or the slash of
    // a modifier are left for run to handle.
    char m_ownEnds[5] = {settings().calcSeparator, kExclude, kModifierMark, kListOfNames, kDotsTerminator};
    Terminators m_ends;
    TokenBuffer& m_out;
    FieldListRules m_rules;
    // Filled while reading and written later, because the modifier is typed behind the item but
    // stored in front of it.
    uint8_t m_modifier[4] = {};
    size_t m_modifierLength = 0;
};

TextError FieldListElementTokenizer::run(size_t start, size_t& end) {
    m_text = m_text.substr(0, std::min(end, m_text.size()));
    size_t position = skipBlanks(start);
    uint8_t type = kPlainItem;
    if (position < m_text.size() && (m_text[position] == kExclude || m_text[position] == kListOfNames)) {
        type = m_text[position] == kExclude ? kExclusion : kNamesList;
        ++position;
    } else if (m_text.substr(position).starts_with("..")) {
        // Two points with nothing before them store a range with both ends empty; whatever follows
        // them is left to the caller.
        const uint8_t openRange[] = {kRange, kEmptyReference[0], kEmptyReference[1], kEmptyReference[0],
                                     kEmptyReference[1]};
        m_out.append(asText(openRange));
        end = position + 2;
        return {};
    }
    if (atEnd(position)) return errorAt(text_error::kElementNotOneItem, start, std::max(position, start + 1));
    const size_t itemStart = position;
    ElementItem first;
    if (const TextError error = readItem(position, first); failed(error)) return error;
    std::string_view typed = withoutSpaces(m_text.substr(itemStart, position - itemStart), true, true);
    std::optional<ElementItem> second;
    if (first.literal) {
        type = kWord;
    } else if (type == kPlainItem && first.reference.liveObject() &&
               first.reference.liveObject()->fieldGroup(m_scope)) {
        // A class that stands for a group of fields is stored by its typed name instead of by
        // reference, so the name is looked up again at expansion.
        type = kGroupByName;
    } else if (type == kPlainItem && m_text.substr(position).starts_with("..")) {
        type = kRange;
        position = skipBlanks(position + 2);
        second.emplace();
        if (!atEnd(position)) {
            if (const TextError error = readItem(position, *second); failed(error)) return error;
        } else {
            // A range that stops after the points runs to the end of its group; the empty
            // reference records that.
            second->reference = ItemRef(m_scope, item_group::kNone, 0);
        }
        if (const TextError error = checkRange(first, *second, itemStart, position); failed(error)) return error;
    }
    if (position < m_text.size() && m_text[position] == kModifierMark) {
        if (const TextError error = readModifier(position); failed(error)) return error;
    }
    position = skipBlanks(position);

    // Writing starts here, after the last check that can fail. Display and expansion depend on
    // this order of modifier, type and content.
    m_out.append(asText(Bytes(m_modifier, m_modifierLength)));
    m_out.append(type);
    if (type == kGroupByName) {
        // The length goes in front of the name in one byte, after the name has been cut to the
        // longest short part.
        typed = typed.substr(0, kLongestShortPart);
        m_out.append(static_cast<uint8_t>(typed.size()));
        m_out.append(typed);
    } else if (type == kWord) {
        m_out.append(first.tokens.text());
    } else {
        MemHandle tokens;
        first.reference.appendTokens(tokens);
        // The two references follow each other without a mark between them; a reader finds the
        // second from the length of the first.
        if (second) second->reference.appendTokens(tokens);
        m_out.append(tokens.text());
    }
    end = position;
    return {};
}

// Reads the item as a calculation that ends at m_ends, then accepts the tokens if they are a known
// word or begin with an item. position moves to the end found once the calculation has been read.
TextError FieldListElementTokenizer::readItem(size_t& position, ElementItem& item) {
    const size_t start = position;
    size_t stop = m_text.size();
    TokenBuffer tokens(item.tokens);
    if (const TextError error = tokenizeCalculation(m_scope, m_text, start, stop, m_ends.view(), tokens, true);
        failed(error))
        return error;
    position = stop;
    const std::string_view stored = item.tokens.text();
    if (!stored.empty() && static_cast<uint8_t>(stored.front()) == kQuote && m_rules.words) {
        const std::optional<int> word = fieldListWordNumber(stored);
        if (!word) return errorAt(text_error::kUnknownWord, start, stop);
        item.literal = true;
        // Replaces the typed literal with the spelling that belongs to the word's number, so the
        // stored form does not depend on how the word was typed.
        item.tokens.assign(asBytes(quotedFieldListWord(*word)));
        return {};
    }
    item.reference = ItemRef::fromTokens(m_scope, item.tokens.bytes());
    if (stored.empty() || static_cast<uint8_t>(stored.front()) < kFirstItemLead || item.reference.isEmpty())
        return errorAt(text_error::kElementNotOneItem, start, std::max(stop, start + 1));
    item.single = true;
    return {};
}

TextError FieldListElementTokenizer::checkRange(const ElementItem& first, const ElementItem& second, size_t start,
                                                size_t end) {
    // Works on copies, so that makePlain is not applied to the references that run stores
    // afterwards.
    ItemRef ends[] = {first.reference, second.reference};
    for (ItemRef& item : ends) {
        if (item.hasLiveObject() && !item.makePlain({}, false)) return errorAt(text_error::kBadRange, start, end);
    }
    const bool firstNames = !ends[0].isEmpty();
    const bool secondNames = !ends[1].isEmpty();
    if (!firstNames && !secondNames) return errorAt(text_error::kBadRange, start, end);
    // Both ends must match in scope and group, because expandRange steps through the item numbers
    // between them.
    if (firstNames && secondNames && !ends[0].scopeMatches(ends[0].groupCode(), ends[1], ends[1].groupCode()))
        return errorAt(text_error::kRangeScopes, start, end);
    return {};
}

TextError FieldListElementTokenizer::readModifier(size_t& position) {
    const size_t start = position++;
    // Past the end it gives a null character, which is no letter and no digit, so a slash at the
    // end of the text reaches the number branch and is refused.
    const auto letterAt = [&](size_t at) { return at < m_text.size() ? upperChar(m_text[at]) : '\0'; };
    const char letter = letterAt(position);
    if (m_rules.names && letter == 'N') {
        const bool twice = letterAt(position + 1) == 'N';
        m_modifier[0] = kModifierLead;
        m_modifier[1] = twice ? kNamesDescendingModifier : kNamesModifier;
        m_modifierLength = 2;
        position += twice ? 2 : 1;
    } else if (m_rules.query && letter == 'Q') {
        m_modifier[0] = kModifierLead;
        m_modifier[1] = kQueryModifier;
        m_modifierLength = 2;
        ++position;
    } else if (isAlphaChar(letter)) {
        return errorAt(text_error::kModifierNotAllowed, start, position + 1);
    } else {
        const size_t digits = position;
        while (position < m_text.size() && isDigit(m_text[position])) ++position;
        const std::optional<int32_t> number =
            position > digits ? textToInt(m_text.substr(digits, position - digits)) : std::nullopt;
        // A slash without digits, /0 and /70000 are refused; the accepted range is 1 to 65535,
        // which fits the two bytes written below.
        if (!number || *number < 1 || *number > kLargestNumber)
            return errorAt(text_error::kBadModifierNumber, start, std::max(position, start + 1));
        m_modifier[0] = kModifierLead;
        m_modifier[1] = kNumberModifier;
        // High byte first: 300 is stored as 1 and 44.
        m_modifier[2] = static_cast<uint8_t>(*number >> 8);
        m_modifier[3] = static_cast<uint8_t>(*number & 0xFF);
        m_modifierLength = 4;
    }
    position = skipBlanks(position);
    return {};
}

/// Shows or maps one stored element.
class FieldListElementDisplay {
public:
    FieldListElementDisplay(const ItemScope& scope, Bytes element, TokenBuffer& out)
        : m_scope(scope), m_element(element), m_out(out) {}

    void run();

private:
    // Reading past the end gives 0, so the callers can look at a byte of a shortened element
    // without a check of their own.
    uint8_t byteAt(size_t position) const { return position < m_element.size() ? m_element[position] : 0; }
    size_t readModifier(size_t position);
    size_t showItem(size_t position);

    const ItemScope& m_scope;
    Bytes m_element;
    TokenBuffer& m_out;
    uint8_t m_modifier = 0;
    uint16_t m_number = 0;
};

// Takes the position of the modifier code and returns the one behind it. The modifier is kept for
// the end of run, because its text follows the item. The number bytes 1 and 44 give 300.
size_t FieldListElementDisplay::readModifier(size_t position) {
    m_modifier = byteAt(position);
    size_t length = 1;
    if (m_modifier == kNumberModifier) {
        m_number = static_cast<uint16_t>(byteAt(position + 1) << 8 | byteAt(position + 2));
        length = 3;
    }
    m_out.mark(length, ByteKind::Punctuation);
    return position + length;
}

size_t FieldListElementDisplay::showItem(size_t position) {
    if (position >= m_element.size()) return position;
    ItemRef item;
    const size_t length = item.readTokens(m_scope, m_element.subspan(position));
    // An open end of a range is a reference to nothing: its bytes are marked but no text is
    // written for it.
    if (length != 0 && item.isEmpty() && !item.hasLiveObject()) {
        m_out.mark(length, ByteKind::Item);
        return position + length;
    }
    return detokenizeItemToken(m_scope, m_element, position, m_out);
}

void FieldListElementDisplay::run() {
    size_t position = 0;
    if (byteAt(position) == kModifierLead) {
        m_out.mark(1, ByteKind::Punctuation);
        position = readModifier(position + 1);
    }
    if (position >= m_element.size()) return;
    const uint8_t type = m_element[position];
    // A modifier code may stand without the lead byte in the place of the type; the item behind it
    // is then shown as a plain one.
    if (isModifierCode(type)) {
        position = readModifier(position);
    } else {
        m_out.mark(1, ByteKind::Punctuation);
        ++position;
    }
    if (type == kGroupByName) {
        // Holds the stored length to the bytes that are there: in an element of 6 bytes with the
        // length byte at index 2, at most 3 are shown.
        const size_t length =
            std::min<size_t>(byteAt(position), m_element.size() - std::min(position + 1, m_element.size()));
        m_out.mark(1, ByteKind::Punctuation);
        m_out.show(asText(m_element.subspan(std::min(position + 1, m_element.size()), length)), length,
                   ByteKind::GroupName);
    } else if (type == kWord) {
        detokenizeCalculation(m_scope, m_element, position, m_out);
    } else {
        if (type == kExclusion) m_out.append("-");
        if (type == kNamesList) m_out.append("^");
        position = showItem(position);
        if (type == kRange) {
            m_out.append("..");
            showItem(position);
        }
    }
    switch (m_modifier) {
        case kNumberModifier:
            m_out.append("/");
            m_out.append(intToText(m_number).view());
            break;
        case kNamesModifier: m_out.append("/N"); break;
        case kNamesDescendingModifier: m_out.append("/NN"); break;
        case kQueryModifier: m_out.append("/Q"); break;
        default: break;
    }
}

}  // namespace

// end limits the reading on entry and holds the position reached on success. rules decides whether
// words and the N and Q modifiers are recognised.
TextError tokenizeFieldListElement(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                                   std::string_view terminators, TokenBuffer& out, FieldListRules rules) {
    return FieldListElementTokenizer(scope, text, terminators, out, rules).run(start, end);
}

void detokenizeFieldListElement(const ItemScope& scope, Bytes element, TokenBuffer& out) {
    FieldListElementDisplay(scope, element, out).run();
}

}  // namespace pardo
