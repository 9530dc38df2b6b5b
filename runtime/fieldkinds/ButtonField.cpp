/*
 * One field class serves push buttons, check boxes, radio buttons and group boxes, with a subclass
 * for buttons that show an icon. Buttons made from a control request are marked as keeping their
 * own state; the others show a value item, and a press stores into that item and lets the whole
 * group read it again. Mouse releases and the space key both lead to `pressByUser`, which presses
 * first and reports afterwards. `m_checked` is the lasting state, while `m_pressedLook` only
 * affects how the button is painted.
 */
#include "runtime/fieldkinds/ButtonField.h"

#include <algorithm>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/fieldpainting/FieldPictures.h"

namespace pardo {
namespace {

// Taken off on each side, so a mark box 13 wide leaves 7 for the mark.
constexpr int kMarkInset = 3;

// Kinds not listed become push buttons.
ButtonField::Style styleOfKind(int16_t kind) {
    switch (kind) {
        case item_kind::kButton1: return ButtonField::kCheckBox;
        case item_kind::kButton2: return ButtonField::kRadio;
        case item_kind::kKind4: return ButtonField::kOther;
        default: return ButtonField::kPush;
    }
}

// Styles without a look of their own are painted as push buttons. Group boxes do not get here, as
// `paintPane` handles them earlier.
ButtonLikeKind paintedKind(ButtonField::Style style) {
    switch (style) {
        case ButtonField::kCheckBox: return ButtonLikeKind::CheckBox;
        case ButtonField::kRadio: return ButtonLikeKind::Radio;
        case ButtonField::kDefaultPush: return ButtonLikeKind::DefaultButton;
        default: return ButtonLikeKind::PushButton;
    }
}

}  // namespace

ButtonField::ButtonField(FieldDefinition definition, Style style)
    : ButtonField(kButtonField, std::move(definition), style) {}

ButtonField::ButtonField(int32_t objectKind, FieldDefinition definition, Style style)
    : FieldObject(objectKind, std::move(definition)), m_style(style) {}

// `this->` is needed: the parameter has the same name and has already been moved from, so the icon
// must come from the definition the base class now holds.
IconButtonField::IconButtonField(FieldDefinition definition, Style style)
    : ButtonField(kIconButtonField, std::move(definition), style), m_icon(this->definition().icon) {}

bool IconButtonField::handleAttribute(int16_t property, const FieldDefinition& changed) {
    if (property != field_property::kModeNumber) return ButtonField::handleAttribute(property, changed);
    // Reported as not handled, since `make` uses this class only for definitions with an icon.
    if (changed.icon == 0) return false;
    setIcon(changed.icon);
    return true;
}

void IconButtonField::setIcon(int32_t icon) {
    if (m_icon == icon) return;
    m_icon = icon;
    if (isOpen()) invalidate(true, false);
}

IconButtonField::IconButtonField(const ControlFieldRequest& request, int32_t icon)
    : ButtonField(kIconButtonField, request), m_icon(icon) {}

ButtonField::ButtonField(const ControlFieldRequest& request) : ButtonField(kButtonField, request) {}

// The requested style is cast without a check, so it has to be one of the `Style` values.
ButtonField::ButtonField(int32_t objectKind, const ControlFieldRequest& request)
    : FieldObject(objectKind, definitionOf(request)),
      m_style(static_cast<Style>(request.buttonStyle)),
      m_startsGroup(request.startsGroup),
      m_ownState(true) {
    (void)setText(request.text, false);
}

std::unique_ptr<FieldObject> ButtonField::make(FieldDefinition&& definition, WindowObject& /*window*/) {
    const Style style = styleOfKind(definition.itemKind);
    // The style and the icon are read before the definition is moved into the new field.
    if (definition.icon != 0) return std::make_unique<IconButtonField>(std::move(definition), style);
    return std::make_unique<ButtonField>(std::move(definition), style);
}

// Only a changed text or data name is handled here, and only for buttons tied to an item. The new
// definition must be in place before `redisplayValue`, which reads the item it names.
bool ButtonField::handleAttribute(int16_t property, const FieldDefinition& changed) {
    if (keepsOwnState() || (property != field_property::kText && property != field_property::kDataName)) return false;
    takeValueDefinition(changed);
    redisplayValue();
    if (isOpen()) invalidate(true, false);
    return true;
}

// A radio button's group is the unbroken run of matching radio buttons around it, in the window's
// child order; any other child ends the run. Among buttons with their own state a start mark also
// opens a new run: for A (start), B, C (start), D the group of B is A and B, that of C is C and D.
// Other styles, and radio buttons outside a window, are a group of one.
std::vector<ButtonField*> ButtonField::group() const {
    auto* window = dynamic_cast<WindowObject*>(parent());
    if (m_style != kRadio || !window) return {const_cast<ButtonField*>(this)};
    std::vector<ButtonField*> run;
    bool containsThis = false;
    for (const auto& child : window->children()) {
        auto* button = dynamic_cast<ButtonField*>(child.get());
        const bool member = button && button->m_style == kRadio && inSameGroup(*button);
        if (!member || (button->keepsOwnState() && button->m_startsGroup && containsThis)) {
            // Before this button is found, a break only discards the run so far; after it, the run
            // is complete.
            if (containsThis) break;
            run.clear();
            continue;
        }
        if (button->keepsOwnState() && button->m_startsGroup) run.clear();
        run.push_back(button);
        containsThis = containsThis || button == this;
    }
    return run;
}

// Counts from 1. This is the number a radio button stores in its item, so reordering the window's
// buttons changes what the stored values mean.
int32_t ButtonField::placeInGroup() const {
    const std::vector<ButtonField*> run = group();
    return static_cast<int32_t>(std::ranges::find(run, this) - run.begin()) + 1;
}

// Buttons with their own state match each other whatever their items; a button tied to an item
// matches those with the same item.
bool ButtonField::inSameGroup(const ButtonField& other) const {
    return keepsOwnState() ? other.keepsOwnState() : other.valueItem().sameItem(valueItem());
}

// Switching a radio button on switches off the others in its group; switching it off leaves them
// alone. Only buttons that change are repainted.
void ButtonField::setChecked(bool on) {
    if (m_style == kRadio && on)
        for (ButtonField* button : group())
            if (button != this && button->m_checked) {
                button->m_checked = false;
                if (button->isOpen()) button->invalidate(true, false);
            }
    m_checked = on;
    if (isOpen()) invalidate(true, false);
}

// Takes the state from the item. A check box is on only for True, so any other boolean state shows
// as off; a radio button is on when the item holds its place in the group. The field then counts
// as unmodified because it agrees with its item.
void ButtonField::redisplayValue() {
    if (keepsOwnState()) return;
    const Value value = readValue();
    if (m_style == kCheckBox) m_checked = value.getBoolean() == BooleanState::True;
    if (m_style == kRadio) m_checked = !valueItem().isEmpty() && value.getInt() == placeInGroup();
    setModified(false);
    if (isOpen()) invalidate(true, false);
}

void ButtonField::press() {
    if (keepsOwnState()) {
        // A radio button can only be switched on by a press, while a check box toggles.
        if (m_style == kCheckBox || m_style == kRadio) setChecked(m_style == kRadio || !m_checked);
        return;
    }
    if (m_style == kCheckBox) {
        storeValue(Value::ofBoolean(!m_checked));
    } else if (m_style == kRadio) {
        storeValue(Value::ofInt(placeInGroup()));
    } else {
        return;
    }
    // The whole group reads the item again, which switches off the previous choice: pressing the
    // third radio button stores 3, and places 1 and 2 no longer match. The change is announced
    // only once all of them agree with the item.
    for (ButtonField* button : group()) button->redisplayValue();
    valueChanged();
}

// The pressed look is painted at once, but its removal is only marked as pending, so it stays
// visible until the next painting.
void ButtonField::showPressed() {
    if (!showPressedLook(true)) return;
    m_pressedLook = false;
    markPending(true, false);
}

// Returns true only if the look changed. It paints and updates the window immediately instead of
// waiting for the next painting, so that even a short press can be seen.
bool ButtonField::showPressedLook(bool pressed) {
    if (m_style != kPush && m_style != kDefaultPush && m_style != kOther) return false;
    if (!isOpen() || !isShownOnScreen() || m_pressedLook == pressed) return false;
    m_pressedLook = pressed;
    markPending(true, false);
    paintPending();
    if (NativeWindow* window = nativeWindow()) window->updateNow();
    return true;
}

void ButtonField::processEvent(Event& event, EventSlot& slot) {
    // Space reaches the field as the keyboard's input or as a key event that the window gave it.
    if (const std::optional<KeyCode> key = keyOfEvent(event);
        key && slot.isEmpty() && key->isCharacterKey() && key->character() == ' ') {
        if (reportsClicks()) {
            pressByUser(slot);
        } else {
            // A window's button is pressed from the keyboard as a click on it is: its methods hear the click, and
            // the click made at no point presses it at its centre.
            slot.release(std::make_unique<UiEvent>(kUiClickOn, kNoPoint, *key, this, nullptr));
            convertPendingEvent(kUiClassObject, slot);
        }
        // Only fills a slot that is still empty, so a reply from the press is kept.
        if (slot.isEmpty()) slot.setNull();
        return;
    }
    FieldObject::processEvent(event, slot);
}

// Any code other than the three listed takes the pressed look away, so it is gone before a release
// inside presses the button. Releasing outside does nothing more.
void ButtonField::mouseAction(int code, ScreenPoint /*point*/, int32_t /*column*/, int32_t /*row*/, KeyCode /*key*/,
                              bool /*secondButton*/, EventSlot& reply) {
    // A push button looks pressed while the press stays on it.
    (void)showPressedLook(code == kPressed || code == kPressedWithShift || code == kMovedInside);
    if (code == kReleasedInside) pressByUser(reply);
}

// The state changes first, so whoever receives the click finds the new value.
void ButtonField::pressByUser(EventSlot& reply) {
    press();
    if (reportsClicks()) reply.release(newTargetEvent(this, kTargetClicked));
}

void ButtonField::takeItemColours(FieldPicture& picture) const {
    const FieldLook& look = definition().look;
    picture.foreground = look.fill;
    picture.pattern = look.pattern;
    picture.frameColour = orBlack(look.frame);
    picture.text = isDisabled() ? kLightGreyColour : look.text;
    if (look.background != kDefaultColour) {
        picture.background = look.background;
    } else if (m_style == kCheckBox || m_style == kRadio || m_style == kGroupBox) {
        // A check box, a radio button or a group box without a colour of its own stands on the background of its
        // window.
        picture.background = attributes().background;
    }
}

void ButtonField::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (!record) return;
    DrawingPass pass(*record, clip);
    FieldPicture picture;
    picture.rect = rect16(rect().translated(view.offset));
    picture.font = attributes().font;
    // Buttons with their own state show their field text, which can change; the others show the
    // caption from their definition.
    picture.caption = keepsOwnState() ? std::string(text()) : definition().text;
    // Comes before the group box branch, which then replaces the text colour.
    takeItemColours(picture);
    if (m_style == kGroupBox) {
        // A group box is disabled only so that it takes no input: its caption keeps its colour.
        picture.text = orBlack(definition().look.text);
        return paintGroupBox(*record, picture);
    }
    picture.disabled = isDisabled();
    picture.pressed = m_pressedLook;
    picture.focused = hasFocus();
    if (const int32_t icon = iconNumber(); icon != 0) {
        // An icon button shows its state by its face.
        picture.icon = icon;
        picture.pressed = m_pressedLook || m_checked;
        return paintButtonLike(*record, ButtonLikeKind::IconButton, picture);
    }
    paintButtonLike(*record, paintedKind(m_style), picture);
    // The mark is drawn after the button so that it lies on top: a cross of two diagonals for a
    // check box, a filled circle otherwise. Icon buttons have already returned.
    if (!m_checked) return;
    const Rect16 box = markBoxOf(picture.rect);
    const Rect16 inner =
        Rect16::of(box.left + kMarkInset, box.top + kMarkInset, box.right - kMarkInset, box.bottom - kMarkInset);
    if (m_style == kCheckBox) {
        record->drawLine(inner.left, inner.top, inner.right, inner.bottom, kBlackColour, PenSpec{}, 0);
        record->drawLine(inner.left, inner.bottom, inner.right, inner.top, kBlackColour, PenSpec{}, 0);
    } else {
        record->fillEllipse(inner, kBlackColour, kBlackColour, 0, 0);
    }
}

}  // namespace pardo
