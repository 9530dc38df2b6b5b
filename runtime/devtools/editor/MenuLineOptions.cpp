/*
 * Shows bits 1 to 12 of the current method's flags word as check boxes and hands the checked set
 * to the editor on accept. The flags are read once, in build; clicks then change only the boxes,
 * so cancelling leaves the method as it was.
 */
#include "runtime/devtools/editor/MenuLineOptions.h"

#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kTitleText{2802};
constexpr TextId kLabelText{2803};
constexpr int32_t kLabel = 901;

const BuiltInWindowRow kOptionsRow{.windowId = MenuLineOptionsWindow::kWindowId,
                                   .templateId = MenuLineOptionsWindow::kWindowId,
                                   .opener = OpenerRule::Fresh};

}  // namespace

const BuiltInWindowRow& MenuLineOptionsWindow::windowRow() {
    return kOptionsRow;
}

void MenuLineOptionsWindow::build() {
    std::string title(resourceText(kTitleText));
    // Only the first '$' becomes the method number; a title without one is shown as it is.
    if (const size_t mark = title.find('$'); mark != std::string::npos)
        title.replace(mark, 1, std::to_string(m_editor.currentMethod()));
    if (NativeWindow* native = nativeWindow()) native->setTitle(title);
    setControlText(kLabel, resourceText(kLabelText));
    const uint16_t flags = m_editor.edited().buffer().number();
    // Box 1 tests 0x0002 and box 3 tests 0x0008; bit 0 has no box.
    for (int box = 1; box <= kOptionCount; ++box) setChecked(box, (flags & (1u << box)) != 0);
}

// Starts from zero, so bits without a box come out clear. Boxes 1 and 3 give 0x000A.
uint16_t MenuLineOptionsWindow::checkedFlags() const {
    uint16_t flags = 0;
    for (int box = 1; box <= kOptionCount; ++box)
        if (isChecked(box)) flags = static_cast<uint16_t>(flags | (1u << box));
    return flags;
}

bool MenuLineOptionsWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Click) && action.control >= 1 && action.control <= kOptionCount) {
        checkBoxClicked(action.control);
        return true;
    }
    if (action.is(WindowAction::Kind::Accept)) {
        // The boxes are read before the window closes, as they hold the only copy of the choice.
        m_editor.setMethodFlags(checkedFlags());
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    return false;
}

}  // namespace pardo
