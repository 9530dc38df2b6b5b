/*
 * Turns an alert request into a modal template dialog, and the button that ends it into the
 * caller's answer. show() readies the desktop and blocks in showDialogFromTemplate, which sends
 * its messages back to dialogMessage. Init fills in the text and sets the focus, Paint adds the
 * icon after the controls are drawn, and Command ends the dialog with the button's number.
 */
#include "runtime/shell/dialogs/AlertDialog.h"

#include "platform/desktop/MainWindow.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/shell/app/BreakModeWatch.h"
#include "runtime/shell/app/MessageBoxLook.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

// Each number must name an existing template: otherwise showDialogFromTemplate answers -1, which
// present() turns into false and presentChoice() into Cancel.
enum AlertTemplate : int32_t {
    kYesNoWithIcon = 29001,
    kOkWithIcon = 29002,
    kYesNoPlain = 29003,
    kOkPlain = 29004,
    kOkCancelWithIcon = 16790,
    kOkCancelPlain = 16791,
    kYesNoCancelWithIcon = 16792,
    kYesNoCancelPlain = 16793,
};

constexpr ColourValue kQuestionColour = 0xC06020;
constexpr ColourValue kExclamationColour = 0x20A0E0;
constexpr ColourValue kSignColour = 0xFFFFFF;

/// An alert is not to be missed: a minimised main window comes back first.
void restoreMainWindow() {
    using platform::desktop::WindowState;
    platform::desktop::MainWindow* main = platform::desktop::MainWindow::current();
    if (main && main->state() == WindowState::Minimized) main->setState(WindowState::Normal);
}

}  // namespace

AlertDialog::AlertDialog(const AlertRequest& alert) : m_alert(alert) {
    // A negative y counts up from the bottom: with a free area ending at 600 and a client height
    // of 120, kAboveBottom puts the top at 600 - 25 - 120 = 455.
    position = ScreenPoint{kLeft, alert.style.atTop ? kTop : kAboveBottom};
}

int32_t AlertDialog::templateNumber() const {
    const bool plain = m_alert.style.noIcon;
    switch (m_alert.style.buttons) {
        case AlertButtons::Ok: return plain ? kOkPlain : kOkWithIcon;
        case AlertButtons::OkCancel: return plain ? kOkCancelPlain : kOkCancelWithIcon;
        case AlertButtons::YesNoCancel: return plain ? kYesNoCancelPlain : kYesNoCancelWithIcon;
        case AlertButtons::YesNo:
        // Shares the Yes/No templates; setUp moves the default to No afterwards.
        case AlertButtons::YesNoDefaultNo: break;
    }
    return plain ? kYesNoPlain : kYesNoWithIcon;
}

AlertDialog::Icon AlertDialog::icon() const {
    return m_alert.style.buttons == AlertButtons::Ok ? Icon::Exclamation : Icon::Question;
}

void AlertDialog::setUp(DialogWindow& dialog, const DialogMessage& message) {
    dialog.setControlText(kMessageControl, m_alert.text);
    // The order matters: fitting measures the text just set and may make the window taller, and
    // initDialogObject then places the window by its grown height.
    dialog.fitControlText(kMessageControl);
    initDialogObject(*this, dialog, message);
    switch (m_alert.style.buttons) {
        case AlertButtons::Ok:
        case AlertButtons::OkCancel: dialog.setFocusControl(DialogWindow::kOkButton); break;
        case AlertButtons::YesNo:
        case AlertButtons::YesNoCancel: dialog.setFocusControl(kYesButton); break;
        case AlertButtons::YesNoDefaultNo:
            // Both calls are needed: Return chooses the focused button first, while the default is
            // the answer taken when nobody can give one.
            dialog.setDefaultButton(kNoButton);
            dialog.setFocusControl(kNoButton);
            break;
    }
    // Ending here, before the modal loop starts, gives the answer without waiting for input. It
    // comes last so that No is already the default where the style asks for it.
    if (breakModeWatch().answersAlert()) dialog.end(dialog.defaultButton());
}

void AlertDialog::paintIcon(DialogWindow& dialog) const {
    const DialogControl* place = dialog.control(kIconControl);
    NativeDrawing* drawing = dialog.drawing();
    if (m_alert.style.noIcon || !place || !drawing) return;
    const ScreenRect& r = place->rect;
    const bool question = icon() == Icon::Question;
    const ColourValue colour = question ? kQuestionColour : kExclamationColour;
    drawing->fillEllipse(rect16(r), colour, colour, 0, 0);
    const std::string_view sign = question ? "?" : "!";
    const FontSpec& font = message_box::font();
    const int width = drawing->textWidth(sign, font, 0);
    // Centres the sign: in a control 32 wide, a sign 8 wide starts 12 from the left edge.
    drawing->drawText(r.left + (r.width() - width) / 2, r.top + (r.height() - message_box::kLineHeight) / 2 + 2, sign,
                      font, 0, kSignColour);
}

void AlertDialog::dialogMessage(DialogWindow& dialog, const DialogMessage& message) {
    switch (message.kind) {
        case DialogMessageKind::Init: setUp(dialog, message); return;
        case DialogMessageKind::Paint: paintIcon(dialog); return;
        case DialogMessageKind::Command:
            switch (message.control) {
                case DialogWindow::kOkButton:
                // Escape and the close box send this number even when the template has no Cancel
                // button, so a Yes/No alert can end with it too.
                case DialogWindow::kCancelButton:
                case kYesButton:
                case kNoButton:
                    m_closed = true;
                    dialog.end(message.control);
                    return;
                default: return;
            }
    }
}

int TemplateAlerts::show(const AlertRequest& alert) {
    destroyPendingWindows();
    updateMenuBar(false);
    windowManager().releaseCapture();
    restoreMainWindow();
    // Sounds before the dialog opens, because the call below returns only once the alert is
    // answered.
    if (alert.style.beep) beep();
    AlertDialog dialog(alert);
    return showDialogFromTemplate(nullptr, dialog.templateNumber(), TextId{0}, dialog);
}

std::optional<bool> TemplateAlerts::present(const AlertRequest& alert) {
    const int result = show(alert);
    // OK counts as true only beside Cancel; an alert with OK alone answers false even when OK is
    // pressed.
    const bool okChosen = alert.style.buttons == AlertButtons::OkCancel && result == DialogWindow::kOkButton;
    return result == AlertDialog::kYesButton || okChosen;
}

std::optional<AlertChoice> TemplateAlerts::presentChoice(const AlertRequest& alert) {
    switch (show(alert)) {
        case AlertDialog::kYesButton: return AlertChoice::Yes;
        case AlertDialog::kNoButton: return AlertChoice::No;
        default: return AlertChoice::Cancel;
    }
}

}  // namespace pardo
