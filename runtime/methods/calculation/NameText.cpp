#include "runtime/foundation/system/KeyDesc.h"
#include "runtime/methods/calculation/TextScan.h"

namespace pardo {
namespace {

using namespace text_scan;

constexpr char kBracketOpen = '[';
constexpr char kBracketClose = ']';
constexpr uint8_t kBracketOpening = 31;  ///< how bracket text stores "["

/// Name text and bracket text: plain characters with calculations in square brackets.
TextError tokenizeBracketed(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                            std::string_view terminators, TokenBuffer& out, uint8_t opening) {
    text = text.substr(0, std::min(end, text.size()));
    const Terminators inner("]", terminators);
    size_t position = start;
    while (position < text.size()) {
        const size_t bracket = std::min(text.find(kBracketOpen, position), text.size());
        for (size_t at = position; at < bracket; ++at) {
            if (terminatesAt(text, at, terminators)) {
                out.append(text.substr(position, at - position));
                end = at;
                return {};
            }
        }
        out.append(text.substr(position, bracket - position));
        if (bracket + 1 >= text.size()) {
            position = text.size();
            break;
        }
        out.append(opening);
        if (text[bracket + 1] == kBracketOpen) {
            out.append(static_cast<uint8_t>(kBracketOpen));
            position = bracket + 2;
            continue;
        }
        size_t stop = text.size();
        if (const TextError error = tokenizeCalculation(scope, text, bracket + 1, stop, inner.view(), out);
            failed(error))
            return error;
        out.append(static_cast<uint8_t>(kBracketClose));
        position = stop < text.size() && text[stop] == kBracketClose ? stop + 1 : stop;
    }
    end = position;
    return {};
}

size_t showBracketed(const ItemScope& scope, Bytes stored, size_t position, TokenBuffer& out, uint8_t opening) {
    while (position < stored.size()) {
        const size_t plain = position;
        while (position < stored.size() && stored[position] != opening) ++position;
        out.show(asText(stored.subspan(plain, position - plain)), position - plain, ByteKind::Text);
        if (position >= stored.size()) break;
        if (position + 1 < stored.size() && stored[position + 1] == kBracketOpen) {
            out.show("[[", 2, ByteKind::Punctuation);
            position += 2;
            continue;
        }
        out.show("[", 1, ByteKind::Punctuation);
        position = detokenizeCalculation(scope, stored, position + 1, out);
        out.append("]");
        if (position < stored.size()) {
            out.mark(1, ByteKind::Punctuation);
            ++position;
        }
    }
    return position;
}

enum KeyListForm : uint8_t { kKeys = 0, kCalculated = 1 };
constexpr uint8_t kKeyListLead = 21;
constexpr size_t kKeyBytes = 2;

struct Word {
    size_t start;
    size_t end;
};

std::optional<Word> nextWord(std::string_view text, size_t position) {
    while (position < text.size() && text[position] == ' ') ++position;
    if (position >= text.size()) return std::nullopt;
    const size_t end = std::min(text.find(' ', position), text.size());
    return Word{position, end};
}

void appendKey(const KeyDesc& key, TokenBuffer& out) {
    out.append(key.key);
    out.append(key.flags);
}

}  // namespace

TextError tokenizeNameText(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                           std::string_view terminators, TokenBuffer& out) {
    return tokenizeBracketed(scope, text, start, end, terminators, out, kBracketOpen);
}

TextError tokenizeBracketText(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                              std::string_view terminators, TokenBuffer& out) {
    return tokenizeBracketed(scope, text, start, end, terminators, out, kBracketOpening);
}

size_t detokenizeNameText(const ItemScope& scope, Bytes stored, size_t start, TokenBuffer& out) {
    return showBracketed(scope, stored, start, out, kBracketOpen);
}

size_t detokenizeBracketText(const ItemScope& scope, Bytes stored, size_t start, TokenBuffer& out) {
    return showBracketed(scope, stored, start, out, kBracketOpening);
}

TextError tokenizeKeyList(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                          std::string_view /*terminators*/, TokenBuffer& out) {
    text = text.substr(0, std::min(end, text.size()));
    out.append(kKeyListLead);
    const std::optional<Word> first = nextWord(text, start);
    if (!first) {
        out.append(kKeys);
        return {};
    }
    const std::optional<KeyDesc> firstKey = KeyDesc::parse(text.substr(first->start, first->end - first->start));
    if (!firstKey) {
        out.append(kCalculated);
        const char separator[] = {settings().calcSeparator};
        size_t stop = text.size();
        const TextError error = tokenizeCalculation(scope, text, start, stop, std::string_view(separator, 1), out);
        if (failed(error) && error.start < first->end)
            return errorAt(text_error::kBadKeyList, first->start, first->end);
        if (!failed(error)) end = stop;
        return error;
    }
    out.append(kKeys);
    appendKey(*firstKey, out);
    for (std::optional<Word> word = nextWord(text, first->end); word; word = nextWord(text, word->end)) {
        const std::optional<KeyDesc> key = KeyDesc::parse(text.substr(word->start, word->end - word->start));
        if (!key) return errorAt(text_error::kNotAKey, word->start, word->end);
        appendKey(*key, out);
    }
    end = text.size();
    return {};
}

size_t detokenizeKeyList(const ItemScope& scope, Bytes stored, size_t start, TokenBuffer& out) {
    constexpr size_t kHead = 2;
    if (stored.size() < start + kHead) return stored.size();
    out.mark(kHead, ByteKind::Punctuation);
    if (stored[start + 1] == kCalculated) return detokenizeCalculation(scope, stored, start + kHead, out);
    size_t position = start + kHead;
    for (; position + kKeyBytes <= stored.size(); position += kKeyBytes) {
        if (position > start + kHead) out.append(" ");
        out.show(KeyDesc{stored[position], stored[position + 1]}.format().view(), kKeyBytes, ByteKind::Text);
    }
    return position;
}

}  // namespace pardo
