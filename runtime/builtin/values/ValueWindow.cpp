#include "runtime/builtin/values/ValueWindow.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/builtin/BuiltInServices.h"
#include "runtime/builtin/itemmenus/ItemMenu.h"
#include "runtime/builtin/values/ValueWindowHooks.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

const BuiltInWindowRow kValueWindowRow{.windowId = ValueWindow::kWindowId, .templateId = ValueWindow::kWindowId};

constexpr TextId kTitle{20052};
constexpr TextId kUnnamedTitle{20053};
/// The title of a cell's window: the item's name, the row and the column's name in place of its three "$".
constexpr TextId kCellTitle{20080};
constexpr TextId kNullText{25015};
/// The place of value windows among the standard placements.
constexpr int kValuePlacement = 13;
/// Values that are not characters are at most this long as text.
constexpr size_t kOtherTextLength = 30;
constexpr size_t kLongestConverted = 255;

bool sameItem(const ItemRef& a, const ItemRef& b) {
    return a.scope() == b.scope() && a.groupCode() == b.groupCode() && a.itemNumber() == b.itemNumber();
}

bool isNullText(std::string_view text) {
    return text == resourceText(kNullText);
}

/// The text with each "$" in turn replaced by the next of the fillings.
std::string filled(std::string_view text, std::initializer_list<std::string_view> fillings) {
    std::string result;
    auto next = fillings.begin();
    for (const char character : text) {
        if (character == '$' && next != fillings.end())
            result += *next++;
        else
            result += character;
    }
    return result;
}

}  // namespace

bool ValueWindow::showsAsText(DataType type) {
    switch (type) {
        case DataType::Character:
        case DataType::Number:
        case DataType::Boolean:
        case DataType::Date:
        case DataType::Integer:
        case DataType::Sequence: return true;
        default: return false;
    }
}

std::string ValueWindow::shownText(const Value& value) {
    if (value.isNull()) return std::string(resourceText(kNullText));
    return std::string(value.toText().view());
}

ValueTextField::ValueTextField(const ControlFieldRequest& request, ItemRef item)
    : TextField(request), m_item(std::move(item)) {
    setMultiLine(true);
}

void ValueTextField::mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key,
                                 bool secondButton, EventSlot& reply) {
    if (code == kPressed && secondButton)
        if (NativeWindow* native = nativeWindow())
            return popupItemMenu(*native, m_item, point, ItemMenuSource::ValueWindow);
    TextField::mouseAction(code, point, column, row, key, secondButton, reply);
}

ValueListField::ValueListField(const ControlFieldRequest& request, ValueWindow& window)
    : ColumnListField(request), m_window(window) {
    setCallbacks(&m_window);
}

ValueWindow::ValueWindow(const BuiltInWindowRow& row, Library* library, ItemRef item)
    : BuiltInWindow(row, library), m_item(std::move(item)) {
    ++s_count;
    ValueWindowHooks::valueWindowsChanged();
}

ValueWindow::ValueWindow(const BuiltInWindowRow& row, Library* library, ValueWindow& parent, int32_t cellRow,
                         int16_t cellColumn)
    : BuiltInWindow(row, library), m_item(parent.item()), m_parent(&parent), m_row(cellRow), m_column(cellColumn) {
    ++s_count;
    ValueWindowHooks::valueWindowsChanged();
}

ValueWindow::~ValueWindow() {
    --s_count;
    ValueWindowHooks::valueWindowsChanged();
}

ValueWindow* ValueWindow::openValueWindow(const ItemRef& item) {
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);) {
        auto* shown = dynamic_cast<ValueWindow*>(cursor->windowObject());
        if (shown && !cursor->isClosing() && !shown->isListCell() && sameItem(shown->item(), item)) {
            cursor->bringToFront(true);
            return shown;
        }
    }
    return openWindow<ValueWindow>(kValueWindowRow, item.scope().library, item);
}

ValueWindow* ValueWindow::openListCellWindow(ValueWindow& parent, int32_t cellRow, int16_t cellColumn) {
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);) {
        auto* shown = dynamic_cast<ValueWindow*>(cursor->windowObject());
        if (shown && !cursor->isClosing() && shown->m_parent == &parent && shown->m_row == cellRow &&
            shown->m_column == cellColumn)
            shown->closeWindow();
    }
    return forListCell(parent, cellRow, cellColumn);
}

ValueWindow* ValueWindow::forListCell(ValueWindow& parent, int32_t cellRow, int16_t cellColumn) {
    return openWindow<ValueWindow>(kValueWindowRow, parent.library(), parent, cellRow, cellColumn);
}

