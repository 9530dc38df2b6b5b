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
#include "runtime/shell/objects/WindowObject.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo::design_test {

/// The user's hand on the controls of a window: presses and releases at the pixels where a control shows on the
/// desk, and keys, which reach the control that has the focus. A press that the control does not get (it lies
/// elsewhere, is hidden, covered or disabled, or its window is not in front) reaches it no more here than it would
/// for a person. Each step ends once the loop has nothing left to do.
class UserHand {
public:
    explicit UserHand(kit::Desk& desk) : m_desk(desk) {}

    /// Where the middle of a control of the window shows, in the main window.
    static ScreenPoint middleOf(WindowObject& window, int32_t id) {
        const ScreenObject* control = window.findChild(id, true);
        if (control == nullptr) {
            ADD_FAILURE() << "the window has no control " << id;
            return {};
        }
        return middleOf(window, *control);
    }
    static ScreenPoint middleOf(WindowObject& window, const ScreenObject& control) {
        const ScreenRect shown = control.visibleRect();
        return window.nativeWindow()->toMainClient({(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2});
    }

    /// A click in the middle of the control.
    void click(WindowObject& window, int32_t id) { clickAt(middleOf(window, id)); }
    void clickButton(WindowObject& window, const ScreenObject* button) {
        ASSERT_NE(button, nullptr) << "the window has no such button";
        clickAt(middleOf(window, *button));
    }
    /// A click at a point of the main window, never the second of a double click.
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
        const ScreenObject* control = window.findChild(box, true);
        ASSERT_NE(control, nullptr) << box;
        if (fieldCheckState().isChecked(*control) != on) click(window, box);
        EXPECT_EQ(fieldCheckState().isChecked(*control), on) << "the click did not reach box " << box;
    }

    /// Drops a drop-down field's list with a press on its face and presses the line of the choice. A choice that the
    /// dropped list does not show, beyond its lines or cut off by the window's edge, is reached as a person must
    /// reach it, with the arrows, which pick each choice on the way; Return then folds the list.
    void choose(WindowObject& window, int32_t id, int32_t choice) {
        auto* field = dynamic_cast<DropDownField*>(window.findChild(id, true));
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
        const int y = linesTop + (choice - first) * DropDownField::kLineHeight + DropDownField::kLineHeight / 2;
        if (choice >= first && choice < first + shown && y < window.getContentRect().bottom) {
            clickAt(window.nativeWindow()->toMainClient({face.left + kIntoLine, y}));
            return;
        }
        // From no choice, the first Down picks the first.
        const int arrow = choice < first ? kVirtualUp : kVirtualDown;
        for (int32_t steps = std::abs(choice - field->currentChoice()); steps > 0; --steps) tap(arrow);
        accept();
    }

    /// Where a line of a list shows, a little below its top; the line must be among those scrolled into view.
    static ScreenPoint lineOf(ListField& list, int32_t line) {
        const ScreenRect shown = list.visibleRect();
        // The lines lie below a heading, where the list has one.
        const int heading = list.getContentRect().top - list.rect().top;
        const int inView = line - list.firstVisibleRow();
        return list.nativeWindow()->toMainClient(
            {shown.left + kIntoLine, shown.top + heading + inView * list.lineHeight() + kIntoLine});
    }
    /// Clicks a line of the list; a line beyond those in view is scrolled into view first, as with the scroll bar.
    void clickLine(ListField& list, int32_t line) {
        scrollTo(list, line);
        clickAt(lineOf(list, line));
    }
    void doubleClickLine(ListField& list, int32_t line) {
        scrollTo(list, line);
        doubleClickAt(lineOf(list, line));
    }

    /// Clicks into a text box, selects all its text with the keys and types `text` over it (an empty text deletes
    /// it); the box is not left. The press drops a combo box's list, which Escape folds again before the keys.
    void typeOver(WindowObject& window, int32_t id, std::string_view text) {
        click(window, id);
        if (auto* combo = dynamic_cast<DropDownField*>(window.findChild(id, true)); combo && combo->isDropped())
            cancel();
        tap(kVirtualEnd);
        m_desk.key(kVirtualShift, 0, true);
        tap(kVirtualHome);  // before the release, which the live key state would show at once
        m_desk.key(kVirtualShift, 0, false);
        if (text.empty())
            m_desk.tap(kVirtualDelete);
        else
            m_desk.type(text);
        m_desk.run();
    }
    /// Types over the text box and leaves it with Tab, which stores it.
    void enter(WindowObject& window, int32_t id, std::string_view text) {
        typeOver(window, id, text);
        tap(kVirtualTab, '\t');
    }

    void tap(int virtualKey, char character = 0) {
        m_desk.tap(virtualKey, character);
        m_desk.run();
    }
    /// Return and Escape, as the keyboard gives them, accept and cancel the window that has the keyboard.
    void accept() { tap(kVirtualReturn, '\r'); }
    void cancel() { tap(kVirtualEscape, '\x1b'); }
    /// Clicks the window's default or cancel button, which needs it in front no more than a person does.
    void accept(WindowObject& window) { clickButton(window, window.defaultButton()); }
    void cancel(WindowObject& window) { clickButton(window, window.cancelButton()); }

    static constexpr int kVirtualTab = 0x09;
    static constexpr int kVirtualReturn = 0x0D;
    static constexpr int kVirtualShift = 0x10;
    static constexpr int kVirtualEscape = 0x1B;
    static constexpr int kVirtualEnd = 0x23;
    static constexpr int kVirtualHome = 0x24;
    static constexpr int kVirtualUp = 0x26;
    static constexpr int kVirtualDown = 0x28;
    static constexpr int kVirtualDelete = 0x2E;
    /// Milliseconds after which the next press is no double click with the last.
    static constexpr uint64_t kNoDoubleClick = 1000;
    /// Pixels into a line or a face from its left or top, where a press lands on it.
    static constexpr int kIntoLine = 4;

private:
    void scrollTo(ListField& list, int32_t line) {
        const int32_t first = list.firstVisibleRow();
        if (line >= first && line < first + list.rowsInView()) return;
        list.scrollRowIntoView(line);
        m_desk.run();
    }

    kit::Desk& m_desk;
};

}  // namespace pardo::design_test
