/*
 * Turns a path segment that contains calculations into the item it stands for, afresh at each
 * resolve. Resolving evaluates the calculations into plain text, tries that text as a variable or
 * field name when no item comes before the segment, and otherwise parses it as a path from the
 * preceding item. Showing the segment takes a separate route, which detokenizes the calculations
 * instead of evaluating them. Both routes walk the same stored bytes and have to agree on how a
 * calculation begins.
 */
#include "runtime/notation/IndirectSegmentItem.h"

#include <algorithm>

#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/notation/PathParser.h"
#include "runtime/notation/PropertyNames.h"

namespace pardo::paths {
namespace {

constexpr char kStrictEscape = 31;
constexpr size_t kLongestErrorText = 255;

/// The chain that a variable or field reference stands for, when it holds one.
std::unique_ptr<NotationItem> itemForName(const ItemScope& scope, std::string_view name) {
    // A name too long for a CountedString is turned away before the lookup. Null sends the caller
    // on to read the text as a path.
    if (name.size() > CountedString::kMaxCapacity) return nullptr;
    const std::optional<ItemRef> reference = itemNames().resolveItemName(scope, name);
    if (!reference) return nullptr;
    const MaybeOwned<NotationObject> object = reference->objectFor();
    if (!object.get() || object.get()->isBlankChain()) return nullptr;
    // A copy is handed out because the object may belong to the local holder and go away with it.
    return adoptItem(object.get()->cloneChain());
}

}  // namespace

IndirectSegmentItem::IndirectSegmentItem(Bytes text)
    : NotationItem(ItemClass::IndirectSegment, property::kNone, fullPropertyList), m_text(asText(text)) {}

// The cast is unchecked, so the other item must already be known to be of this class.
bool IndirectSegmentItem::sameFields(const NotationItem& other) const {
    return static_cast<const IndirectSegmentItem&>(other).m_text == m_text;
}

std::string IndirectSegmentItem::displayText(const ItemScope& scope) const {
    // The segment in the form of a name text: "[" opens each calculation. Only the marks that open one change, as
    // the calculations' own bytes may hold the mark's value.
    const std::string_view marker = settings().nameEscapeMarker.view();
    std::string nameText;
    size_t at = 0;
    while (at < m_text.size()) {
        if (m_text[at] != kCalculationMark) {
            nameText += m_text[at++];
            continue;
        }
        nameText += '[';
        ++at;
        if (!marker.empty() && std::string_view(m_text).substr(at).starts_with(marker)) {
            nameText += marker;
            at += marker.size();
        }
        // Detokenizing here serves to find where the calculation ends; its output is dropped. The
        // end is capped at the text's size so that the copy below stays in range.
        MemHandle skipped;
        TokenBuffer scratch(skipped);
        const size_t end = std::min(detokenizeCalculation(scope, asBytes(m_text), at, scratch), m_text.size());
        nameText.append(m_text, at, end - at);
        at = end;
    }
    MemHandle shown;
    detokenizeParameter(scope, kindByte(ParameterKind::NameText), asBytes(nameText), shown);
    // The text is cut at the first zero byte; without one, find gives npos and substr keeps it
    // all.
    return std::string(shown.text().substr(0, shown.text().find('\0')));
}

void IndirectSegmentItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (request.codes[0] == property::kName && request.codes[1] == 0) return result.setText(displayText(call.scope));
    handleCommonRequest(request, call, result);
}

// Were the marker "//", the text a, mark, //, tokens, ], b with the value x would become a, //,
// byte 31, x, //, byte 31, b. Without the marker after the mark the same text gives axb.
std::optional<std::string> IndirectSegmentItem::evaluatedText(const ItemScope& scope) const {
    const std::string_view marker = settings().nameEscapeMarker.view();
    std::string strictMarker(marker);
    strictMarker += kStrictEscape;
    std::string text;
    size_t at = 0;
    while (at < m_text.size()) {
        if (m_text[at] != kCalculationMark) {
            text += m_text[at++];
            continue;
        }
        ++at;
        const bool escaped = !marker.empty() && std::string_view(m_text).substr(at).starts_with(marker);
        if (escaped) at += marker.size();
        Value value;
        size_t end = m_text.size();
        if (evaluateTextAt(currentItems(), scope, asBytes(m_text), at, end, value) != ErrorCode::None)
            return std::nullopt;
        CountedString scratch;
        const std::string_view shown = value.peekText(scratch);
        // A value that itself contains the strict marker would look like the end of its own
        // quoting, so the whole segment fails instead.
        if (escaped && shown.find(strictMarker) != std::string_view::npos) return std::nullopt;
        if (escaped) text += strictMarker;
        text += shown;
        if (escaped) text += strictMarker;
        // The closing bracket is stepped over when the evaluation stopped at it; otherwise it
        // would end up in the text.
        at = end < m_text.size() && m_text[end] == kCalculationEnd ? end + 1 : end;
    }
    return text;
}

Resolution IndirectSegmentItem::resolveSegment(std::unique_ptr<NotationItem> current, const ItemScope& scope) const {
    const std::optional<std::string> text = evaluatedText(scope);
    if (!text) return {};
    if (!current)
        if (auto named = itemForName(scope, *text)) return {std::move(named)};
    ParsedPath parsed = parseNotationPath(std::move(current), scope, *text, 0, {});
    if (!parsed.last) {
        // The start is capped at the text's size, since substr throws for a position beyond it.
        const size_t from = std::min(parsed.error.start, text->size());
        return {nullptr, parsed.error.code, CountedString(std::string_view(*text).substr(from, kLongestErrorText))};
    }
    // The evaluated text can lead to a chain that is itself not available yet; that chain is then
    // resolved in turn.
    if (parsed.last->chainAvailable()) return {std::move(parsed.last)};
    return parsed.last->resolveChain(scope);
}

bool IndirectSegmentItem::getName(CountedString& text, bool& separator, bool& escape, const ItemScope& scope) const {
    NotationItem::getName(text, separator, escape, scope);
    // Cleared after the base call, which gets the same flag by reference and could set it again.
    escape = false;
    return true;
}

bool IndirectSegmentItem::appendSegmentTokens(PathWriter& out) const {
    // The stored bytes go out unevaluated, so the calculations are kept and not one moment's
    // values.
    return out.add(SegmentKind::Computed, text(), flags());
}

}  // namespace pardo::paths
