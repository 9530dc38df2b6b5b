/*
 * Finds the item references inside stored parameters, values, calculation texts and definition
 * lists, and passes them through an item number map. itemTokens() locates the references,
 * rewriteTokens() has remapReferenceItem() treat each one, and the changed tokens are put back by
 * spliced() or, where part lengths must follow, by rebuiltParts(). References by group and number
 * end in remapItemPair(), those by notation in remapPathItems(). Recording uses the same path: the
 * pair functions fill the map and answer false, so no bytes are rebuilt for them.
 */
#include "runtime/methods/code/ItemRenumbering.h"

#include <algorithm>
#include <vector>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/calculation/ParameterText.h"

namespace pardo {

namespace {

using Mode = ItemNumberMap::Mode;

// A recorded number maps to itself, which a later translation reads as no change until another
// target is set.
void record(int32_t number, ItemNumberMap& map) {
    map.set(number, number);
}

/// An item token of a stored parameter and what takes its place.
struct Replacement {
    // Counted from the start of the whole stored parameter, also for a token that lies inside one
    // of its parts.
    size_t offset;
    size_t length;
    // Stays empty until the reference changes; rewriteTokens() drops entries that are still empty.
    MemHandle token;
};

/// The spans that the kind map marks as item references, one token each.
std::vector<Replacement> itemTokens(const ItemScope& context, uint8_t kind, Bytes stored) {
    MemHandle kinds;
    classifyParameterText(context, kind, stored, kinds);
    const Bytes map = kinds.bytes();
    std::vector<Replacement> tokens;
    const auto item = static_cast<uint8_t>(ByteKind::Item);
    const auto continues = static_cast<uint8_t>(ByteKind::Continues);
    for (size_t start = 0; start < stored.size() && start < map.size(); ++start) {
        if (map[start] != item) continue;
        size_t end = start + 1;
        while (end < stored.size() && end < map.size() && map[end] == continues) ++end;
        // Tokens that follow one another share a span: each one's own form tells its length.
        for (size_t position = start; position < end;) {
            // A span of 6 bytes whose first token is 3 bytes long gives entries at its start and 3
            // bytes on. Length 0 means that no reference can be read there; the rest of the span
            // is then given up, which also keeps the loop from standing still.
            ItemRef reference;
            const size_t length = reference.readTokens(context, stored.subspan(position, end - position));
            if (length == 0) break;
            tokens.push_back({position, length, {}});
            position += length;
        }
        // The outer loop adds one, so the scan goes on at the first byte behind the span.
        start = end - 1;
    }
    return tokens;
}

/// Gives each token that changes its new form; answers whether one did.
bool rewriteTokens(const ItemScope& context, Bytes stored, std::vector<Replacement>& tokens, ItemNumberMap& map) {
    // Every token is visited even after one has changed, because a collecting map has to see them
    // all.
    bool changed = false;
    for (Replacement& token : tokens) {
        ItemRef reference;
        (void)reference.readTokens(context, stored.subspan(token.offset, token.length));
        if (!remapReferenceItem(context, reference, map)) continue;
        if (!reference.appendTokens(token.token)) continue;
        changed = true;
    }
    // With the unchanged tokens gone, their bytes stay as they are in the copy that is spliced.
    std::erase_if(tokens, [](const Replacement& token) { return token.token.empty(); });
    return changed;
}

// Works from the last token to the first so that a change of length does not move the places still
// to come. With tokens at 4 and 10, growing the one at 4 by 2 bytes first would push the other to
// 12. The base is where these bytes begin in the whole parameter, and is taken off each offset.
MemHandle spliced(Bytes stored, const std::vector<Replacement>& tokens, size_t base = 0) {
    MemHandle result(stored);
    for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
        MutableBytes place = result.splice(token->offset - base, token->length, token->token.size());
        copyBytes(token->token.bytes(), place);
    }
    return result;
}

/// A parameter of several parts has a length in front of each: a part whose length changes is written anew.
MemHandle rebuiltParts(uint8_t kind, Bytes stored, const std::vector<Replacement>& tokens) {
    const bool modeByte = kind == kindByte(ParameterKind::ModeList);
    MemHandle result(stored);
    for (int n = parameterPartCount(stored); n >= 1; --n) {
        // Parts are looked up in the untouched input, where the token offsets hold; the result is
        // addressed by part number, so parts already rewritten there do not matter.
        const std::optional<ParameterPart> part = findParameterPart(n, stored, modeByte);
        if (!part) continue;
        std::vector<Replacement> inside;
        for (const Replacement& token : tokens)
            if (token.offset >= part->offset && token.offset + token.length <= part->offset + part->length)
                inside.push_back({token.offset, token.length, token.token});
        // A part without a changed token keeps its bytes and its length.
        if (inside.empty()) continue;
        const MemHandle bytes = spliced(stored.subspan(part->offset, part->length), inside, part->offset);
        (void)replaceParameterPart(n, part->kind, bytes.bytes(), result, modeByte);
    }
    return result;
}

}  // namespace

std::vector<ItemRef> parameterItems(const ItemScope& context, uint8_t kind, Bytes stored) {
    std::vector<ItemRef> items;
    for (const Replacement& token : itemTokens(context, kind, stored)) {
        ItemRef& item = items.emplace_back();
        (void)item.readTokens(context, stored.subspan(token.offset, token.length));
    }
    return items;
}

// Numbers outside the ranges of takesPart(), such as 150, are left alone in every mode. A number
// that the map does not know also stays, unlike an unknown group in remapItemPair().
bool remapItemNumber(int32_t& number, ItemNumberMap& map) {
    if (!item_renumbering::takesPart(number)) return false;
    if (map.mode() == Mode::Collect) {
        record(number, map);
        return false;
    }
    if (map.mode() != Mode::Translate) return false;
    const int32_t translated = map.lookup(number);
    if (translated == 0 || translated == number) return false;
    number = translated;
    return true;
}

