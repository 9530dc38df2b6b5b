/*
 * Carries a report class editor from opening to closing: the constructor registers the window as
 * an owner of the class and reads the settings record, and closing writes the copy back, reports
 * the outcome and gives up the ownership. Actions go to the derived editor first and only then to
 * the cancel and accept rule here. The accept flag starts true, so a close that did not come from
 * Cancel writes the copy back. The last function sends a notice to the open windows.
 */
#include "runtime/design/classes/ClassEditorHost.h"
#include "runtime/design/classes/FocusedField.h"
#include "runtime/design/classes/fileclass/EditorText.h"
#include "runtime/design/classes/settings/ReportSettingsEditors.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {

ReportClassWindow::ReportClassWindow(const BuiltInWindowRow& row, Library* library, ClassNumber number, OwnerRole role)
    : BuiltInWindow(row, library), m_class(number), m_role(role) {
    (void)library->setClassOwner(number, role, this);
    m_settings = ItemList(*library, number, true).readClassSettings();
}

ReportClassWindow::~ReportClassWindow() {
    release();
}

void ReportClassWindow::release() {
    // Both windowClosing and the destructor come here; the exchange lets the owner entry be
    // cleared once only.
    if (!std::exchange(m_released, true)) (void)library()->clearClassOwner(m_class, m_role, this);
}

ReportClassWindow* ReportClassWindow::findFor(int32_t windowId, const Library& library, ClassNumber number) {
    return findWindowObject<ReportClassWindow>([&](const ReportClassWindow& window) {
        return window.row().windowId == windowId && window.library() == &library && window.m_class == number;
    });
}

void ReportClassWindow::setTitleFrom(int32_t titleText) {
    m_titleText = titleText;
    showClassName();
}

void ReportClassWindow::showClassName() {
    // A title number of 0 means that no title text has been set, so a name change before that
    // leaves the title alone.
    if (NativeWindow* native = nativeWindow(); native && m_titleText != 0)
        native->setTitle(std::string(fillText(TextId{m_titleText}, library()->className(m_class).view()).view()));
}

bool ReportClassWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (handleEditorAction(action)) return true;
    if (action.is(WindowAction::Kind::Cancel)) {
        m_accepted = false;
        closeWindow();
        return true;
    }
    if (action.accepts()) {
        if (takeFocusedField() && mayAccept()) closeWindow();
        return true;
    }
    return false;
}

bool ReportClassWindow::takeFocusedField() {
    const auto left = focusedFieldLeft(*this);
    // The editor answers true to a left field when it refuses the text, hence the negation.
    return !left || !handleEditorAction(*left);
}

void ReportClassWindow::windowClosing() {
    if (m_released) return;
    if (m_accepted) writeBack();
    closed(m_accepted);
    release();
}

void ReportClassWindow::writeBack() {
    {
        ItemList items(*library(), m_class, true);
        ReportSettings stored = items.readClassSettings();
        replaceOwnFields(stored);
        items.writeClassSettings(stored);
    }
    if (const auto written = static_cast<int32_t>(library()->writeClassData(m_class, std::nullopt));
        written >= editor_text::kFirstShownError)
        alertMessage(written);
    if (classEditorHost().inDesignMode()) classOperationHost().setCurrentClassItems({library(), m_class});
    classEditorHost().reportSettingsChanged({library(), m_class});
}

void notifyEveryWindow(int32_t code, int32_t a, int32_t b) {
    // Handles are gathered before the first notice, because a notified window may close itself or
    // others; a handle that no longer resolves is skipped.
    std::vector<Handle<ScreenObject>> windows;
    NativeWindow* cursor = nullptr;
    while (nextWindow(cursor))
        if (auto* object = dynamic_cast<WindowObject*>(cursor->windowObject())) windows.push_back(handleOf(object));
    for (const Handle<ScreenObject>& window : windows)
        if (ScreenObject* object = window.get()) object->notify(code, a, b);
}

}  // namespace pardo
