#pragma once

#include <memory>

#include "runtime/fields/FieldObject.h"

namespace pardo {

class WindowObject;
struct ControlFieldRequest;
struct FieldPicture;

/// A button field (object kind 1026): a push button, a check box or a radio button, by its item kind. A check box
/// stores whether it is checked in its item; the radio buttons that follow one another with the same item form a
/// group, which stores the number of its checked button, counted from 1. A push button stores nothing: pressing it
/// is an event for the application's methods.
class ButtonField : public FieldObject {
public:
    /// kOther, the button of field type 4, presses as a push button does and keeps no state. A group box, only ever
    /// a template's, frames the controls that it groups and takes no input.
    enum Style : int32_t { kPush = 0, kDefaultPush = 1, kCheckBox = 2, kRadio = 3, kOther = 4, kGroupBox = 5 };

    ButtonField(FieldDefinition definition, Style style);
    /// A button of another object kind, as an icon button is.
    ButtonField(int32_t objectKind, FieldDefinition definition, Style style);
    /// The button of a template control: its caption is the control's text, and as it shows no item it keeps its
    /// own checked state, a radio button's group running from one that starts a group to the next that does.
    explicit ButtonField(const ControlFieldRequest& request);
    static std::unique_ptr<FieldObject> make(FieldDefinition&& definition, WindowObject& window);

    int32_t buttonStyle() const override { return m_style; }
    bool isChecked() const { return m_checked; }
    bool isCheckedButton() const override { return m_checked; }
    /// Checks or clears the button without telling anyone; checking a radio button clears the rest of its group.
    void setChecked(bool on);
    /// Checks or clears the button as the user does: the item takes the new state.
    void press();
    /// A template control's button tells its window of each click once it has taken it: a check box or radio button
    /// once it has its new state, a push button as the press is released on it or on Space. Its window lets it
    /// take the press first.
    bool reportsClicks() const { return m_ownState; }

    /// A push button shows its pressed face on the screen at once, and its usual face at the next painting pass.
    void showPressed() override;
    void redisplayValue() override;
    bool canEnter() const override { return FieldObject::canEnter(); }
    void processEvent(Event& event, EventSlot& slot) override;
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;
    /// The icon that the button shows in its face; 0 for none.
    virtual int32_t iconNumber() const { return 0; }
    /// A new caption, or another item whose state the button shows, at once.
    bool handleAttribute(int16_t property, const FieldDefinition& changed) override;

protected:
    /// The button of a template control, of another object kind.
    ButtonField(int32_t objectKind, const ControlFieldRequest& request);

private:
    /// The colours that its item gives the button's face, frame and caption; a disabled caption is light grey.
    void takeItemColours(FieldPicture& picture) const;
    /// The buttons of this one's radio group, in order; only itself for other styles.
    std::vector<ButtonField*> group() const;
    int32_t placeInGroup() const;
    /// A push button that shows shows its pressed or its usual face at once; false when nothing changed.
    bool showPressedLook(bool pressed);

    bool keepsOwnState() const { return m_ownState; }
    bool inSameGroup(const ButtonField& other) const;
    /// The user pressed it: it changes, and tells its window when it reports clicks.
    void pressByUser(EventSlot& reply);

    Style m_style;
    bool m_checked = false;
    bool m_startsGroup = false;
    bool m_ownState = false;
    bool m_pressedLook = false;
};

/// An icon button field (object kind 1038): a button of kind 1, 2 or 3 whose item carries a number with its mode,
/// which is the icon that its face shows above its caption. A checked check box or radio button of this kind shows
/// its face pressed.
class IconButtonField : public ButtonField {
public:
    IconButtonField(FieldDefinition definition, Style style);
    /// An icon button in place of a template control, keeping its own checked state as such buttons do.
    IconButtonField(const ControlFieldRequest& request, int32_t icon);

    int32_t iconNumber() const override { return m_icon; }
    /// Another icon, shown at once.
    void setIcon(int32_t icon);
    /// Another icon shows in the same button; no icon makes a plain button again.
    bool handleAttribute(int16_t property, const FieldDefinition& changed) override;

private:
    int32_t m_icon;
};

}  // namespace pardo
