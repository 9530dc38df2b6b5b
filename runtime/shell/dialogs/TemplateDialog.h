#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/desktop/windows/Message.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

struct DialogTemplate;
class DialogWindow;
class NativeWindow;

/// What a dialog object hears: its set-up, a button that was chosen, and each paint after the controls are drawn.
enum class DialogMessageKind : uint8_t { Init, Command, Paint };

struct DialogMessage {
    DialogMessageKind kind = DialogMessageKind::Init;
    /// The control that a command comes from.
    int32_t control = 0;
};

/// The base of the modal dialogs made from templates: where the dialog goes, its size and title, and the message
/// operation that hears everything that happens to it.
class DialogObject {
public:
    static constexpr size_t kMostTitleCharacters = 64;

    virtual ~DialogObject() = default;
    /// Receives every message of the dialog, through `modalDialogProc`.
    virtual void dialogMessage(DialogWindow& dialog, const DialogMessage& message) = 0;

    /// The client area's origin in the main window's client coordinates; a negative y counts from the bottom of
    /// that area. Nothing: the dialog is centred.
    std::optional<ScreenPoint> position;
    /// The client area's size; 0 keeps the template's.
    int width = 0;
    int height = 0;
    /// Empty keeps the template's title.
    std::string title;
};

/// One control of a dialog, laid out in pixels of the dialog's client area.
struct DialogControl {
    enum class Kind : uint8_t { Static, Button };

    Kind kind = Kind::Static;
    int32_t id = 0;
    std::string text;
    ScreenRect rect;
    bool tabStop = false;
};

/// The window of a modal dialog made from a template: it draws its statics and push buttons itself, keeps the focus
/// and the default button among the buttons, and turns presses and keys into the commands of its buttons, which
/// `modalDialogProc` hands to the dialog object. The dialog runs until a command ends it.
class DialogWindow final : public WindowObject {
public:
    /// Control numbers that keys stand for: Escape and the close box are Cancel.
    static constexpr int32_t kOkButton = 1;
    static constexpr int32_t kCancelButton = 2;

    DialogWindow(const DialogTemplate& form, DialogObject& object);

    DialogObject& object() const { return m_object; }
    const std::vector<DialogControl>& controls() const { return m_controls; }
    /// Null for a control that the dialog does not have.
    const DialogControl* control(int32_t id) const;
    void setControlText(int32_t id, std::string_view text);
    /// Makes a static control tall enough for all lines of its text; what lies below it moves down, and the dialog
    /// grows by as much.
    void fitControlText(int32_t id);
    /// The button that Return chooses; 0 when none.
    int32_t defaultButton() const { return m_defaultButton; }
    void setDefaultButton(int32_t id);
    int32_t focusControl() const { return m_focus; }
    void setFocusControl(int32_t id);

    /// Ends the dialog with a result; the modal pump closes it.
    void end(int result);
    bool isEnded() const { return m_result.has_value(); }
    int result() const { return m_result.value_or(-1); }

    /// A message that the modal pump took for this dialog (its input, and every key): true when it went no further.
    bool takeInput(const Message& message);
    void paint(const ScreenRect& area) override;

private:
    /// The control's command goes to the dialog object.
    void choose(int32_t id);
    void moveFocus(bool backward);
    int32_t buttonAt(ScreenPoint point) const;
    int32_t buttonForCharacter(char character) const;
    void takeKey(uint32_t key, bool shift);
    void paintControl(NativeDrawing& drawing, const DialogControl& control);

    DialogObject& m_object;
    std::vector<DialogControl> m_controls;
    int32_t m_defaultButton = 0;
    int32_t m_focus = 0;
    int32_t m_pressed = 0;
    std::optional<int> m_result;
};

/// The message procedure of template dialogs: the set-up message stores the dialog object's title as the window's
/// text when it has one; every message then goes to the object's message operation.
void modalDialogProc(DialogWindow& dialog, const DialogMessage& message);

/// The set-up that every dialog object's Init message does: the arrow cursor, a window wide enough for its title,
/// and the place and size that the object asks for, inside the main window's client area.
void initDialogObject(DialogObject& object, DialogWindow& dialog, const DialogMessage& message);

/// Shows dialog template `templateNumber` modally over `owner` (null: the main window) with `object` as its dialog
/// object, its title from resource text `title` (0 or a missing text: none). Other windows take no input meanwhile;
/// where nobody can answer (a platform without a screen) a dialog that has no input waiting ends with its default
/// button. Gives the result that ended it; -1 when the template does not exist.
int showDialogFromTemplate(NativeWindow* owner, int32_t templateNumber, TextId title, DialogObject& object);

}  // namespace pardo
