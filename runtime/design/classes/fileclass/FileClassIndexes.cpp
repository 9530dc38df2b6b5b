// The index side of the file-class editor: the index list, the index mode of the property area and the indexed
// check box. The rules that keep the indexes consistent are index_rules'; this file shows and asks.
#include <fmt/format.h>

#include "runtime/design/classes/fileclass/EditorText.h"
#include "runtime/design/classes/fileclass/FileClassEditor.h"
#include "runtime/design/classes/fileclass/FileClassLines.h"
#include "runtime/design/classes/fileclass/IndexRules.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace {

using namespace file_class_control;

constexpr int16_t kBadKeyLength = 3007;
constexpr int16_t kSameIndex = 3271;
constexpr int16_t kTooManyFields = 3280;
constexpr int16_t kInOtherIndexes = 3283;
constexpr int16_t kFirstFieldNotOwner = 3284;
constexpr int16_t kUnknownField = 4062;

/// The field whose key length an index's first component holds.
int keyField(ClassDefinitions& view, int current) {
    // With a field current, that field is the answer. Without one, the field comes from the index
    // the view has selected, so callers select the index first. An index without components gives
    // 0.
    if (current >= 1) return current;
    return view.indexFieldCount() >= 1 ? view.getIndexComponent(1).field : 0;
}

}  // namespace

// A current field decides before the index list does: its own index is shown even if another line
// is current there. When m_current is 0, the list's line number serves as the index number.
int FileClassEditor::shownIndex(ClassDefinitions& view) const {
    if (m_current >= 1) return view.indexOfField(m_current);
    return currentIndexLine();
}

void FileClassEditor::showIndexProperties(ClassDefinitions& view) {
    const int index = shownIndex(view);
    // getType reads the view's current definition and not m_current, so the view passed in must
    // already stand on the current field.
    const FieldType field = m_current >= 1 ? view.getType() : FieldType{};
    setChecked(kIndexed, m_current >= 1 && field.indexed);
    if (index >= 1 && view.selectIndex(index)) {
        setControlText(kIndexName, view.getIndexName());
        setControlText(kIndexFields, index_rules::indexFieldNames(view, index));
        (void)view.selectIndex(index);
        // The box shows the opposite of flagA, and storeIndexFields and storeComponentFlag negate
        // it again when they store. An index without components shows it checked.
        setChecked(kComponentFlag, view.indexFieldCount() == 0 || !view.getIndexComponent(1).flagA);
        setChecked(kIndexFlag, view.indexFlag() != 0);
    } else {
        // Without an index the controls are reset, so that nothing of the index shown before stays
        // in them.
        setControlText(kIndexName, {});
        setControlText(kIndexFields, {});
        setChecked(kComponentFlag, true);
        setChecked(kIndexFlag, false);
    }
    // Without a current field the button keeps its state, because modeButtonClicked then uses it
    // to delete the index of the current line.
    if (m_current >= 1) enableControl(kModeButton, field.indexed && field.type.type != DataType::Sequence);
    showKeyLength(view);
}

void FileClassEditor::showKeyLength(ClassDefinitions& view) {
    const int index = shownIndex(view);
    bool shown = false;
    uint8_t keyLength = 0;
    // A key length shows in index mode for an index of exactly one component. With two components
    // the test fails, both controls are hidden and the text becomes "0".
    if (!m_fieldMode && index >= 1 && view.selectIndex(index) && view.indexFieldCount() == 1) {
        keyLength = view.getIndexComponent(1).keyLength;
        // Finding the key field's type moves the view to another definition, so the caller's place
        // is kept here and restored afterwards.
        const int kept = view.current();
        shown = view.select(keyField(view, m_current)) && view.getType().type.type == DataType::Character;
        (void)view.select(kept);
    }
    showControl(kKeyLength, shown);
    showControl(kKeyLengthLabel, shown);
    setControlText(kKeyLength, std::to_string(keyLength));
}

