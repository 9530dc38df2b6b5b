/*
 * Converts multi-part parameters between their text and their stored form. To store, the tokenizer
 * splits off the head and the brackets where the kind has them, then writes one part after another
 * straight into the shared token buffer, each behind a placeholder header that is completed once
 * its length is known; the count byte at the front is filled in last. To show, the display walks
 * the stored headers once and hands the parts to the converters for their kinds, producing either
 * text or a map of byte kinds, depending on the buffer's mode.
 */
#include <algorithm>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/calculation/TextScan.h"

namespace pardo {
namespace {

using namespace text_scan;

constexpr size_t kPlaceholderSize = 2;
constexpr uint8_t kEmptyPart = kindByte(ParameterKind::PlainText);

/// The mode words of a ModeList head, and the byte that each stores.
struct ModeWord {
    TextId text;
    uint8_t mode;
};
// Two words store the same byte, and showMode() takes the first match, so text entered with the
// third word comes back with the second. kNoMode is in no row and shows nothing.
constexpr ModeWord kModeWords[] = {{TextId{8210}, '('}, {TextId{8211}, '\''}, {TextId{8212}, '\''}};
constexpr uint8_t kNoMode = '&';

// For these kinds part 1 is the text before the bracket, and the list inside it begins with part
// 2.
bool hasHead(uint8_t kind) {
    switch (static_cast<ParameterKind>(kind)) {
        case ParameterKind::NamedList:
        case ParameterKind::CalculationHead:
        case ParameterKind::ItemHead:
        case ParameterKind::CallArguments:
        case ParameterKind::ModeList: return true;
        default: return false;
    }
}

std::optional<FieldListRules> fieldListRules(uint8_t kind) {
    switch (static_cast<ParameterKind>(kind)) {
        case ParameterKind::FieldList: return FieldListRules{};
        case ParameterKind::WordFieldList: return FieldListRules{.words = true, .query = true};
        case ParameterKind::QueryFieldList: return FieldListRules{.query = true};
        case ParameterKind::NamedFieldList: return FieldListRules{.names = true};
        default: return std::nullopt;
    }
}

/// The "(" that matches a ")" at `close`, stepping over quoted text; npos when there is none.
size_t matchingOpen(std::string_view text, size_t start, size_t close) {
    // The scan runs backwards, so the first bracket it meets is the one at `close`. For "A(B)(C)"
    // with `close` 6 the depth goes to 1 there and back to 0 at 4, which is the answer; the pair
    // around B is not reached.
    int depth = 0;
    char quote = 0;
    for (size_t position = close + 1; position-- > start;) {
        const char character = text[position];
        if (quote != 0) {
            if (character == quote) quote = 0;
        } else if (character == '\'' || character == '"') {
            quote = character;
        } else if (character == ')') {
            ++depth;
        } else if (character == '(' && --depth == 0) {
            return position;
        }
    }
    return std::string_view::npos;
}

size_t lastNonBlank(std::string_view text, size_t start, size_t end) {
    while (end > start && text[end - 1] == ' ') --end;
    return end;
}

bool isOneItemReference(const ItemScope& scope, std::string_view tokens) {
    if (tokens.empty() || static_cast<uint8_t>(tokens.front()) < kFirstItemLead) return false;
    ItemRef item;
    // The reference must take up all the tokens; one followed by an operator stays a calculation.
    return item.readTokens(scope, asBytes(tokens)) == tokens.size();
}

/// Writes a part: a placeholder header first, then the bytes, then the real header.
class PartWriter {
public:
    explicit PartWriter(TokenBuffer& out, bool modeByte = false) : m_out(out), m_header(out.size()) {
        out.append(kEmptyPart);
        out.append(0);
        if (modeByte) out.append(0);
        m_start = out.size();
    }

    std::string_view bytes() const { return m_out.written().substr(m_start); }
    // Only for a part begun with a mode byte; otherwise this position is the length byte of the
    // header. It must come before finish(), which may move the byte.
    void setMode(uint8_t mode) { m_out.at(m_start - 1) = mode; }
    void trimTrailingBlanks() {
        size_t length = bytes().size();
        while (length > 0 && bytes()[length - 1] == ' ') --length;
        m_out.truncate(m_start + length);
    }