bool remapItemPair(int32_t& group, int32_t& item, ItemNumberMap& map) {
    switch (map.mode()) {
        case Mode::Translate: {
            // Only references to a numbered item in a group that takes part are translated; an
            // item of 0 or less keeps its group.
            if (item <= 0 || !item_renumbering::takesPart(group)) return false;
            const int32_t translated = map.lookup(group);
            if (translated == group) return false;
            // With 256 mapped to 300, group 256 item 5 becomes group 300 item 5. If the map
            // answers 0 for 256, both numbers are replaced by the fixed unknown pair, so the
            // reference no longer points into the old group.
            group = translated == 0 ? item_renumbering::kUnknownGroup : translated;
            if (translated == 0) item = item_renumbering::kUnknownItem;
            return true;
        }
        // Here the tag names one group and the map translates the items in it. An item that the
        // map does not know keeps its number.
        case Mode::TranslateInGroup: {
            if (group != map.tag()) return false;
            const int32_t translated = map.lookup(item);
            if (translated == 0 || translated == item) return false;
            item = translated;
            return true;
        }
        case Mode::Collect:
            if (item_renumbering::takesPart(group)) record(group, map);
            return false;
        case Mode::CollectInGroup:
            if (group == map.tag()) record(item, map);
            return false;
        // The remaining modes, Rewrite among them, do nothing to a plain group and number.
        default: return false;
    }
}

bool remapPathItems(const ItemScope& context, ItemRef& item, ItemNumberMap& map) {
    const NotationObject* const object = item.liveObject();
    if (!object) return false;
    std::unique_ptr<NotationObject> remapped = object->remapNotationChain(context, map);
    // Rewrite goes on even when no item on the path changed: the chain is then cloned and set
    // anew, and the answer is true.
    if (!remapped && map.mode() != Mode::Rewrite) return false;
    item.setObject(context, remapped ? std::move(remapped) : object->cloneChain());
    return true;
}

bool remapReferenceItem(const ItemScope& context, ItemRef& item, ItemNumberMap& map) {
    // A live object must be handled first, as its items lie along the notation path and not in one
    // group and number.
    if (item.hasLiveObject()) return remapPathItems(context, item, map);
    int32_t group = item.groupCode();
    int32_t number = item.itemNumber();
    if (!remapItemPair(group, number, map)) return false;
    // The data file is carried over; only group, item and context are new.
    item = ItemRef(context, group, static_cast<int16_t>(number), item.dataFile());
    return true;
}

// A held reference is changed in place, while a calculation is replaced as a whole and keeps its
// kind. Values of other types name no items here and answer false.
bool remapValueItems(const ItemScope& context, Value& value, ItemNumberMap& map) {
    if (ItemRef* const held = value.heldItemReference()) return remapReferenceItem(context, *held, map);
    if (value.type() != DataType::Calculation) return false;
    const Calculation calculation = value.calculationCursor();
    if (calculation.tokens.empty()) return false;
    const std::optional<MemHandle> rewritten =
        remapCalculationItems(context, static_cast<uint8_t>(calculation.kind), calculation.tokens, map);
    if (!rewritten) return false;
    value.setCalculation({calculation.kind, rewritten->bytes()});
    return true;
}

std::optional<MemHandle> remapCalculationItems(const ItemScope& context, uint8_t kind, Bytes stored,
                                               ItemNumberMap& map) {
    if (stored.empty()) return std::nullopt;
    std::vector<Replacement> tokens = itemTokens(context, kind, stored);
    if (!rewriteTokens(context, stored, tokens, map)) return std::nullopt;
    // When each new token is as long as the old one, the lengths in front of the parts still hold,
    // so even a parameter of several parts can be spliced directly.
    const bool sameLengths =
        std::ranges::all_of(tokens, [](const Replacement& t) { return t.token.size() == t.length; });
    if (sameLengths || !isMultiPartKind(kind)) return spliced(stored, tokens);
    return rebuiltParts(kind, stored, tokens);
}

// Text that cannot be read gives nothing, just as text without a change does, so the caller keeps
// what it has. A changed text comes back as the detokenizer writes it, which may differ from the
// original spelling.
std::optional<std::string> remapTextItems(const ItemScope& context, std::string_view text, ItemNumberMap& map) {
    constexpr auto kind = CalculationKind::Tokens;
    MemHandle tokens;
    if (calculationText().tokenizeText(context, kind, text, tokens).code != ErrorCode::None) return std::nullopt;
    const std::optional<MemHandle> rewritten =
        remapCalculationItems(context, static_cast<uint8_t>(kind), tokens.bytes(), map);
    if (!rewritten) return std::nullopt;
    return std::string(calculationText().detokenizeText(context, {kind, rewritten->bytes()}).text());
}

bool remapDefinitionItems(const ItemScope& context, DefinitionList& definitions, ItemNumberMap& map) {
    bool changed = false;
    for (int n = 1, count = definitions.count(); n <= count; ++n) {
        const Calculation calculation = definitions.getCalculation(n);
        if (calculation.tokens.empty()) continue;
        // The tokens are copied first, so that the bytes being read do not depend on the list that
        // is written to below.
        const MemHandle stored(calculation.tokens);
        const std::optional<MemHandle> rewritten =
            remapCalculationItems(context, static_cast<uint8_t>(calculation.kind), stored.bytes(), map);
        if (!rewritten) continue;
        definitions.setCalculation(n, {calculation.kind, rewritten->bytes()});
        changed = true;
    }
    return changed;
}

}  // namespace pardo