std::string ValueWindow::cellTitle() const {
    const CountedString name = m_item.isEmpty() ? CountedString() : itemNames().getItemName(m_item);
    std::string column = std::to_string(m_column);
    if (const ListValue* list = cellList(); list && list->definitions())
        if (const CountedString named = list->definitions()->getName(m_column); !named.empty())
            column = std::string(named.view());
    return filled(resourceText(kCellTitle),
                  {name.empty() ? resourceText(kUnnamedTitle) : name.view(), std::to_string(m_row), column});
}

void ValueWindow::build() {
    if (NativeWindow* native = nativeWindow()) {
        const CountedString name = m_item.isEmpty() ? CountedString() : itemNames().getItemName(m_item);
        if (isListCell())
            native->setTitle(cellTitle());
        else
            native->setTitle(name.empty() ? resourceText(kUnnamedTitle) : fillText(kTitle, name.view()).view());
        BuiltInServices::placeByCode(*native, kValuePlacement);
    }
    rebuild(true);
}

TextField* ValueWindow::textField() const {
    return m_fieldKind == kTextKind ? dynamic_cast<TextField*>(findChild(kValueField, false)) : nullptr;
}

ValueListField* ValueWindow::listField() const {
    return m_fieldKind == kListKind ? dynamic_cast<ValueListField*>(findChild(kValueField, false)) : nullptr;
}

ListValue* ValueWindow::parentList() const {
    return m_fieldKind == kListKind ? liveList() : nullptr;
}

ListValue* ValueWindow::liveList() const {
    if (!itemExists()) return nullptr;
    currentItems().getItemValue(m_item, DataType::List, kNoSubtype, m_list);
    return m_list.heldList();
}

ListValue* ValueWindow::cellList() const {
    return m_parent ? m_parent->parentList() : nullptr;
}

bool ValueWindow::itemExists() const {
    // A closing library closes its built-in windows, this one among them.
    if (m_item.isEmpty() || !m_item.scope().library) return false;
    // Reading the value first gives the item its place, where its type is then found.
    Value value;
    currentItems().getItemValue(m_item, DataType::Character, 0, value);
    return currentItems().getItemType(m_item) != TypeDesc{} || m_item.hasLiveObject();
}

int16_t ValueWindow::kindOf(const TypeDesc& type) const {
    if (showsAsText(type.type)) return kTextKind;
    // The lists in a list's cells are not shown.
    return type.type == DataType::List && !isListCell() ? kListKind : kNoField;
}

void ValueWindow::replaceField(int16_t kind) {
    ScreenObject* old = findChild(kValueField, false);
    ControlFieldRequest request;
    request.kind = kind == kListKind ? ControlFieldKind::List : ControlFieldKind::Text;
    request.id = kValueField;
    request.rect = old ? old->rect() : contentRect();
    request.border = true;
    std::unique_ptr<ScreenObject> field;
    if (kind == kListKind) {
        field = std::make_unique<ValueListField>(request, *this);
    } else {
        field = std::make_unique<ValueTextField>(request, m_item);
        field->setDisabled(kind == kNoField);
    }
    field->setNumber(kValueField);
    if (old)
        (void)replaceChild(std::move(field), *old);
    else
        (void)insertChild(std::move(field));
    m_fieldKind = kind;
}

void ValueWindow::readValue(Value& value) const {
    if (const ListValue* list = cellList())
        ListRef(*const_cast<ListValue*>(list)).getCell(m_row, m_column, DataType::Character, 0, value);
    else
        currentItems().getItemValue(m_item, DataType::Character, 0, value);
}

void ValueWindow::writeValue(const Value& value) {
    if (ListValue* list = cellList()) {
        ListRef(*list).setCell(m_row, m_column, value);
        m_parent->cellChanged();
        return;
    }
    currentItems().setItemValue(m_item, value);
}

void ValueWindow::rebuild(bool force) {
    if (isListCell()) {
        const ListValue* list = cellList();
        const bool inList =
            list && m_row >= 1 && m_row <= list->rowCount() && m_column >= 1 && m_column <= list->columnCount();
        m_type = inList ? list->columnType(m_column) : TypeDesc{};
    } else {
        m_type = itemExists() ? currentItems().getItemType(m_item) : TypeDesc{};
    }
    const int16_t kind = m_type == TypeDesc{} ? kNoField : kindOf(m_type);
    if (force || kind != m_fieldKind) replaceField(kind);
    if (kind == kListKind) return fillList();
    TextField* field = textField();
    if (!field) return;
    field->setMaxLength(m_type.type == DataType::Character && m_type.length > 0 ? static_cast<size_t>(m_type.length)
                                                                                : kOtherTextLength);
    Value value;
    readValue(value);
    if (const std::string text = shownText(value); field->text() != text && field->setText(text, false))
        field->invalidate();
}

