/*
 * Rewrites the item numbers that method lines and whole edit buffers hold, turns a line into a
 * comment, and drops or merges local variables. A buffer's walk loads each used slot into one
 * scratch line, rewrites its two value columns and main parameter, and stores it back only when
 * something changed. Collecting numbers and translating them use this same walk; the mode of the
 * ItemNumberMap tells them apart.
 */
#include "runtime/datafiles/client/ClassLibraries.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/code/ItemRenumbering.h"
#include "runtime/methods/code/MethodCode.h"

namespace pardo {

namespace {

/// A value column that names an item is rewritten as a reference, else its stand-in column as a calculation.
bool remapValueColumn(const ItemScope& context, EditableCommandLine& line, bool second, ItemNumberMap& map) {
    ItemRef item = second ? line.getValue2(context) : line.getValue(context);
    if (!item.isEmpty()) {
        // An item that the map leaves alone ends the work here, so the calculation column is read
        // only when the item column is empty.
        if (!remapReferenceItem(context, item, map)) return false;
        second ? line.setValue2(item) : line.setValue(item);
        return true;
    }
    const std::optional<Parameter> calculation =
        second ? line.getCalculationParameter2() : line.getCalculationParameter();
    if (!calculation) return false;
    const std::optional<MemHandle> rewritten =
        remapCalculationItems(context, calculation->kind, calculation->bytes, map);
    if (!rewritten) return false;
    const Parameter stored{calculation->kind, rewritten->bytes()};
    second ? line.setCalculation2(stored) : line.setCalculation(stored);
    return true;
}

}  // namespace

bool EditableCommandLine::remapItems(const ItemScope& context, ItemNumberMap& map) {
    bool changed = remapValueColumn(context, *this, false, map);
    // The call stands left of || so that the second column is visited even when the first changed;
    // a collecting map would otherwise miss its items.
    changed = remapValueColumn(context, *this, true, map) || changed;
    const Parameter main = getParameter(0, false);
    if (main.empty()) return changed;
    const std::optional<MemHandle> rewritten = remapCalculationItems(context, main.kind, main.bytes, map);
    if (!rewritten) return changed;
    setParameterBytes(0, {main.kind, rewritten->bytes()});
    return true;
}

bool EditableCommandLine::toComment(const ClassRef& owner, const ItemScope& context) {
    if (command() == command::kComment) return false;
    const Value text = renderText(owner, context);
    const MemHandle copy(text.bytes());
    // The comment is built in a separate line, so a text that cannot be converted leaves this one
    // as it was.
    EditableCommandLine comment(command::kComment);
    if (comment.setParameterFromText(context, 0, kindByte(ParameterKind::PlainText), copy.text())) return false;
    assign(comment);
    return true;
}

bool MethodEditBuffer::remapItems(const ItemScope& context, ItemNumberMap& map) {
    // The name is stored as name text, which may name items too.
    const MemHandle name(asBytes(m_name.view()));
    const std::optional<MemHandle> renamed =
        remapCalculationItems(context, kindByte(ParameterKind::NameText), name.bytes(), map);
    if (renamed) m_name = renamed->text();
    bool changed = renamed.has_value();
    EditableCommandLine line;
    for (int slot = 1; slot <= kSlots; ++slot) {
        if (!isSlotUsed(slot)) continue;
        loadLine(slot, line);
        // A false answer skips only the storing; the map has seen the line's items by then.
        if (!line.remapItems(context, map)) continue;
        storeLine(slot, line);
        changed = true;
    }
    if (m_locals) changed = remapDefinitionItems(context, *m_locals, map) || changed;
    return changed;
}

void MethodEditBuffer::removeUnusedLocals(const ItemScope& context, bool renumber) {
    if (!m_locals) return;
    ItemNumberMap used(ItemNumberMap::Mode::CollectInGroup, item_group::kLocalVariables);
    // This pass only gathers the local variables in use, so its answer is ignored.
    remapItems(context, used);
    // Locals flagged to keep their number are entered as n to n, so they count as used even when
    // no line names them.
    for (int n = 1, count = m_locals->count(); n <= count; ++n)
        if ((m_locals->getReference(n).flags & local_flag::kKeepsNumber) != 0) used.set(n, n);
    const DefinitionList::Purge purge = m_locals->purgeUnused(used, renumber);
    // When the purge moved numbers, a second walk with the same map makes the references follow.
    if (purge.renumbered) remapItems(context, used);
}

void MethodEditBuffer::mergeLocalsFrom(const ItemScope& context, MethodEditBuffer& other) {
    if (!other.m_locals) return;
    if (!m_locals) {
        // Without locals here there is nothing to clash with, so the other buffer's numbers stay
        // valid and its lines are not rewritten.
        m_locals = other.getLocalDefinitions();
        return;
    }
    ItemNumberMap places(ItemNumberMap::Mode::TranslateInGroup, item_group::kLocalVariables);
    const bool ignoreCase = classLibraries().fileNameCase(context.library) == NameCase::Ignore;
    m_locals->mergeFrom(*other.m_locals, places, DefinitionList::OnClash::Rename, ignoreCase);
    // This must come before the other buffer receives the merged list: remapItems() also walks
    // m_locals and would put the merged definitions through a map meant for the old numbers.
    other.remapItems(context, places);
    other.m_locals = getLocalDefinitions();
}

}  // namespace pardo
