#pragma once

#include <cstdint>
#include <optional>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

/// The text field of a value window: a long value wraps at the field's width instead of scrolling across.
class ValueTextField final : public TextField {
public:
    ValueTextField(const ControlFieldRequest& request, ItemRef item);

    /// The second button opens the window's own item menu.
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;

private:
    ItemRef m_item;
};

/// Window 1940: the current value of one variable or field, which the developer may change. Values that read as
/// text (characters, numbers, dates, integers, booleans) show in a text field; a text that leaves the field is
/// converted to the item's type and stored, and shown again as stored; one that does not convert beeps and stays for
/// correction. The window follows changes of the value that it hears of, and closes once its item is gone.
class ValueWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1940;
    static constexpr int32_t kValueField = 1;
    /// Object kinds of the value field: a text field, or none for a value that cannot be shown as text.
    static constexpr int16_t kTextKind = 1025;
    static constexpr int16_t kNoField = 0;
    /// Windows hear that a value changed, and that libraries or items may have gone.
    static constexpr int32_t kValueChanged = 16;
    static constexpr int32_t kLibrariesChanged = 18;
    static constexpr int32_t kItemsChanged = 28;

    ValueWindow(const BuiltInWindowRow& row, Library* library, ItemRef item);
    ValueWindow(const ValueWindow&) = delete;
    ValueWindow& operator=(const ValueWindow&) = delete;
    ~ValueWindow() override;

    /// Whether any value window exists, also one that is closing: a change of any value asks this.
    static bool anyExists() { return s_count > 0; }

    /// Whether values of the type show, and are edited, as text.
    static bool showsAsText(DataType type);
    /// The text that a value shows as.
    static std::string shownText(const Value& value);

    /// Brings the value window of the item to the front, or makes one.
    static ValueWindow* openValueWindow(const ItemRef& item);

    const ItemRef& item() const { return m_item; }
    int16_t fieldKind() const { return m_fieldKind; }

    /// Shows the item's value again; with `force` the field is made anew.
    void rebuild(bool force);
    /// Stores the field's text into the item: unless forced only while this window is the active one. False when
    /// the text does not convert.
    bool storeValue(bool force);
    /// The field's text as a value of the item's type; nothing when it does not convert.
    std::optional<Value> textToValue() const;

    void notify(int32_t code, int32_t a, int32_t b) override;
    void windowClosing() override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;

private:
    TextField* textField() const;
    bool itemExists() const;

    static inline int s_count = 0;
    ItemRef m_item;
    TypeDesc m_type;
    int16_t m_fieldKind = kNoField;
    bool m_active = false;
};

}  // namespace pardo