void ValueWindow::fillList() {
    ValueListField* field = listField();
    if (!field) return;
    const ListValue* list = liveList();
    const int columns = list ? list->columnCount() : 0;
    if (static_cast<int>(field->columns().size()) != columns) {
        auto fresh = std::make_unique<ValueListField>(
            ControlFieldRequest{
                .kind = ControlFieldKind::List, .id = kValueField, .rect = field->rect(), .border = true},
            *this);
        const int width = std::max(1, field->rect().width() / std::max(1, columns));
        for (int column = 1; column <= columns; ++column)
            (void)fresh->addColumn({.identifier = column, .width = static_cast<int16_t>(width)});
        fresh->setNumber(kValueField);
        (void)replaceChild(std::move(fresh), *field);
        field = listField();
    }
    field->setUpdateMode(false);
    field->clear();
    for (int32_t row = 1; list && row <= list->rowCount(); ++row) (void)field->insertLine(0, {});
    field->setUpdateMode(true);
}

void ValueWindow::cellChanged() {
    if (ScreenObject* shown = findChild(kValueField, false)) shown->invalidate();
}

std::string ValueWindow::cellText(int32_t line, size_t column) {
    const ListValue* list = parentList();
    if (!list || line < 1 || line > list->rowCount()) return {};
    Value value;
    ListRef(*const_cast<ListValue*>(list)).getCell(line, static_cast<int>(column) + 1, DataType::Character, 0, value);
    return shownText(value);
}

FieldCommit ValueWindow::storeCell(int32_t /*line*/, size_t /*column*/, std::string_view /*text*/) {
    // Every column is locked: a cell is changed in its own window.
    return {};
}

std::optional<Value> ValueWindow::textToValue() const {
    const TextField* field = textField();
    if (!field) return std::nullopt;
    return valueOfText(field->editor().text(), m_type);
}

std::optional<Value> ValueWindow::valueOfText(std::string_view whole, const TypeDesc& type) {
    if (type.type == DataType::Character) {
        const std::string_view text = withoutSpaces(whole, true, true);
        if (isNullText(text)) {
            Value null;
            null.setNull(DataType::Character, 0);
            return null;
        }
        return Value::ofText(text);
    }
    std::string text(withoutSpaces(whole.substr(0, std::min(whole.size(), kLongestConverted)), true, true));
    std::ranges::replace_if(
        text, [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
    Value value;
    if (isNullText(text)) {
        value.setNull(type.type, type.subtype);
        return value;
    }
    value = Value::ofText(text);
    if (!value.convertTo(type.type, type.subtype)) return std::nullopt;
    return value;
}

bool ValueWindow::storeValue(bool force) {
    if (!textField() || (isListCell() ? !cellList() : !itemExists()) || (!force && !m_active)) return true;
    const std::optional<Value> value = textToValue();
    if (!value) return false;
    writeValue(*value);
    return true;
}

bool ValueWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& slot) {
    if (action.is(WindowAction::Kind::DoubleClick) && action.control == kValueField) {
        if (ValueListField* field = listField(); field && field->currentLine() >= 1)
            (void)openListCellWindow(*this, field->currentLine(), static_cast<int16_t>(field->currentColumn() + 1));
        return true;
    }
    if (!action.editedOrLeft() || action.control != kValueField || !textField() ||
        (isListCell() ? !cellList() : !itemExists()))
        return false;
    const std::optional<Value> value = textToValue();
    if (!value) {
        beep();
        slot.setNull();
        return true;
    }
    writeValue(*value);
    rebuild(false);
    return false;
}

void ValueWindow::activationChanged(bool active) {
    m_active = active;
    if (active)
        rebuild(false);
    else
        (void)storeValue(true);
}

void ValueWindow::notify(int32_t code, int32_t a, int32_t b) {
    if (code == ValueWindow::kValueChanged && !isListCell()) rebuild(false);
    const bool gone = isListCell() ? !cellList() : !m_item.isEmpty() && !itemExists();
    if ((code == kLibrariesChanged || code == kItemsChanged) && gone) {
        m_item.clear();
        closeWindow();
        return;
    }
    BuiltInWindow::notify(code, a, b);
}

void ValueWindow::closeCellWindows() {
    std::vector<ValueWindow*> cells;
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
        if (auto* cell = dynamic_cast<ValueWindow*>(cursor->windowObject()); cell && cell->m_parent == this)
            cells.push_back(cell);
    for (ValueWindow* cell : cells) {
        (void)cell->storeValue(true);
        // The cell's window must not reach its parent once the parent has gone.
        cell->m_parent = nullptr;
        cell->m_item.clear();
        cell->nativeWindow()->closeWindow(true);
    }
}

void ValueWindow::windowClosing() {
    closeCellWindows();
    (void)storeValue(true);
}

}  // namespace pardo
