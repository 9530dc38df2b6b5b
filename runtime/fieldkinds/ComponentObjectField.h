#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/desktop/windows/Message.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/system/Cursor.h"

namespace pardo {

class ComponentObjectField;

/// The messages that a component field sends its component, one for each thing that happens to the field.
enum class ComponentMessage : int32_t {
    MouseBase = 100,  ///< plus the mouse action; a release is 102
    Key = 101,
    DescribedNavigation = 116,
    DescribedField = 117,
    DescribedList = 120,
    DescribedKind6 = 140,
    DescribedKind7 = 141,
    DescribedKind8 = 145,
    LastMouse = 146,
    Opened = 148,
    CursorOver = 150,
    Painted = 151,
    GotFocus = 152,
    LostFocus = 153,
    DescribedKind5 = 155,
    TextChanged = 156,
    DescribedKind4 = 157,
    EnabledChanged = 158,
    HighMouseBase = 1000,  ///< plus the mouse action, when MouseBase plus it is above LastMouse
};

/// What the interop layer and its component keep of one component field: the component's window, its name and
/// library, the appearance it is given, the value it shows, the cursor it asks for and its two answers.
struct ComponentState {
    WindowId window = 0;
    std::string name;
    /// The external text that names the component: its library and function, maybe with parameters.
    std::string library;
    /// The display format that the field's definition gives.
    std::string format;
    DrawingAttributes appearance;
    ItemRef value;
    /// 1 to 16 pick one of the runtime's cursors; anything else is the arrow.
    int32_t cursorIndex = 0;
    /// Set by the component when it drew itself on opening.
    uint8_t firstAnswer = 0;
    uint8_t secondAnswer = 0;
    /// The key of the last key event, stored for the component before it hears of it.
    KeyCode key;
    /// The component's answer to the last message.
    int32_t answer = 0;
    /// 2 while the component is active in place, else 0.
    uint8_t inPlaceState = 0;
};

/// The interop layer's call of a component. Without interop no component answers: every call gives 0.
class ComponentCalls {
public:
    virtual ~ComponentCalls() = default;
    virtual int32_t callComponent(ComponentObjectField& /*field*/, ComponentMessage /*message*/) { return 0; }
    /// An open field's being shown and enabled changed, or the field is going (false).
    virtual void stateChanged(const ComponentObjectField& /*field*/, bool /*shownAndEnabled*/) {}
    /// The open field's value was replaced; an empty value is none, as the old one at opening and the new one when
    /// the field goes.
    virtual void valueReplaced(const ComponentObjectField& /*field*/, std::string_view /*old*/,
                               std::string_view /*now*/) {}
    /// The plug-in whose component the field's value is may take an event of the field first: true when it did,
    /// and the field then leaves it alone.
    virtual bool offerEvent(const ComponentObjectField& /*field*/, const Event& /*event*/) { return false; }
};

/// A field whose look and behaviour come from an external component (field type 10). The runtime keeps its place,
/// focus, value and cursor; everything that happens to it goes to the component as a numbered message. The
/// definition's text names the component, and its format is the component's too.
class ComponentObjectField : public FieldObject {
public:
    static constexpr int32_t kFieldType = 10;
    static constexpr int32_t kObjectKind = 10;
    static constexpr size_t kLongestName = 255;

    /// The name is that of the class item the field belongs to; empty for a field without one.
    ComponentObjectField(FieldDefinition&& definition, std::string_view name);
    ~ComponentObjectField() override;

    /// The field of an item of kind 10, named by its item.
    static std::unique_ptr<FieldObject> make(FieldDefinition&& definition, WindowObject& window);

    const std::string& name() const { return m_name; }
    ComponentState& state() { return m_state; }
    const ComponentState& state() const { return m_state; }
    /// The field's text position, which keys move.
    int32_t caret() const { return m_caret; }
    bool redrawPending() const { return m_redrawPending; }

    void open() override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;
    void paint(const ScreenRect& area) override;
    void gotFocus() override;
    void lostFocus() override;
    void textChanged(bool redraw) override;
    void enabledChanged() override;
    void setVisible(bool shown) override;
    /// The plug-in hears that the field stopped showing also when the box that holds it is hidden.
    void visibilityChanged(bool shown) override;
    void processEvent(Event& event, EventSlot& slot) override;
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;

    /// The value is shown anew.
    void redisplayValue() override;
    /// The value reference, as the field holds it.
    const ItemRef& getValueRef() const { return valueItem(); }
    /// Sets the cursor over the field and answers it: during a drag the drag cursor, otherwise the component's.
    CursorShape showCursorAt(ScreenPoint point, bool dragging);
    /// The mouse moved over the field: the component chooses the cursor.
    void setCursorAt(ScreenPoint point) override { (void)showCursorAt(point, false); }
    /// The frame follows the border options; the root derivation comes first.
    void deriveScrollFlags(bool hasBorder);

    /// The message a mouse action sends.
    static ComponentMessage mouseMessage(int action);

protected:
    ComponentObjectField(int32_t objectKind, FieldDefinition&& definition, std::string_view name);

private:
    /// A plug-in's component field shows a value that its plug-in serves; an external's field talks to its external.
    bool servesPlugin() const { return objectKind() == kComponentField; }
    int32_t send(ComponentMessage message);
    void markRedraw();
    /// Tells interop when being shown and enabled changed since it last heard.
    void noteState();
    /// Tells interop when the value changed since it last heard.
    void noteValue(std::string_view now);

    std::string m_name;
    ComponentState m_state;
    int32_t m_caret = 0;
    bool m_redrawPending = false;
    bool m_shownAndEnabled = false;
    /// Whether the field's containers let it show; its own flag is apart.
    bool m_containersShow = true;
    std::string m_toldValue;
};

/// A field that shows a component value of a plug-in (field type 6): bytes 1 to 3 of the value name the plug-in's
/// library and component. The plug-in takes the field's events first, hears of each value that the field takes and
/// gives up, and hears whether the field is shown and enabled, and when it goes. It shares the external field's
/// handling of focus, keys, the mouse and the cursor; no external is called.
class ComponentField final : public ComponentObjectField {
public:
    static constexpr int32_t kFieldType = 6;

    ComponentField(FieldDefinition&& definition, std::string_view name)
        : ComponentObjectField(kComponentField, std::move(definition), name) {}

    /// The field of an item of kind 6, named by its item.
    static std::unique_ptr<FieldObject> make(FieldDefinition&& definition, WindowObject& window);
};

}  // namespace pardo