    /// An empty part keeps the header of an empty part.
    TextError finish(uint8_t kind, size_t textStart, size_t textEnd) {
        const size_t length = bytes().size();
        if (length > kLongestPart) return errorAt(text_error::kPartTooLong, textStart, textEnd);
        if (length == 0) return {};
        if (length > kLongestShortPart) {
            // A long header needs a third byte, so everything behind the placeholder, the mode
            // byte included, moves up by one. A length of 300 is stored as 1, 44. m_start is not
            // adjusted, so bytes() and setMode() are not to be used afterwards.
            m_out.shift(m_header + kPlaceholderSize, 1);
            m_out.at(m_header) = kind | kLongPartHeader;
            m_out.at(m_header + 1) = static_cast<uint8_t>(length >> 8);
            m_out.at(m_header + 2) = static_cast<uint8_t>(length & 0xFF);
        } else {
            m_out.at(m_header) = kind;
            m_out.at(m_header + 1) = static_cast<uint8_t>(length);
        }
        return {};
    }
    void remove() { m_out.truncate(m_header); }

private:
    TokenBuffer& m_out;
    size_t m_header;
    size_t m_start = 0;
};

/// Stores the text of one multi-part parameter.
class MultiPartTokenizer {
public:
    MultiPartTokenizer(const ItemScope& scope, uint8_t kind, std::string_view text, std::string_view terminators,
                       TokenBuffer& out)
        : m_scope(scope),
          m_kind(kind),
          m_text(text),
          m_terminators(terminators),
          m_separators(std::string_view(&m_separator, 1), terminators),
          m_out(out) {}

    TextError run(size_t start, size_t& end);

private:
    TextError writeHead(size_t start, size_t end);
    TextError writeModeHead(size_t start, size_t end);
    TextError writeList(size_t start, size_t end, size_t& stop);
    TextError writeElement(size_t position, size_t end, size_t& stop, uint8_t& partKind);

