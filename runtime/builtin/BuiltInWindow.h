#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "runtime/builtin/WindowAction.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

class AppEvent;
class Library;

/// How an opener treats a window of the same id that is open already.
enum class OpenerRule : uint8_t {
    Fresh,          ///< a new window each time
    OnePerProcess,  ///< the open one comes to the front
    OnePerLibrary,  ///< the open one of the same library comes to the front; one of another library closes first
};

/// Whom the native window belongs to once it shows.
enum class OwnerRule : uint8_t {
    ActiveWindow,  ///< the active window object, when there is one
    None,
};

/// A control of the template whose place a field of the window's own takes, and the kind of that field.
struct PlaceholderRow {
    int32_t control = 0;
    ControlFieldKind kind = ControlFieldKind::Text;
};

/// How the field that takes a placeholder's place is framed.
enum class PlaceholderFrame : uint8_t {
    Plain,
    Border,
    BorderAndScroll,  ///< a border and a vertical scroll bar, as the lists of the windows have
};

/// Everything that distinguishes the making of one built-in window from another's.
struct BuiltInWindowRow {
    int32_t windowId = 0;
    /// The dialog template it is laid out as; as a rule the window id.
    int32_t templateId = 0;
    OpenerRule opener = OpenerRule::Fresh;
    OwnerRule owner = OwnerRule::ActiveWindow;
    std::span<const PlaceholderRow> placeholders = {};
};

/// The base of the runtime's own windows that are laid out as a dialog template. A window is made from its row:
/// the native window and a field for each control come from the template, the placeholders give way to the window's
/// own fields, the window fills its fields (`build`), opens, is owned by the active window object and comes to the
/// front. Every event is read once into a `WindowAction` for `handleAction`; what that leaves goes on to the window
/// object's own handling. A press on a list of the window goes to the list first, which chooses its line; the window
/// is then told of the click, so that what it does follows the line chosen.
class BuiltInWindow : public WindowObject {
public:
    BuiltInWindow(const BuiltInWindowRow& row, Library* library);

    const BuiltInWindowRow& row() const { return m_row; }
    /// The library the window works on; null for a window of the process.
    Library* library() const { return m_library; }

    /// Finds or makes the window as its row's opener rule says, and shows it. The arguments follow the row and the
    /// library to the window's constructor. Null in a runtime whose field framework makes no fields: a window made
    /// of a template could show none of its controls.
    template <class Window, class... Args>
    static Window* openWindow(const BuiltInWindowRow& row, Library* library, Args&&... args);
    /// The open window of that id, when it is a `Window`.
    template <class Window>
    static Window* find(int32_t windowId);

    /// Closes the native window and with it the object.
    void closeWindow();

    /// A key moved the current line of the window's list `list`: the window hears of it as of a press on the line.
    void lineChosenByKey(int32_t list) { handleChosenLine(list); }

    /// A library closes: every built-in window that works on it closes first.
    static void closeWindowsOf(const Library& library);
    /// Queues the event that brings the field's window to the front and gives the field the focus.
    static void postFocusTo(ScreenObject& field);

