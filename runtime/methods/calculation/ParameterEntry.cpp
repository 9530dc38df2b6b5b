/*
 * Turns the typed text of a method parameter into its stored bytes, shows stored bytes as text
 * again, and maps which stored byte is of which kind. The kind byte chooses the converter in both
 * directions: tokenizeByKind stores, showByKind shows. Showing and mapping share one walk over the
 * bytes, and only the mode of the TokenBuffer decides whether text or kind codes come out. The
 * methods at the end adapt these functions to the interfaces of MethodCalculationText and
 * ParameterReader.
 */
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/items/SqlTextCheck.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/methods/calculation/MethodCalculationText.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/calculation/TextScan.h"

namespace pardo {
namespace {

using namespace text_scan;

constexpr size_t kInitialCapacity = 255;
// The End code stands at index stored.size(), so the map needs room behind the stored bytes even
// when there are none.
constexpr size_t kMapSlack = 4;

// Multi-part kinds are taken first because the switch has no cases for them. The converters get no
// terminators, so the text is read to its end. A kind without a case stores nothing and reports no
// error.
TextError tokenizeByKind(const ItemScope& scope, uint8_t kind, std::string_view text, TokenBuffer& out) {
    size_t end = text.size();
    if (isMultiPartKind(kind)) return tokenizeMultiPart(scope, kind, text, 0, end, {}, out);
    switch (static_cast<ParameterKind>(kind)) {
        case ParameterKind::NameText: return tokenizeNameText(scope, text, 0, end, {}, out);
        case ParameterKind::Calculation:
        case ParameterKind::LineCalculation: return tokenizeCalculation(scope, text, 0, end, {}, out);
        case ParameterKind::BracketText: return tokenizeBracketText(scope, text, 0, end, {}, out);
        // SQL text is kept as it was typed until the runtime's SQL layer converts it.
        case ParameterKind::PlainText: out.append(text); return {};
        case ParameterKind::SqlText:
            // The check comes before the append, so text that is refused adds nothing to the
            // block.
            if (const TextError fault = Service<SqlTextCheck>::get().checkStoredText(scope, text); failed(fault))
                return fault;
            out.append(text);
            return {};
        case ParameterKind::KeyList: return tokenizeKeyList(scope, text, 0, end, {}, out);
        default: return {};
    }
}

/// Shows, or maps, stored bytes by their kind.
void showByKind(const ItemScope& scope, uint8_t kind, Bytes stored, size_t start, TokenBuffer& out) {
    // Kind 130 means part 130 - 128 + 1 = 3. The part's offset counts from `start`, so with start
    // 0, offset 6 and length 10 the bytes are cut to the first 16 and shown from 6. The leading
    // bytes stay in the span, which keeps positions absolute.
    if (kind >= kFirstPartKind) {
        const std::optional<ParameterPart> part = findParameterPart(kind - kFirstPartKind + 1, stored.subspan(start));
        if (!part) return;
        // A kind map is indexed by stored position, so the bytes before the part must be passed
        // over first; otherwise its codes would land at the map's beginning.
        out.advanceTo(start + part->offset);
        showByKind(scope, part->kind, stored.first(start + part->offset + part->length), start + part->offset, out);
        return;
    }
    if (isMultiPartKind(kind)) {
        detokenizeMultiPart(scope, kind, stored, start, out);
        return;
    }
    switch (static_cast<ParameterKind>(kind)) {
        case ParameterKind::NameText: detokenizeNameText(scope, stored, start, out); break;
        case ParameterKind::Calculation:
        case ParameterKind::ItemReference:
        case ParameterKind::LineCalculation: detokenizeCalculation(scope, stored, start, out); break;
        case ParameterKind::BracketText: detokenizeBracketText(scope, stored, start, out); break;
        case ParameterKind::PlainText:
        case ParameterKind::SqlText:
            out.show(asText(stored.subspan(start)), stored.size() - start, ByteKind::Text);
            break;
        case ParameterKind::KeyList: detokenizeKeyList(scope, stored, start, out); break;
        // The two element converters take no start position and get a span that begins at the
        // element.
        case ParameterKind::FieldListElement: detokenizeFieldListElement(scope, stored.subspan(start), out); break;
        case ParameterKind::OptionElement: detokenizeOptionElement(scope, stored.subspan(start), out); break;
        default: break;
    }
}

}  // namespace

TextError tokenizeParameter(const ItemScope& scope, uint8_t kind, std::string_view text, MemHandle& block) {
    block.setSize(0);
    if (!block.reserve(kInitialCapacity)) outOfMemory();
    TokenBuffer out(block);
    const TextError error = tokenizeByKind(scope, kind, text, out);
    // A converter may have appended tokens before it met the fault; emptying the block keeps a
    // half-stored parameter from reaching the caller.
    if (failed(error)) block.setSize(0);
    return error;
}

bool evaluateCalculationText(const ItemScope& scope, std::string_view calculation, Value& result) {
    MemHandle tokens;
    const uint8_t kind = kindByte(ParameterKind::Calculation);
    if (failed(tokenizeParameter(scope, kind, calculation, tokens))) return false;
    evaluator().evaluateParameter(currentItems(), scope, {static_cast<CalculationKind>(kind), tokens.bytes()}, result);
    // The token block ends with this call, so the result must own its value before returning.
    result.makeOwned();
    return true;
}

void detokenizeParameter(const ItemScope& scope, uint8_t kind, Bytes stored, MemHandle& block) {
    TokenBuffer out(block);
    // Constructing the TokenBuffer has already emptied the block, so an empty parameter gives
    // empty text.
    if (!stored.empty()) showByKind(scope, kind, stored, 0, out);
}

// Five bytes of text followed by two of punctuation give 1 0 0 0 0 5 0 21 0 0 0: seven mapped
// bytes, the End code and three zeros.
void classifyParameterText(const ItemScope& scope, uint8_t kind, Bytes stored, MemHandle& block) {
    block.setSize(0);
    if (!block.resizeZeroed(stored.size() + kMapSlack)) outOfMemory();
    block.setSize(stored.size() + kMapSlack);
    // Must precede the mapping: markKind writes only inside the block's size and leaves a byte
    // alone where the kind goes on, so that byte has to be 0 (Continues) already.
    zeroBytes(block.mutableBytes());
    TokenBuffer out(block, 0, TokenBuffer::Mode::KindMap);
    showByKind(scope, kind, stored, 0, out);
    block.data()[stored.size()] = static_cast<uint8_t>(ByteKind::End);
}

// The cast relies on CalculationKind using the same numbers as ParameterKind.
Notation::TextError MethodCalculationText::tokenizeText(const ItemScope& scope, CalculationKind kind,
                                                        std::string_view text, MemHandle& tokens) {
    return tokenizeParameter(scope, static_cast<uint8_t>(kind), text, tokens);
}

MemHandle MethodCalculationText::detokenizeText(const ItemScope& scope, Calculation calculation) {
    MemHandle text;
    detokenizeParameter(scope, static_cast<uint8_t>(calculation.kind), calculation.tokens, text);
    return text;
}

std::optional<Calculation> ParameterReader::findParameterPart(int part, Bytes parameters) {
    // The qualifier reaches the free function, which the member of the same name hides.
    const std::optional<ParameterPart> found = pardo::findParameterPart(part, parameters);
    if (!found) return std::nullopt;
    return Calculation{static_cast<CalculationKind>(found->kind), parameters.subspan(found->offset, found->length)};
}

// `text` holds stored bytes, not typed text, and `option` is their kind byte. The answer is 4
// bytes longer than `text`, since it includes the End code and the zeros behind it.
std::vector<uint8_t> ParameterReader::classifyParameterText(std::string_view text, int option) {
    MemHandle map;
    pardo::classifyParameterText(notation().currentScope(), static_cast<uint8_t>(option), asBytes(text), map);
    return {map.data(), map.data() + map.size()};
}

}  // namespace pardo
