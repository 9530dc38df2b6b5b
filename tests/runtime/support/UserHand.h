#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/builtin/FieldCheckState.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/shell/objects/WindowObject.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo::kit {

/// The user's hand on the controls of any window on a desk: presses and releases at the pixels where a control
/// shows, and keys, which reach the control that has the focus. A press that the control would not get (it lies
/// elsewhere, is hidden, covered or disabled, or its window is not in front) reaches it no more here than it would
/// for a person. Each step ends once the loop has nothing left to do, and no press is the second of a double click
/// unless it is asked to be.
class UserHand {
public:
    explicit UserHand(Desk& desk) : m_desk(desk) {}

    /// Where the middle of a control of the window shows, in the main window; the window's origin, and a failure,
    /// where the window has no such control.
    static ScreenPoint middleOf(WindowObject& window, int32_t id) {
        const ScreenObject* control = window.findChild(id);
        if (control == nullptr) {
            ADD_FAILURE() << "the window has no control " << id;
            return window.nativeWindow()->toMainClient({0, 0});
        }
        return middleOf(window, *control);
    }
    static ScreenPoint middleOf(WindowObject& window, const ScreenObject& control) {
        const ScreenRect shown = control.visibleRect();
        return window.nativeWindow()->toMainClient({(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2});
    }

    /// A click in the middle of the control, which also gives it the focus.
    void click(WindowObject& window, int32_t id) { clickAt(middleOf(window, id)); }
    void doubleClick(WindowObject& window, int32_t id) { doubleClickAt(middleOf(window, id)); }
    void clickButton(WindowObject& window, const ScreenObject* button) {
        ASSERT_NE(button, nullptr) << "the window has no such button";
        clickAt(middleOf(window, *button));
    }
    /// A click at a point of the main window.
    void clickAt(ScreenPoint point) {
        m_desk.clock.advance(kNoDoubleClick);
        m_desk.click(point);
        m_desk.run();
    }
    /// Two quick clicks at the point.
    void doubleClickAt(ScreenPoint point) {
        m_desk.clock.advance(kNoDoubleClick);
        for (int press = 0; press < 2; ++press) {
            m_desk.press(point);
            m_desk.release(point);
        }
        m_desk.run();
    }

    /// Clicks a check box until it shows `on`: a person clicks it only when it shows otherwise.
    void check(WindowObject& window, int32_t box, bool on = true) {
        const ScreenObject* control = window.findChild(box);
        ASSERT_NE(control, nullptr) << "the window has no box " << box;
        if (fieldCheckState().isChecked(*control) != on) click(window, box);
        EXPECT_EQ(fieldCheckState().isChecked(*control), on) << "the click did not reach box " << box;
    }

    /// Drops a drop-down field's list with a press on its face and presses the line of the choice. A choice that the
    /// dropped list does not show, beyond its lines or cut off by the window's edge, is reached as a person must
    /// reach it, with the arrows, which pick each choice on the way; Return then folds the list.
    void choose(WindowObject& window, int32_t id, int32_t choice) {
        auto* field = dynamic_cast<DropDownField*>(window.findChild(id));
        ASSERT_NE(field, nullptr) << "no drop-down field " << id;
        ASSERT_GE(choice, 1);
        ASSERT_LE(choice, field->choiceCount());
        const ScreenRect face = field->visibleRect();
        clickAt(window.nativeWindow()->toMainClient({face.left + kIntoLine, (face.top + face.bottom) / 2}));
        ASSERT_TRUE(field->isDropped()) << "the press did not reach drop-down field " << id;
        // The dropped list shows the current choice on its last line when it lies beyond the lines shown.
        const int32_t shown = std::min(field->choiceCount(), DropDownField::kDroppedLines);
        const int32_t first = std::clamp(field->currentChoice() - shown + 1, 1, field->choiceCount() - shown + 1);
        // The lines lie below the face, or above it where the window has no room below.
        const ScreenRect dropped = field->visibleRect();
        const int linesTop = dropped.top < face.top ? dropped.top : face.bottom;
        const int y = linesTop + (choice - first) * field->lineHeight() + field->lineHeight() / 2;
        if (choice >= first && choice < first + shown && y < window.getContentRect().bottom) {
            clickAt(window.nativeWindow()->toMainClient({face.left + kIntoLine, y}));
            return;
        }
        // From no choice, the first Down picks the first.
        const VirtualKey arrow = choice < first ? VirtualKey::Up : VirtualKey::Down;
        for (int32_t steps = std::abs(choice - field->currentChoice()); steps > 0; --steps) tap(arrow);
        accept();
    }

    /// Where a line of a list shows, `intoLine` pixels below its top; the line must be among those in view.
    static ScreenPoint lineOf(ListViewField& list, int32_t line, int intoLine = kIntoLine) {
        const ScreenRect shown = list.visibleRect();
        // The lines lie below a heading, where the list has one.
        const int heading = list.getContentRect().top - list.rect().top;
        const int inView = line - list.firstVisibleRow();
        return list.nativeWindow()->toMainClient(
            {shown.left + kIntoLine, shown.top + heading + inView * list.lineHeight() + intoLine});
    }
    /// Clicks a line of the list, `intoLine` pixels below its top; a line beyond those in view is first scrolled
    /// into view, as with the scroll bar.
    void clickLine(ListViewField& list, int32_t line, int intoLine = kIntoLine) {
        scrollTo(list, line);
        clickAt(lineOf(list, line, intoLine));
    }
    void doubleClickLine(ListViewField& list, int32_t line) {
        scrollTo(list, line);
        doubleClickAt(lineOf(list, line));
    }
    /// Clicks the line with Control held: in a list of several selected lines its selection turns on or off.
    void controlClickLine(ListViewField& list, int32_t line) { clickLineHolding(VirtualKey::Control, list, line); }
    /// Clicks the line with Shift held: in a list of several selected lines the lines from the current one on are
    /// selected.
    void shiftClickLine(ListViewField& list, int32_t line) { clickLineHolding(VirtualKey::Shift, list, line); }

    /// Clicks into a text box, selects all its text with the keys and types `text` over it, key by key (an empty
    /// text deletes it). The box is not left: what leaves it (Tab, a press elsewhere) reports the edit. The press
    /// drops a combo box's list, which Escape folds again before the keys.
    void typeOver(WindowObject& window, int32_t id, std::string_view text) {
        click(window, id);
        if (auto* combo = dynamic_cast<DropDownField*>(window.findChild(id)); combo && combo->isDropped()) cancel();
        tap(VirtualKey::End);
        hold(VirtualKey::Shift, true);
        tap(VirtualKey::Home);  // before the release, which the live key state would show at once
        hold(VirtualKey::Shift, false);
        if (text.empty())
            m_desk.tap(code(VirtualKey::Delete));
        else
            m_desk.type(text);
        m_desk.run();
    }
    /// Types over the text box and leaves it with Tab, which stores it.
    void enter(WindowObject& window, int32_t id, std::string_view text) {
        typeOver(window, id, text);
        tab();
    }

    /// Types the text key by key into whatever has the keyboard.
    void type(std::string_view text) {
        m_desk.type(text);
        m_desk.run();
    }
    void tap(VirtualKey key, char character = 0) {
        m_desk.tap(code(key), character);
        m_desk.run();
    }
    /// Leaves the field that has the focus with Tab, or with Shift and Tab.
    void tab(bool backwards = false) {
        if (backwards) hold(VirtualKey::Shift, true);
        tap(VirtualKey::Tab, '\t');
        if (backwards) hold(VirtualKey::Shift, false);
    }
    /// Return and Escape, as the keyboard gives them, accept and cancel the window that has the keyboard.
    void accept() { tap(VirtualKey::Enter, '\r'); }
    void cancel() { tap(VirtualKey::Escape, '\x1b'); }
    /// Clicks the window's default or cancel button, which needs it in front no more than a person does.
    void accept(WindowObject& window) { clickButton(window, window.defaultButton()); }
    void cancel(WindowObject& window) { clickButton(window, window.cancelButton()); }

    /// Milliseconds after which the next press is no double click with the last.
    static constexpr uint64_t kNoDoubleClick = 1000;
    /// Pixels into a line or a face from its left or top, where a press lands on it.
    static constexpr int kIntoLine = 4;

private:
    static int code(VirtualKey key) { return static_cast<int>(key); }
    /// Holds a key down, or lets it go, without a character.
    void hold(VirtualKey key, bool down) {
        m_desk.key(code(key), 0, down);
        m_desk.run();
    }
    void clickLineHolding(VirtualKey key, ListViewField& list, int32_t line) {
        hold(key, true);
        clickLine(list, line);
        hold(key, false);
    }
    void scrollTo(ListViewField& list, int32_t line) {
        const int32_t first = list.firstVisibleRow();
        if (line >= first && line < first + list.rowsInView()) return;
        list.scrollRowIntoView(line);
        m_desk.run();
    }

    Desk& m_desk;
};

}  // namespace pardo::kit
