/*
 * Gathers an item's description into a definition and gives fields their common behaviour: state,
 * value access, text conversion and drag settings. A field's value lives either in a cell of a
 * list row or in a data item, and listCell decides which for both reading and storing. Text on its
 * way out passes through the display format; text on its way in is converted to the type of its
 * cell or item before anything is stored. Fields without a data name read an empty value and store
 * nothing.
 */
#include "runtime/fields/FieldObject.h"

#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/foundation/formats/BooleanFormat.h"
#include "runtime/foundation/formats/NumberFormat.h"
#include "runtime/foundation/formats/TextFormat.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {
namespace {

constexpr TextId kNotOfType{16124};
/// The appearance attribute whose top four bits hold the drag kind and whose low 28 bits the accept word.
constexpr int kDragAttribute = 14;

/// The whole text of a value: a character value of any length, anything else as its type reads as text.
std::string wholeText(const Value& value) {
    // The result is copied into a string while scratch still exists, as the text may lie in it.
    CountedString scratch;
    return std::string(value.peekText(scratch));
}

/// The display format shapes a value of a type that it fits; any other value shows as its plain text.
std::string formatted(const Value& value, const std::string& format) {
    if (!format.empty()) {
        FormattedText shaped;
        switch (value.type()) {
            case DataType::Number:
            case DataType::Integer: shaped = NumberFormat(format).formatNumber(value.getNumber()); break;
            case DataType::Boolean: shaped = BooleanFormat(format).formatState(value.getBoolean()); break;
            case DataType::Character: shaped = TextFormat(format).formatText(wholeText(value)); break;
            default: break;
        }
        // A format that was not applied, or a type outside the switch, falls through to the plain
        // text below.
        if (shaped.applied) return shaped.text;
    }
    return wholeText(value);
}

}  // namespace

FieldDefinition FieldDefinition::ofCurrentItem(ItemList& items, ItemDescriptor& described) {
    FieldDefinition d;
    d.itemKind = described.kind;
    d.identifier = items.itemIdent();
    d.number = items.currentItem();
    d.rect = {described.left, described.top, described.left + described.width, described.top + described.height};
    // Data name and options are moved out of the descriptor, so the caller must not rely on them
    // afterwards.
    d.value = std::move(described.dataName);
    d.options = std::move(described.options);
    d.name = items.getItemName();
    d.text = std::string(items.parameterText().view());
    d.format = std::string(items.getItemFormat(true).view());
    d.mask = std::string(items.getItemMask(true).view());
    d.container = items.itemOrder();
    const AttrValue::TopAndLow drag = items.getStyleAttribute(kDragAttribute).splitTop4();
    // Four bits can hold 0 to 15, so a number above the last known drag kind is read as None
    // rather than cast to a value the enumeration lacks.
    d.dragKind = drag.top <= static_cast<uint32_t>(kLastDragKind) ? static_cast<DragKind>(drag.top) : DragKind::None;
    d.acceptWord = drag.low;
    if (item_kind::isButtonKind(d.itemKind)) d.icon = items.getItemFlagAndNumber().number;
    if (d.itemKind == item_kind::kGrid) d.panes = GridPanes::of(items, kGridTextLineHeight);
    d.font = fieldFont(items);
    d.colours = itemColours(items);
    // The look is worked out from the colours, so they have to be set first.
    d.look = fieldLook(items, d.colours);
    return d;
}

// The base reads kind and rectangle before the definition is moved into m_definition. The mask and
// drag members then read m_definition, not the emptied parameter, which requires m_definition to
// be declared ahead of them in the class.
FieldObject::FieldObject(int32_t objectKind, FieldDefinition&& definition)
    : ScreenObject(objectKind, definition.itemKind, nullptr, definition.rect),
      m_definition(std::move(definition)),
      m_mask(m_definition.mask),
      m_dragKind(m_definition.dragKind),
      m_acceptWord(m_definition.acceptWord) {
    setNumber(m_definition.identifier);
    setStateAttributes(m_definition.option(field_option::kDisabled), false);
    if (m_definition.font) setFont(m_definition.font->spec, m_definition.font->style);
}

bool FieldObject::handleAttribute(int16_t /*property*/, const FieldDefinition& /*changed*/) {
    return false;
}

void FieldObject::takeValueDefinition(const FieldDefinition& changed) {
    m_definition.value = changed.value;
    m_definition.text = changed.text;
    m_definition.format = changed.format;
    m_definition.mask = changed.mask;
    // m_mask is a parsed copy, so it has to be rebuilt whenever the mask text changes; otherwise
    // checks would go on using the old pattern.
    m_mask = EntryMask(m_definition.mask);
}

void FieldObject::takeItemLook() {
    const FieldLook& look = m_definition.look;
    // A default background keeps the colour the field already has but still takes the item's
    // pattern. A default frame colour likewise leaves the frame as it is.
    setBackground(look.background == kDefaultColour ? attributes().background : look.background, look.pattern);
    setForeground(look.fill, 0);
    if (look.frame != kDefaultColour) setFrameColour(look.frame);
    setTextColour(look.text, false);
}

bool FieldObject::canEnter() const {
    return isShown() && !isDisabled() && isEnterable();
}

bool FieldObject::setFlagA(bool on) {
    // Setting the flag to what it already is skips the refresh and its repaint; the result tells
    // the caller whether anything changed.
    if (m_flagA == on) return false;
    m_flagA = on;
    refreshState();
    return true;
}

bool FieldObject::setFlagB(bool on) {
    if (m_flagB == on) return false;
    m_flagB = on;
    refreshState();
    return true;
}