    const ItemScope& m_scope;
    uint8_t m_kind;
    std::string_view m_text;
    std::string_view m_terminators;
    // Has to stay above m_separators, which is built from this member: members are initialised in
    // the order of their declaration.
    char m_separator = settings().calcSeparator;
    Terminators m_separators;
    TokenBuffer& m_out;
    size_t m_countAt = 0;
    size_t m_count = 0;
};

TextError MultiPartTokenizer::run(size_t start, size_t& end) {
    m_text = m_text.substr(0, std::min(end, m_text.size()));
    if (start >= m_text.size()) return {};
    m_countAt = m_out.size();
    m_out.append(0);
    size_t listStart = start;
    size_t listEnd = m_text.size();
    bool hasList = true;
    if (hasHead(m_kind)) {
        // In "X (A,B)" the last bracket is at 6 and its match at 2, so the head runs from 0 to 2
        // and the list from 3 to 6, ends excluded. Blanks behind the closing bracket are allowed.
        const size_t last = lastNonBlank(m_text, start, m_text.size());
        const size_t open =
            last > start && m_text[last - 1] == ')' ? matchingOpen(m_text, start, last - 1) : std::string_view::npos;
        size_t headEnd = m_text.size();
        if (open != std::string_view::npos) {
            headEnd = open;
            listStart = open + 1;
            listEnd = last - 1;
        } else if (m_kind == kindByte(ParameterKind::CallArguments)) {
            // Arguments without brackets are all list; the head is still written, empty, so that
            // the arguments begin with part 2.
            headEnd = start;
        } else {
            hasList = false;
        }
        if (const TextError error = writeHead(start, headEnd); failed(error)) return error;
    } else if (m_kind == kindByte(ParameterKind::BracketedList)) {
        const size_t first = m_text.find_first_not_of(' ', start);
        const size_t last = lastNonBlank(m_text, start, m_text.size());
        // The brackets are dropped only if they belong together: in "(A)+(B)" the last one matches
        // position 4, not 0, and the text stays whole.
        if (first < last && m_text[first] == '(' && m_text[last - 1] == ')' &&
            matchingOpen(m_text, first, last - 1) == first) {
            listStart = first + 1;
            listEnd = last - 1;
        }
    }
    size_t stop = listEnd;
    if (hasList) {
        if (const TextError error = writeList(listStart, listEnd, stop); failed(error)) return error;
    }
    // An error returns earlier and leaves the count at 0, with the bytes written so far still in
    // the buffer.
    m_out.at(m_countAt) = static_cast<uint8_t>(m_count);
    end = listEnd == m_text.size() ? stop : m_text.size();
    return {};
}

TextError MultiPartTokenizer::writeHead(size_t start, size_t end) {
    if (m_kind == kindByte(ParameterKind::ModeList)) return writeModeHead(start, end);
    // The writer has to come first: it puts the placeholder header in the buffer, and the
    // converter below appends its bytes behind that.
    PartWriter part(m_out);
    size_t stop = end;
    uint8_t partKind = kindByte(ParameterKind::Calculation);
    TextError error;
    if (m_kind == kindByte(ParameterKind::NamedList)) {
        partKind = kindByte(ParameterKind::NameText);
        error = tokenizeNameText(m_scope, m_text, start, stop, {}, m_out);
        if (!failed(error)) part.trimTrailingBlanks();
    } else if (start < end) {
        error = tokenizeCalculation(m_scope, m_text, start, stop, {}, m_out);
    }
    if (failed(error)) return error;
    ++m_count;
    return part.finish(partKind, start, end);
}

TextError MultiPartTokenizer::writeModeHead(size_t start, size_t end) {
    PartWriter part(m_out, true);
    uint8_t mode = kNoMode;
    size_t nameEnd = end;
    // A "/" that no mode word follows stays part of the name, and the search goes on with the next
    // one; npos is not below `end` and stops it.
    for (size_t slash = m_text.find('/', start); slash < end && mode == kNoMode; slash = m_text.find('/', slash + 1)) {
        const size_t word = m_text.find_first_not_of(' ', slash + 1);
        for (const ModeWord& candidate : kModeWords) {
            const std::string_view spelling = resourceText(candidate.text);
            if (word >= end || spelling.empty() || word + spelling.size() > end ||
                !sameText(m_text.substr(word, spelling.size()), spelling, true))
                continue;
            const size_t after = word + spelling.size();
            const size_t other = m_text.find_first_not_of(' ', after);
            // Only blanks may follow the mode word. The comparison above looks at the beginning
            // only, so a longer word that starts with a mode word ends here as an error too.
            if (other < end) return errorAt(text_error::kBadNumber, other, end);
            mode = candidate.mode;
            nameEnd = lastNonBlank(m_text, start, slash);
            break;
        }
    }
    part.setMode(mode);
    size_t stop = nameEnd;
    if (const TextError error = tokenizeNameText(m_scope, m_text, start, stop, {}, m_out); failed(error)) return error;
    part.trimTrailingBlanks();
    ++m_count;
    return part.finish(kindByte(ParameterKind::NameText), start, end);
}

TextError MultiPartTokenizer::writeList(size_t start, size_t end, size_t& stop) {
    const bool endsAtList = m_kind == kindByte(ParameterKind::CalculationList) || fieldListRules(m_kind);
    for (size_t position = start;;) {
        if (m_count == kMostParts) return errorAt(text_error::kTooManyArguments, position, end);
        PartWriter part(m_out);
        size_t elementEnd = end;
        uint8_t partKind = kindByte(ParameterKind::Calculation);
        if (const TextError error = writeElement(position, end, elementEnd, partKind); failed(error)) return error;
        // A terminator of the whole parameter ends the list; a separator only ends the element.
        const bool last = elementEnd >= end || terminatesAt(m_text, elementEnd, m_terminators);
        // For these kinds a list with nothing in it stores no part, so the placeholder is taken
        // out again and the count stays as it was. Once an element has been counted, an empty one
        // behind it is kept.
        if (last && endsAtList && m_count == (hasHead(m_kind) ? 1U : 0U) && part.bytes().empty()) {
            part.remove();
            stop = elementEnd;
            return {};
        }
        if (partKind == kindByte(ParameterKind::Calculation) && isOneItemReference(m_scope, part.bytes()))
            partKind = kindByte(ParameterKind::ItemReference);
        // This also refuses an empty element, as that is no reference; the head does not pass
        // through here.
        if (m_kind == kindByte(ParameterKind::ItemHead) && partKind != kindByte(ParameterKind::ItemReference))
            return errorAt(text_error::kNotOneItem, position, elementEnd);
        if (const TextError error = part.finish(partKind, position, elementEnd); failed(error)) return error;
        ++m_count;
        if (last) {
            stop = elementEnd;
            return {};
        }
        position = elementEnd + (m_text[elementEnd] == m_separator ? 1 : 0);
    }
}

TextError MultiPartTokenizer::writeElement(size_t position, size_t end, size_t& stop, uint8_t& partKind) {
    if (const std::optional<FieldListRules> rules = fieldListRules(m_kind)) {
        // Field lists get the parameter's terminators alone, while the two calls below get the
        // separator as well.
        partKind = kindByte(ParameterKind::FieldListElement);
        return tokenizeFieldListElement(m_scope, m_text, position, stop, m_terminators, m_out, *rules);
    }
    if (m_kind == kindByte(ParameterKind::OptionList)) {
        partKind = kindByte(ParameterKind::OptionElement);
        return tokenizeOptionElement(m_scope, m_text, position, stop, m_separators.view(), m_out);
    }
    stop = end;
    return tokenizeCalculation(m_scope, m_text, position, stop, m_separators.view(), m_out);
}

/// Shows (or maps) the parts of a stored multi-part parameter.
class MultiPartDisplay {
public:
    MultiPartDisplay(const ItemScope& scope, uint8_t kind, Bytes stored, TokenBuffer& out)
        : m_scope(scope), m_kind(kind), m_stored(stored), m_out(out) {}

    size_t run(size_t start);

private:
    void showPart(uint8_t partKind, size_t offset, size_t end);
    void showMode(uint8_t mode);