void FileClassEditor::indexLineClicked() {
    const int line = currentIndexLine();
    if (line < 1) return;
    auto view = std::make_unique<ClassDefinitions>(*library(), m_class);
    int owner = 0;
    for (int n = 1; n <= view->count() && owner == 0; ++n)
        if (view->indexOfField(n) == line) owner = n;
    const int old = m_current;
    m_current = owner;
    redrawFieldLine(old);
    if (owner >= 1) {
        fieldList()->setCurrentLine(owner);
        redrawFieldLine(owner);
    }
    setFieldMode(false);
    if (owner >= 1) indexList()->setCurrentLine(line);
    showDefinition();
}

void FileClassEditor::modeButtonClicked() {
    const int line = currentIndexLine();
    // The button has two jobs. With a current field, or without an index line, it switches between
    // field mode and index mode. With an index line and no field, it deletes that index and goes
    // back to the fields.
    if (m_current >= 1 || line < 1) {
        setFieldMode(!m_fieldMode);
        showDefinition();
        return;
    }
    ClassDefinitions view(*library(), m_class);
    if (view.selectIndex(line)) view.deleteIndex();
    fillIndexList();
    selectLine(std::max(fieldList()->currentLine(), 1));
    setFieldMode(true);
    showDefinition();
}

void FileClassEditor::newIndex() {
    ClassDefinitions view(*library(), m_class);
    const int index = view.indexCount() + 1;
    // Selecting the number after the last index is the one step here that makes room for it: with
    // 4 indexes, 5 is selected. If the number exceeds the limit or is refused, a beep ends the
    // call before the lists, the controls or m_current change.
    if (index > ClassDefinitions::kMaxNumber || !view.selectIndex(index)) return beep();
    fillIndexList();
    indexList()->setCurrentLine(index);
    setControlText(kIndexName, {});
    setControlText(kIndexFields, {});
    // With m_current at 0, shownIndex returns the index line set above, so the name and fields
    // typed next are stored in the new index.
    const int old = std::exchange(m_current, 0);
    redrawFieldLine(old);
    setFieldMode(false);
}

bool FileClassEditor::storeIndexName() {
    const std::string name = editor_text::withUnderscores(controlText(kIndexName));
    // The converted name goes back to the control even when there is no index to store it in.
    setControlText(kIndexName, name);
    auto view = definitions();
    const int index = shownIndex(*view);
    if (index < 1 || !view->selectIndex(index) || view->getIndexName() == name) return true;
    view->setIndexName(name, true);
    indexList()->redrawLine(index);
    return true;
}

// The checks all come before the first write, so a return of false leaves the class as it was. No
// shown index counts as success.
bool FileClassEditor::storeIndexFields() {
    auto view = definitions();
    const int index = shownIndex(*view);
    if (index < 1) return true;
    const std::string text = controlText(kIndexFields);
    const index_rules::NamedFields named = index_rules::parseIndexFields(*view, text);
    // The place of the unknown name is selected in the control. In "Code,Town" with Town unknown,
    // the place is 5 with length 4, so characters 5 to 9 are selected.
    if (named.unknown) {
        if (auto* field = dynamic_cast<TextField*>(&control(kIndexFields)))
            field->setSelection(named.unknown->first, named.unknown->first + named.unknown->second);
        alertMessage(kUnknownField);
        return false;
    }
    if (named.fields.size() > static_cast<size_t>(index_rules::kMaxComponents)) {
        alertMessage(kTooManyFields);
        return false;
    }
    // The shown index is the current field's own index because it begins with that field. Another
    // first field would take that role away, so it is refused.
    if (m_current >= 1 && !named.fields.empty() && named.fields.front() != m_current) {
        (void)showAlert({.noIcon = true}, kFirstFieldNotOwner);
        return false;
    }
    // The shown index is left out of the search, since storing unchanged fields would otherwise
    // find itself.
    if (const int same = index_rules::findSameIndex(*view, named.fields, index); same != 0) {
        alertMessage(kSameIndex, fillText(TextId{kSameIndex}, std::to_string(same)).view());
        return false;
    }
    index_rules::writeComponents(*view, index, named.fields, !isChecked(kComponentFlag));
    // writeComponents carries over the old key length for a single field, so 0 means that none was
    // set. A character field then gets its own length: 20 for a length of 20, but 75 for a length
    // of 200.
    if (named.fields.size() == 1 && view->selectIndex(index) && view->getIndexComponent(1).keyLength == 0) {
        const int kept = view->current();
        if (view->select(named.fields.front()) && view->getType().type.type == DataType::Character) {
            const auto length = static_cast<uint8_t>(index_rules::maxKeyLength(view->getType().type.length));
            (void)view->selectIndex(index);
            // The component is read whole and written back with one value changed, so its field,
            // option and flag survive.
            IndexComponent first = view->getIndexComponent(1);
            first.keyLength = length;
            view->setIndexComponent(1, first);
        }
        (void)view->select(kept);
    }
    fillIndexList();
    showKeyLength(*view);
    return true;
}