    void defaultEventAction(Event& event, EventSlot& slot) override;
    /// The controls follow the text as it is typed, as they follow every event.
    void childTextEdited(ScreenObject& child) override;
    void notify(int32_t code, int32_t a, int32_t b) override;
    void processEvent(Event& event, EventSlot& slot) override;

protected:
    /// Fills the fields; the window is not open yet.
    virtual void build() {}
    /// True when the window is done with the event and nothing else may handle it.
    virtual bool handleAction(const WindowAction& /*action*/, Event& /*event*/, EventSlot& /*slot*/) { return false; }
    /// A click on another control asks the window's field that has the focus to be left, as Tab would: false keeps
    /// the focus in it, and the click does nothing.
    virtual bool fieldLeftByClick(int32_t /*field*/) { return true; }
    /// Shows, hides, enables and disables controls from the current choices; runs after every event, so that it
    /// follows buttons that change themselves as they are pressed.
    virtual void updateControls() {}
    /// True for a list of the window that tracks its own presses and tells the window of the click as the press is
    /// released: the window then acts on no line chosen by a press on it, which would be the same click again.
    virtual bool listTellsItsClicks(int32_t /*list*/) const { return false; }
    /// The window came to the front, or another one came in front of it.
    virtual void activationChanged(bool /*active*/) {}
    /// The field that takes a placeholder's place, through the field factory by default.
    virtual std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                               const ScreenRect& rect);

    /// The request for a field of the window's own in the placeholder's place: its kind, control id and rectangle.
    static ControlFieldRequest placeholderRequest(const PlaceholderRow& placeholder, const ScreenRect& rect,
                                                  PlaceholderFrame frame = PlaceholderFrame::Plain);

    /// The field of a control that the template must have: a template without it is the fatal error 1210.
    ScreenObject& control(int32_t id) const { return *findChild(id, true); }
    std::string controlText(int32_t id) const { return std::string(control(id).text()); }
    void setControlText(int32_t id, std::string_view text);
    bool isChecked(int32_t id) const;
    void setChecked(int32_t id, bool checked);
    /// The user clicked the check box: it takes its new state.
    void checkBoxClicked(int32_t id);
    void showControl(int32_t id, bool shown);
    void enableControl(int32_t id, bool enabled);
    /// The first of the radio buttons that is checked; 0 when none is.
    int32_t checkedButton(std::span<const int32_t> buttons) const;
    /// Checks one radio button of the group and clears the others.
    void checkButton(std::span<const int32_t> buttons, int32_t chosen);
    /// A click on one of the group's radio buttons checks it alone; true when the action was such a click.
    bool takeButtonClick(const WindowAction& action, std::span<const int32_t> buttons);
    /// The control's text read as a whole number; `fallback` when it is none.
    int32_t controlNumber(int32_t id, int32_t fallback) const;

private:
    static void showNew(std::unique_ptr<BuiltInWindow> window);
    static BuiltInWindow* openWith(int32_t windowId);
    /// Brings an open window to the front and answers true, or closes it (another library's) and answers false.
    static bool reuse(BuiltInWindow& shown, const BuiltInWindowRow& row, const Library* library);
    void replacePlaceholders();
    /// A press of the first button on a list of the window: the list chooses its line, and the window hears of the
    /// click as the button is released.
    void notePress(const AppEvent& press);
    /// False when a click on another control asks leave of the window's focused field and the window keeps it.
    bool focusedFieldLetsGo(const WindowAction& action);
    /// A click that asks leave to reach a list, a check box, a radio button or a combo of the window goes on to
    /// the control, which takes it and tells the window afterwards; true for such a click.
    bool letControlTakeClick(const WindowAction& action);
    /// The window hears of the click on the list and, for the second press of a double click, of the double click.
    void handleChosenLine(int32_t list, bool twice = false);

    const BuiltInWindowRow& m_row;
    Library* m_library;
    bool m_active = false;
    /// The list that the last press of the first button fell on, until the button is released; 0 for none.
    int32_t m_pressedList = 0;
    /// That press was the second of a double click.
    bool m_pressedTwice = false;
};

template <class Window, class... Args>
Window* BuiltInWindow::openWindow(const BuiltInWindowRow& row, Library* library, Args&&... args) {
    if (row.opener != OpenerRule::Fresh)
        if (auto* shown = dynamic_cast<Window*>(openWith(row.windowId)); shown && reuse(*shown, row, library))
            return shown;
    if (!fieldFactory().makesFields()) return nullptr;
    auto window = std::make_unique<Window>(row, library, std::forward<Args>(args)...);
    Window* made = window.get();
    showNew(std::move(window));
    return made;
}

template <class Window>
Window* BuiltInWindow::find(int32_t windowId) {
    return dynamic_cast<Window*>(openWith(windowId));
}

}  // namespace pardo