    const ItemScope& m_scope;
    uint8_t m_kind;
    Bytes m_stored;
    TokenBuffer& m_out;
    size_t m_origin = 0;  ///< in kind-map mode, where the map of stored byte 0 is
};

size_t MultiPartDisplay::run(size_t start) {
    if (start >= m_stored.size()) return start;
    // With 10 bytes already mapped and `start` at 4 the origin is 6, so stored byte n belongs at 6
    // + n.
    m_origin = m_out.mapsKinds() ? m_out.size() - start : 0;
    const int count = m_stored[start];
    m_out.mark(1, ByteKind::PartCount);
    const bool headed = hasHead(m_kind);
    const bool modeByte = m_kind == kindByte(ParameterKind::ModeList);
    const size_t textStart = m_out.size();
    size_t position = start + 1;
    int shown = 0;
    for (int n = 1; n <= count && position < m_stored.size(); ++n) {
        const uint8_t lead = m_stored[position];
        const bool longHeader = (lead & kLongPartHeader) != 0;
        const size_t headerSize = longHeader ? 3 : 2;
        if (position + headerSize > m_stored.size()) {
            // A cut-off header ends the display, and the bytes that are left are still covered in
            // the map.
            m_out.advanceTo(m_origin + m_stored.size());
            return m_stored.size();
        }
        const size_t length = longHeader ? loadBig<uint16_t>(m_stored, position + 1) : m_stored[position + 1];
        m_out.mark(1, ByteKind::Punctuation);
        m_out.mark(1, longHeader ? ByteKind::LongLength : ByteKind::ShortLength);
        if (longHeader) m_out.mark(1, ByteKind::Punctuation);
        position += headerSize;
        // The stored length leaves the mode byte out, so it is stepped over before the end of the
        // part is worked out.
        const bool hasMode = n == 1 && modeByte && position < m_stored.size();
        const uint8_t mode = hasMode ? m_stored[position] : kNoMode;
        if (hasMode) {
            m_out.mark(1, ByteKind::Punctuation);
            ++position;
        }
        const size_t end = std::min(position + length, m_stored.size());
        if (n == 2 && headed) {
            // The blank is left out when nothing stands before the bracket, as with the hidden
            // head of CallArguments.
            m_out.append(m_out.size() > textStart ? " (" : "(");
        } else if (n > 1) {
            const char separator = listSeparator();
            m_out.append(std::string_view(&separator, 1));
        }
        // This head is not shown as text, but its bytes still need their place in the map.
        const bool hidden = n == 1 && m_kind == kindByte(ParameterKind::CallArguments);
        if (!hidden || m_out.mapsKinds()) showPart(static_cast<uint8_t>(lead & ~kLongPartHeader), position, end);
        if (hasMode) showMode(mode);
        m_out.advanceTo(m_origin + end);
        position = end;
        ++shown;
    }
    // The opening bracket was written with part 2, so a head alone gets no closing one.
    if (headed && shown >= 2) m_out.append(")");
    return position;
}

void MultiPartDisplay::showPart(uint8_t partKind, size_t offset, size_t end) {
    // The name and calculation converters take an offset into the stored bytes, the two element
    // converters a span that starts at the element.
    const Bytes part = m_stored.first(end);
    switch (static_cast<ParameterKind>(partKind)) {
        case ParameterKind::NameText: detokenizeNameText(m_scope, part, offset, m_out); break;
        case ParameterKind::Calculation:
        case ParameterKind::ItemReference:
        case ParameterKind::LineCalculation: detokenizeCalculation(m_scope, part, offset, m_out); break;
        case ParameterKind::FieldListElement: detokenizeFieldListElement(m_scope, part.subspan(offset), m_out); break;
        case ParameterKind::OptionElement: detokenizeOptionElement(m_scope, part.subspan(offset), m_out); break;
        // An empty part has the kind PlainText and ends here, leaving nothing between its
        // separators.
        default: break;
    }
}

void MultiPartDisplay::showMode(uint8_t mode) {
    for (const ModeWord& word : kModeWords) {
        if (word.mode != mode) continue;
        m_out.append("/");
        m_out.append(resourceText(word.text));
        return;
    }
}

}  // namespace

TextError tokenizeMultiPart(const ItemScope& scope, uint8_t kind, std::string_view text, size_t start, size_t& end,
                            std::string_view terminators, TokenBuffer& out) {
    if (!isMultiPartKind(kind)) return {};
    return MultiPartTokenizer(scope, kind, text, terminators, out).run(start, end);
}

size_t detokenizeMultiPart(const ItemScope& scope, uint8_t kind, Bytes stored, size_t start, TokenBuffer& out) {
    // The kind is not checked here: one without a head is shown as a plain list.
    return MultiPartDisplay(scope, kind, stored, out).run(start);
}

}  // namespace pardo