bool FileClassEditor::storeKeyLength() {
    auto view = definitions();
    const int index = shownIndex(*view);
    if (index < 1 || !view->selectIndex(index)) return true;
    // This must follow selectIndex, because keyField may read the selected index's first
    // component. Selecting the field then makes getType describe it.
    const int field = keyField(*view, m_current);
    if (field < 1 || !view->select(field)) return true;
    const FieldType type = view->getType();
    const int most = index_rules::maxKeyLength(type.type.length);
    const std::string text = controlText(kKeyLength);
    const std::optional<int32_t> value = editor_text::wholeNumber(text, 0, most);
    // The bounds depend on the field: for a length of 200 they are 0 and 75, for a length of 10
    // they are 0 and 10. The message names the upper one.
    if (!value) {
        alertMessage(kBadKeyLength, fillText(TextId{kBadKeyLength}, std::to_string(most)).view());
        return false;
    }
    (void)view->selectIndex(index);
    IndexComponent first = view->getIndexComponent(1);
    if (first.keyLength == *value) return true;
    first.keyLength = static_cast<uint8_t>(std::min<int32_t>(*value, type.type.length));
    view->setIndexComponent(1, first);
    redrawFieldLine(m_current);
    return true;
}

void FileClassEditor::storeIndexFlag() {
    auto view = definitions();
    const int index = shownIndex(*view);
    if (index < 1 || !view->selectIndex(index)) return;
    view->setIndexFlag(isChecked(kIndexFlag) ? index_rules::kUniqueFlag : 0);
    indexList()->redrawLine(index);
}

void FileClassEditor::storeComponentFlag() {
    auto view = definitions();
    const int index = shownIndex(*view);
    if (index < 1 || !view->selectIndex(index)) return;
    // The flag goes to every component, although the check box is read back from the first one.
    for (int k = 1; k <= view->indexFieldCount(); ++k) {
        IndexComponent component = view->getIndexComponent(k);
        component.flagA = !isChecked(kComponentFlag);
        view->setIndexComponent(k, component);
    }
    indexList()->redrawLine(index);
}

bool FileClassEditor::storeIndexed() {
    if (m_current < 1) return true;
    auto view = definitions();
    const FieldType field = view->getType();
    const bool wanted = isChecked(kIndexed);
    // Clearing can change other indexes, so it goes through the question in dropOwnIndex. A
    // sequence field skips the question because setIndexed turns its flag on again.
    if (field.indexed && !wanted && field.type.type != DataType::Sequence) {
        if (!dropOwnIndex(*view)) {
            // After a refusal nothing was stored, so the box is checked again to match the field.
            setChecked(kIndexed, true);
            return false;
        }
    } else {
        index_rules::setIndexed(*view, wanted);
    }
    fillIndexList();
    // setIndexed may overrule the wish, for instance for a Picture field, so the box is set again
    // from the stored type.
    showIndexProperties(*view);
    redrawFieldLine(m_current);
    return true;
}

bool FileClassEditor::dropOwnIndex(ClassDefinitions& view) {
    // The question comes only when another index lists the field. It must precede setIndexed,
    // which takes the field out of those indexes.
    if (index_rules::isInOtherIndexes(view, view.current()) && !askYesNo(kInOtherIndexes)) return false;
    index_rules::setIndexed(view, false);
    return true;
}

}  // namespace pardo
