#include "runtime/builtin/values/ValueWindow.h"

#include <algorithm>
#include <string>

#include "runtime/builtin/itemmenus/ItemMenu.h"
#include "runtime/builtin/values/ValueWindowHooks.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

const BuiltInWindowRow kValueWindowRow{.windowId = ValueWindow::kWindowId, .templateId = ValueWindow::kWindowId};

constexpr TextId kTitle{20052};
constexpr TextId kUnnamedTitle{20053};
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

ValueWindow::ValueWindow(const BuiltInWindowRow& row, Library* library, ItemRef item)
    : BuiltInWindow(row, library), m_item(std::move(item)) {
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
        if (shown && !cursor->isClosing() && sameItem(shown->item(), item)) {
            cursor->bringToFront(true);
            return shown;
        }
    }
    return openWindow<ValueWindow>(kValueWindowRow, item.scope().library, item);
}

void ValueWindow::build() {
    if (NativeWindow* native = nativeWindow()) {
        const CountedString name = m_item.isEmpty() ? CountedString() : itemNames().getItemName(m_item);
        native->setTitle(name.empty() ? resourceText(kUnnamedTitle) : fillText(kTitle, name.view()).view());
        native->placeByCode(kValuePlacement);
    }
    rebuild(true);
}

TextField* ValueWindow::textField() const {
    return m_fieldKind == kTextKind ? dynamic_cast<TextField*>(findChild(kValueField, false)) : nullptr;
}

bool ValueWindow::itemExists() const {
    // A closing library closes its built-in windows, this one among them.
    if (m_item.isEmpty() || !m_item.scope().library) return false;
    // Reading the value first gives the item its place, where its type is then found.
    Value value;
    currentItems().getItemValue(m_item, DataType::Character, 0, value);
    return currentItems().getItemType(m_item) != TypeDesc{} || m_item.hasLiveObject();
}

void ValueWindow::rebuild(bool force) {
    m_type = itemExists() ? currentItems().getItemType(m_item) : TypeDesc{};
    const int16_t kind = itemExists() && showsAsText(m_type.type) ? kTextKind : kNoField;
    if (force || kind != m_fieldKind) {
        ScreenObject* old = findChild(kValueField, false);
        ControlFieldRequest request;
        request.kind = ControlFieldKind::Text;
        request.id = kValueField;
        request.rect = old ? old->rect() : contentRect();
        request.border = true;
        auto field = std::make_unique<ValueTextField>(request, m_item);
        field->setNumber(kValueField);
        field->setDisabled(kind == kNoField);
        if (old)
            (void)replaceChild(std::move(field), *old);
        else
            (void)insertChild(std::move(field));
        m_fieldKind = kind;
    }
    TextField* field = textField();
    if (!field) return;
    field->setMaxLength(m_type.type == DataType::Character && m_type.length > 0 ? static_cast<size_t>(m_type.length)
                                                                                : kOtherTextLength);
    Value value;
    currentItems().getItemValue(m_item, DataType::Character, 0, value);
    if (const std::string text = shownText(value); field->text() != text && field->setText(text, false))
        field->invalidate();
}

std::optional<Value> ValueWindow::textToValue() const {
    const TextField* field = textField();
    if (!field) return std::nullopt;
    const std::string_view whole = field->editor().text();
    if (m_type.type == DataType::Character) {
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
        value.setNull(m_type.type, m_type.subtype);
        return value;
    }
    value = Value::ofText(text);
    if (!value.convertTo(m_type.type, m_type.subtype)) return std::nullopt;
    return value;
}

bool ValueWindow::storeValue(bool force) {
    if (!itemExists() || (!force && !m_active)) return true;
    const std::optional<Value> value = textToValue();
    if (!value) return false;
    currentItems().setItemValue(m_item, *value);
    return true;
}

bool ValueWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& slot) {
    if (!action.is(WindowAction::Kind::Edited) || action.control != kValueField || !textField() || !itemExists())
        return false;
    const std::optional<Value> value = textToValue();
    if (!value) {
        beep();
        slot.setNull();
        return true;
    }
    currentItems().setItemValue(m_item, *value);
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
    if (code == ValueWindow::kValueChanged) rebuild(false);
    if ((code == kLibrariesChanged || code == kItemsChanged) && !m_item.isEmpty() && !itemExists()) {
        m_item.clear();
        closeWindow();
        return;
    }
    BuiltInWindow::notify(code, a, b);
}

void ValueWindow::windowClosing() {
    (void)storeValue(true);
}

}  // namespace pardo