void FieldObject::refreshState() {
    // Flag A disables the field and flag B hides it, over what its definition asks for.
    setDisabled(m_flagA || m_definition.option(field_option::kDisabled));
    setVisible(!m_flagB);
    if (isOpen()) invalidate(true, true);
}

// Finds the list cell that stands for this field's value, or nothing when the value belongs to the
// data item. A cell needs a data name, a field that redisplays after changes, a FieldWindow as
// parent, a list row before the field, and a column of that list for the name. Columns count from
// 1, so zero or less means that the list lacks it.
std::optional<FieldObject::ListCell> FieldObject::listCell() const {
    if (m_definition.value.isEmpty() || !redisplaysAfterChange()) return std::nullopt;
    auto* holder = dynamic_cast<FieldWindow*>(parent());
    const std::optional<ListLine> line = holder ? holder->precedingListRow(*this) : std::nullopt;
    if (!line || !line->list) return std::nullopt;
    const int column = line->list->findColumnByItem(m_definition.value);
    if (column <= 0) return std::nullopt;
    return ListCell{*line, column};
}

Value FieldObject::readValue() const {
    Value value;
    if (m_definition.value.isEmpty()) return value;
    // The cell is asked first, so a field in a list row shows that row's value and not the data
    // item's.
    if (const std::optional<ListCell> cell = listCell()) {
        cell->line.list->getCellValue(cell->line.row, cell->column, DataType::AsStored, kNoSubtype, value);
        return value;
    }
    getItemValue(m_definition.value, DataType::AsStored, kNoSubtype, value);
    return value;
}

// Converts text to the wanted type, and tells by its result whether that worked. For a number,
// \"12\" converts and \"abc\" is refused, while an empty text that does not convert becomes the
// type's empty value, so that a field can be cleared.
bool FieldObject::valueOfText(std::string_view text, const TypeDesc& type, Value& value) {
    value = Value::ofText(text);
    if (type.type == DataType::Character || value.convertTo(type.type, type.subtype)) return true;
    if (!text.empty()) return false;
    value.setEmptyOfType(type.type, type.subtype);
    return true;
}

FieldCommit FieldObject::storeText(std::string_view text) {
    if (m_definition.value.isEmpty()) return {};
    const std::optional<ListCell> cell = listCell();
    // The type comes from the same place the value will go to: the column for a cell, the item
    // otherwise.
    const TypeDesc type =
        cell ? cell->line.list->columnType(cell->column) : currentItems().getItemType(m_definition.value);
    Value value;
    // Returning here leaves the stored value as it was, and the refusal carries the text that did
    // not convert.
    if (!valueOfText(text, type, value)) return FieldCommit::refused(kNotOfType, std::string(text));
    if (cell)
        cell->line.list->setCellAt(cell->line.row, cell->column, value);
    else
        setItemValue(m_definition.value, value);
    return {};
}

void FieldObject::storeValue(const Value& value) {
    if (m_definition.value.isEmpty()) return;
    if (const std::optional<ListCell> cell = listCell()) {
        cell->line.list->setCellAt(cell->line.row, cell->column, value);
        return;
    }
    // The value passed in is const, so setItemValue works on a copy.
    Value copy = value;
    setItemValue(m_definition.value, copy);
}

void FieldObject::mouseOver(ScreenPoint point, KeyCode key) {
    if (auto* holder = dynamic_cast<FieldWindow*>(parent()))
        holder->showFieldHelp(*this, point);
    else
        ScreenObject::mouseOver(point, key);
}

void FieldObject::valueChanged() {
    // With any other parent, or none, the change is reported to nobody.
    if (auto* holder = dynamic_cast<FieldWindow*>(parent())) holder->fieldValueChanged(*this);
}

std::string FieldObject::displayText() const {
    return formatted(readValue(), m_definition.format);
}

std::string FieldObject::plainText() const {
    return wholeText(readValue());
}

bool FieldObject::setDragMode(DragKind kind) {
    // A field inside a container refuses to be moved or copied by dragging and keeps the drag kind
    // it had.
    if (containerNumber() != 0 && (kind == DragKind::MoveField || kind == DragKind::CopyField)) return false;
    m_dragKind = kind;
    return true;
}

RectList FieldObject::dragRegion(DragKind /*mode*/) const {
    // Only the visible part can be dragged; a field with nothing visible gives an empty region.
    const ScreenRect shown = visibleRect();
    return shown.isEmpty() ? RectList() : RectList(shown);
}

void FieldObject::takeDragSettings(const DragParticipant& from) {
    m_dragKind = from.dragMode();
    m_acceptWord = from.acceptWord();
}

FieldObject* asField(ScreenObject* object) {
    // The cast has no check of its own, so it relies on isFieldObject being true for FieldObject
    // instances only. Null gives null.
    return object && object->isFieldObject() ? static_cast<FieldObject*>(object) : nullptr;
}

// Both event classes can carry a key, each with its own code for it; every other event gives
// nothing.
std::optional<KeyCode> keyOfEvent(Event& event) {
    if (auto* app = dynamic_cast<AppEvent*>(&event); app && app->code() == AppEventCode::Key) return app->key();
    if (auto* ui = dynamic_cast<UiEvent*>(&event); ui && ui->code() == kUiKey) return ui->key();
    return std::nullopt;
}

void FieldObject::reportUserEdit() {
    // Only a field without a data name tells its window of the edit here.
    if (!m_definition.value.isEmpty()) return;
    if (WindowObject* owner = window()) owner->childTextEdited(*this);
}

}  // namespace pardo
